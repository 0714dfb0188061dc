// Writing a canvas as a BMP file.
#include "tools/bitmaps/bmp_file.h"

#include "tools/bitmaps/palette.h"

namespace gantrel::bitmaps {
namespace {

// Appends the file front to back to one byte vector, so the order of the calls is the file layout
// and nothing is patched afterwards. The sizes and offsets in the headers are therefore worked out
// first, from the row stride, and must agree with what the palette and pixel loops append later.
constexpr std::uint16_t kBmpMagic = 0x4D42;  // "BM"
constexpr std::uint16_t kBitsPerPixel = 8;
constexpr std::uint32_t kCompressionNone = 0;   // BI_RGB
constexpr std::int32_t kPixelsPerMetre = 2835;  // 72 dots per inch

// Low byte first, as BMP fields are stored, whatever the byte order of the host.
void Put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace

// Adding 3 and clearing the two low bits rounds up: 67 gives 70, then 68, while 160 stays 160.
std::uint32_t BmpRowStride(int width) { return (static_cast<std::uint32_t>(width) + 3u) & ~3u; }

std::vector<std::uint8_t> EncodeBmp(const Canvas& canvas) {
  const std::uint32_t stride = BmpRowStride(canvas.width);
  const std::uint32_t image_size = stride * static_cast<std::uint32_t>(canvas.height);
  const std::uint32_t pixel_offset = kBmpFileHeaderSize + kBmpInfoHeaderSize + kBmpPaletteBytes;
  std::vector<std::uint8_t> out;
  out.reserve(pixel_offset + image_size);

  Put16(out, kBmpMagic);
  // The size of the whole file: a 67 by 13 picture has 1078 bytes before its pixels and 68 * 13 =
  // 884 of them, 1962 together.
  Put32(out, pixel_offset + image_size);
  Put32(out, 0);  // two reserved words
  Put32(out, pixel_offset);

  Put32(out, kBmpInfoHeaderSize);
  Put32(out, static_cast<std::uint32_t>(canvas.width));
  Put32(out, static_cast<std::uint32_t>(canvas.height));  // positive: bottom row first
  Put16(out, 1);                                          // planes
  Put16(out, kBitsPerPixel);
  Put32(out, kCompressionNone);
  Put32(out, image_size);
  Put32(out, static_cast<std::uint32_t>(kPixelsPerMetre));
  Put32(out, static_cast<std::uint32_t>(kPixelsPerMetre));
  Put32(out, kPaletteSize);  // colours used
  Put32(out, 0);             // colours important: all

  for (int index = 0; index < kPaletteSize; ++index) {
    const Rgb colour = PaletteColour(index);
    // A colour table entry runs blue, green, red, zero, the reverse of the order in Rgb.
    out.push_back(colour.blue);
    out.push_back(colour.green);
    out.push_back(colour.red);
    out.push_back(0);
  }

  for (int y = canvas.height - 1; y >= 0; --y) {
    for (int x = 0; x < canvas.width; ++x) out.push_back(canvas.At(x, y));
    // Fills the row up to the stride, one byte for a width of 67; without it later rows would be
    // read shifted.
    for (std::uint32_t pad = static_cast<std::uint32_t>(canvas.width); pad < stride; ++pad) out.push_back(0);
  }
  return out;
}

}  // namespace gantrel::bitmaps
