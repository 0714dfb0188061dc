// The panel bitmaps as the stand-in host sees them: a reader of the 8-bit palette BMP
// files that gantrel-bitmaps draws (the same pictures Gantrel.gau carries as resources),
// and a cache that finds them by resource id in the build's bitmap folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace gantrel::sim {

struct PanelColour {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
  bool operator==(const PanelColour&) const = default;
};

struct PanelBitmap {
  int width = 0;
  int height = 0;
  std::vector<PanelColour> palette;  // the file's entries, 1 to 256
  std::vector<std::uint8_t> pixels;  // palette indices, top row first, width × height

  std::uint8_t IndexAt(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
  PanelColour ColourAt(int x, int y) const { return palette[IndexAt(x, y)]; }
};

// Decodes a BMP file held in memory: 8 bits per pixel, uncompressed, rows bottom-up or
// top-down. False with the reason in error for anything else or for a file that is
// cut short, and then the bitmap is left empty. Every pixel is checked to name an entry
// of the palette, so IndexAt and ColourAt never read outside.
bool DecodePanelBitmap(const std::uint8_t* bytes, std::size_t size, PanelBitmap* bitmap, std::string* error);

// Reads and decodes a BMP file; the error starts with the path.
bool ReadPanelBitmap(const std::string& path, PanelBitmap* bitmap, std::string* error);

// The file of a bitmap resource in a folder of the generator's output: folder/0x1000.bmp.
std::string PanelBitmapPath(const std::string& folder, std::uint32_t id);

// The folder where the build draws the bitmaps.
std::string DefaultPanelBitmapFolder();

// Bitmaps by resource id, each read from its folder the first time it is asked for.
class PanelBitmapCache {
 public:
  explicit PanelBitmapCache(std::string folder = DefaultPanelBitmapFolder()) : folder_(std::move(folder)) {}

  // The bitmap of a resource id; null with the reason in error when its file does not
  // read. A failed read is tried again at the next call.
  const PanelBitmap* Find(std::uint32_t id, std::string* error);

 private:
  std::string folder_;
  std::map<std::uint32_t, PanelBitmap> bitmaps_;
};

}  // namespace gantrel::sim
