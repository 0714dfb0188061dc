// The BMP file form of a canvas: 8 bits per pixel with the full 256-entry panel
// palette, uncompressed, rows stored bottom-up as Windows bitmap resources expect.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/bitmaps/canvas.h"

namespace gantrel::bitmaps {

constexpr std::uint32_t kBmpFileHeaderSize = 14;
constexpr std::uint32_t kBmpInfoHeaderSize = 40;
constexpr std::uint32_t kBmpPaletteBytes = 4 * 256;

// The bytes of one pixel row in the file: padded to a multiple of four.
std::uint32_t BmpRowStride(int width);

// The whole file: file header, info header, palette, pixel rows.
std::vector<std::uint8_t> EncodeBmp(const Canvas& canvas);

}  // namespace gantrel::bitmaps
