// The drawing description of the twenty panel bitmaps: for each resource id its size,
// its background and the shapes drawn on it, laid out on the mouse areas the gauges
// answer to, and the drawing of one description onto a canvas.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/bitmaps/canvas.h"
#include "tools/bitmaps/palette.h"

namespace gantrel::bitmaps {

enum class ShapeKind { kLamp, kOblongLamp, kRoundButton, kArrowKey, kLabel };
enum class Align { kLeft, kCentre };

struct Shape {
  ShapeKind kind = ShapeKind::kLabel;
  Box box = {0, 0, 0, 0};
  std::uint8_t colour = kLettering;  // the lamp's colour, or the lettering's
  const char* text = "";             // a label's words, set on one line in the box
  Align align = Align::kCentre;      // a label's place along the box; always centred up and down
  Sign sign = Sign::kMinus;
  Arrow arrow = Arrow::kUp;
};

struct PictureDescription {
  std::uint32_t id;  // the bitmap resource id
  int width;
  int height;
  std::uint8_t background;
  std::vector<Shape> shapes;  // drawn in this order, later ones over earlier ones
};

// All twenty pictures, by ascending id.
const std::vector<PictureDescription>& PanelPictures();

// Draws a description. False with the reason in error when a shape leaves the picture,
// a label does not fit its box, or a label uses a character the font lacks.
bool DrawPicture(const PictureDescription& picture, Canvas* canvas, std::string* error);

}  // namespace gantrel::bitmaps
