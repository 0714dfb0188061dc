// The whole panel as a picture, the way a user sees it in the simulator: the seven
// gauges' bitmaps, each icon showing the picture its value callback selects now, and
// the board's fourteen texts drawn in a monospace font in their boxes and colours.
// Written as a PNG file (libpng), the texts drawn with FreeType from DejaVu Sans Mono
// Bold, whose file is named at build time; both the layout and the drawing are fixed,
// so a given state always gives the same pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gantrel::sim {

class Simulator;

struct PanelPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // top row first, three bytes a pixel
};

// Whether this build can draw pictures (the Windows build cannot).
bool PanelPicturesAvailable();

// Draws the started module's panel; false with the reason in error when a gauge, a
// bitmap or the font is missing.
bool DrawPanel(Simulator& simulator, PanelPicture* picture, std::string* error);

bool WritePng(const PanelPicture& picture, const std::string& path, std::string* error);
bool ReadPng(const std::string& path, PanelPicture* picture, std::string* error);

}  // namespace gantrel::sim
