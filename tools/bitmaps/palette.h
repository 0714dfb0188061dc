// The one palette that all panel bitmaps share: the named colours of the panel first,
// the rest of the 256 entries black.
#pragma once

#include <cstdint>

namespace gantrel::bitmaps {

constexpr int kPaletteSize = 256;

struct Rgb {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

// Palette indices of the colours the pictures are drawn in. Black is index 0 so that
// the unused entries and the board's black areas share it.
enum Colour : std::uint8_t {
  kBlack = 0,
  kFace,             // the grey of the control strips
  kLettering,        // dark, but not black: the panel shows black as see-through
  kRim,              // the outline of lamps, buttons and keys
  kLampGrey,         // a lamp that is off
  kLampRed,          // the power lamp while the power is off
  kLampGreen,        // a lamp that is on
  kLampDarkGreen,    // the mode lamps not chosen
  kFollowDarkGreen,  // the follow lamp with the power on and follow off
  kTitlePink,        // the mode title on the board
  kButtonFace,       // range buttons and page keys
  kBevelLight,
  kBevelShadow,
  kNamedColourCount,
};

// The colour of a palette entry; black for every entry past the named colours.
Rgb PaletteColour(int index);

}  // namespace gantrel::bitmaps
