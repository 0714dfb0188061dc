// A picture of palette indices and the few shapes the panel bitmaps are drawn from:
// boxes, lamps, oblong lamps, round buttons, arrow keys and lettering.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace gantrel::bitmaps {

// x, y, width, height in pixels, y counting down from the top row.
struct Box {
  int x;
  int y;
  int width;
  int height;
};

// Whether `inner` lies wholly inside `outer`.
bool BoxContains(const Box& outer, const Box& inner);

// Whether the pixel (x, y) lies inside the box.
bool BoxContainsPixel(const Box& box, int x, int y);

// The box shrunk by `by` pixels on every side.
Box Inset(const Box& box, int by);

struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // palette indices, top row first

  Canvas() = default;
  Canvas(int canvas_width, int canvas_height, std::uint8_t background);
  std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  // Sets one pixel; pixels outside the canvas are left alone.
  void Set(int x, int y, std::uint8_t colour);
};

void FillBox(Canvas& canvas, const Box& box, std::uint8_t colour);

// The ellipse inscribed in the box (a circle in a square box).
void FillEllipse(Canvas& canvas, const Box& box, std::uint8_t colour);

// A round lamp filling the box: a rim and the lamp's colour within it.
void DrawLamp(Canvas& canvas, const Box& box, std::uint8_t colour);

// An oblong lamp with rounded corners filling the box.
void DrawOblongLamp(Canvas& canvas, const Box& box, std::uint8_t colour);

enum class Sign { kMinus, kPlus };

// A round push button filling the box with a minus or plus sign in its middle.
void DrawRoundButton(Canvas& canvas, const Box& box, Sign sign);

enum class Arrow { kUp, kDown };

// A raised square key filling the box with an arrow in its middle.
void DrawArrowKey(Canvas& canvas, const Box& box, Arrow arrow);

// Draws a text with its cap line at `top`; descenders go below the baseline.
void DrawText(Canvas& canvas, int x, int top, std::string_view text, std::uint8_t colour);

// Where a text centred in a box starts, as the box of its glyph rows.
Box CentredTextBox(const Box& box, std::string_view text);

}  // namespace gantrel::bitmaps
