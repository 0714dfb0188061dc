// The panel palette.
#include "tools/bitmaps/palette.h"

namespace gantrel::bitmaps {
namespace {

constexpr Rgb kNamedColours[kNamedColourCount] = {
    {0, 0, 0},        // kBlack
    {189, 189, 189},  // kFace
    {33, 33, 33},     // kLettering
    {66, 66, 66},     // kRim
    {132, 132, 132},  // kLampGrey
    {231, 66, 33},    // kLampRed
    {115, 222, 115},  // kLampGreen
    {8, 107, 8},      // kLampDarkGreen
    {33, 90, 33},     // kFollowDarkGreen
    {255, 198, 198},  // kTitlePink
    {214, 214, 214},  // kButtonFace
    {239, 239, 239},  // kBevelLight
    {107, 107, 107},  // kBevelShadow
};

}  // namespace

Rgb PaletteColour(int index) {
  if (index < 0 || index >= kNamedColourCount) return kNamedColours[kBlack];
  return kNamedColours[index];
}

}  // namespace gantrel::bitmaps
