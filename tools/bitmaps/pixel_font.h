// The panel lettering: a small bold pixel font of our own, seven rows from cap line to
// baseline and two more for descenders, each glyph a few bit rows written in the source.
#pragma once

#include <string_view>

namespace gantrel::bitmaps {

constexpr int kGlyphRows = 9;     // cap line to the bottom of a descender
constexpr int kCapHeight = 7;     // rows from the cap line down to the baseline
constexpr int kGlyphSpacing = 1;  // blank columns between two glyphs

struct Glyph {
  char character;
  // One text row per pixel row, '#' set and '.' clear; every row as wide as the glyph.
  // Rows past the last one given are clear.
  const char* rows[kGlyphRows];
};

// The glyph of a character, null for one the font lacks.
const Glyph* FindGlyph(char character);

// Columns of a glyph, 0 for one the font lacks.
int GlyphWidth(const Glyph& glyph);

// Whether a glyph sets the pixel in `column` of `row`.
bool GlyphPixel(const Glyph& glyph, int column, int row);

// The width of a text as drawn: its glyphs and the spacing between them.
int TextWidth(std::string_view text);

// The first character of a text that the font lacks, or 0 when it has them all.
char MissingCharacter(std::string_view text);

}  // namespace gantrel::bitmaps
