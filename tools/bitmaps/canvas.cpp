// The shapes of the panel bitmaps.
#include "tools/bitmaps/canvas.h"

#include <algorithm>

#include "tools/bitmaps/palette.h"
#include "tools/bitmaps/pixel_font.h"

namespace gantrel::bitmaps {
namespace {

constexpr int kSignLength = 8;
constexpr int kSignThickness = 2;
constexpr int kOblongCorner = 2;

// The centre pixel pair of a span: for an even length the two middle pixels share it,
// so a shape of even length centred here sits symmetrically.
int CentredStart(int start, int length, int inner_length) { return start + (length - inner_length) / 2; }

// Whether a pixel of the box belongs to a rectangle whose corners are cut off along
// quarter steps of `corner` pixels.
bool InsideRoundedBox(const Box& box, int x, int y, int corner) {
  const int from_left = x - box.x;
  const int from_right = box.x + box.width - 1 - x;
  const int from_top = y - box.y;
  const int from_bottom = box.y + box.height - 1 - y;
  const int dx = corner - std::min(from_left, from_right);
  const int dy = corner - std::min(from_top, from_bottom);
  if (dx <= 0 || dy <= 0) return true;
  return dx + dy <= corner;
}

}  // namespace

bool BoxContains(const Box& outer, const Box& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

bool BoxContainsPixel(const Box& box, int x, int y) {
  return x >= box.x && y >= box.y && x < box.x + box.width && y < box.y + box.height;
}

Box Inset(const Box& box, int by) {
  return {box.x + by, box.y + by, box.width - 2 * by, box.height - 2 * by};
}

Canvas::Canvas(int canvas_width, int canvas_height, std::uint8_t background)
    : width(canvas_width),
      height(canvas_height),
      pixels(static_cast<std::size_t>(canvas_width) * static_cast<std::size_t>(canvas_height), background) {}

void Canvas::Set(int x, int y, std::uint8_t colour) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  pixels[static_cast<std::size_t>(y * width + x)] = colour;
}

void FillBox(Canvas& canvas, const Box& box, std::uint8_t colour) {
  for (int y = box.y; y < box.y + box.height; ++y) {
    for (int x = box.x; x < box.x + box.width; ++x) canvas.Set(x, y, colour);
  }
}

void FillEllipse(Canvas& canvas, const Box& box, std::uint8_t colour) {
  // A pixel belongs to the ellipse when its centre does; measured in half pixels the
  // arithmetic stays in integers and the shape comes out symmetric in both axes.
  const long long rx = box.width;
  const long long ry = box.height;
  for (int y = box.y; y < box.y + box.height; ++y) {
    for (int x = box.x; x < box.x + box.width; ++x) {
      const long long dx = 2LL * (x - box.x) + 1 - rx;
      const long long dy = 2LL * (y - box.y) + 1 - ry;
      if (dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry) canvas.Set(x, y, colour);
    }
  }
}

void DrawLamp(Canvas& canvas, const Box& box, std::uint8_t colour) {
  FillEllipse(canvas, box, kRim);
  FillEllipse(canvas, Inset(box, 1), colour);
}

void DrawOblongLamp(Canvas& canvas, const Box& box, std::uint8_t colour) {
  const Box inner = Inset(box, 1);
  for (int y = box.y; y < box.y + box.height; ++y) {
    for (int x = box.x; x < box.x + box.width; ++x) {
      if (!InsideRoundedBox(box, x, y, kOblongCorner)) continue;
      const bool within = BoxContainsPixel(inner, x, y) && InsideRoundedBox(inner, x, y, kOblongCorner - 1);
      canvas.Set(x, y, within ? colour : std::uint8_t{kRim});
    }
  }
}

void DrawRoundButton(Canvas& canvas, const Box& box, Sign sign) {
  FillEllipse(canvas, box, kRim);
  FillEllipse(canvas, Inset(box, 1), kButtonFace);
  const int bar_x = CentredStart(box.x, box.width, kSignLength);
  const int bar_y = CentredStart(box.y, box.height, kSignThickness);
  FillBox(canvas, {bar_x, bar_y, kSignLength, kSignThickness}, kLettering);
  if (sign == Sign::kPlus) {
    const int stem_x = CentredStart(box.x, box.width, kSignThickness);
    const int stem_y = CentredStart(box.y, box.height, kSignLength);
    FillBox(canvas, {stem_x, stem_y, kSignThickness, kSignLength}, kLettering);
  }
}

void DrawArrowKey(Canvas& canvas, const Box& box, Arrow arrow) {
  FillBox(canvas, box, kRim);
  const Box bevel = Inset(box, 1);
  FillBox(canvas, bevel, kBevelShadow);
  FillBox(canvas, {bevel.x, bevel.y, bevel.width - 1, bevel.height - 1}, kBevelLight);
  const Box face = Inset(bevel, 1);
  FillBox(canvas, face, kButtonFace);
  // A triangle of rows two pixels wider each, as wide as it can be inside the face
  // with a pixel to spare on each side.
  const int rows = (face.width - 2) / 2;
  const int top = CentredStart(face.y, face.height, rows);
  for (int row = 0; row < rows; ++row) {
    const int row_width = 2 * (row + 1);
    const int y = arrow == Arrow::kUp ? top + row : top + rows - 1 - row;
    FillBox(canvas, {CentredStart(face.x, face.width, row_width), y, row_width, 1}, kLettering);
  }
}

void DrawText(Canvas& canvas, int x, int top, std::string_view text, std::uint8_t colour) {
  for (char character : text) {
    const Glyph* glyph = FindGlyph(character);
    if (!glyph) continue;
    const int width = GlyphWidth(*glyph);
    for (int row = 0; row < kGlyphRows; ++row) {
      for (int column = 0; column < width; ++column) {
        if (GlyphPixel(*glyph, column, row)) canvas.Set(x + column, top + row, colour);
      }
    }
    x += width + kGlyphSpacing;
  }
}

Box CentredTextBox(const Box& box, std::string_view text) {
  // Centred on the capitals: a descender may hang below the middle, as in print.
  const int width = TextWidth(text);
  return {CentredStart(box.x, box.width, width), CentredStart(box.y, box.height, kCapHeight), width,
          kGlyphRows};
}

}  // namespace gantrel::bitmaps
