// Reading the panel bitmaps.
#include "sim/panel_bitmaps.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

namespace gantrel::sim {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
// Fields are read little-endian, so a file that starts with the bytes 0x42 0x4D gives 0x4D42.
constexpr std::uint16_t kMagic = 0x4D42;  // "BM"
constexpr std::uint16_t kBitsPerPixel = 8;
constexpr std::uint32_t kCompressionNone = 0;
constexpr std::uint32_t kFullPalette = 256;
constexpr std::size_t kPaletteEntryBytes = 4;
// Far beyond any panel picture; keeps a damaged header from asking for gigabytes.
constexpr std::int64_t kMaxSide = 16384;

// Builds the value byte by byte, so neither alignment nor the machine's byte order matters. The
// caller must have checked that the bytes exist.
std::uint16_t U16(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | at[1] << 8); }

std::uint32_t U32(const std::uint8_t* at) {
  // Each byte is widened before its shift; at[3] << 24 done in int would overflow once the byte
  // reaches 0x80.
  return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
         std::uint32_t{at[3]} << 24;
}

std::int32_t I32(const std::uint8_t* at) {
  const std::uint32_t value = U32(at);
  std::int32_t signed_value;
  // Copies the bits unchanged, so FF FF FF FF becomes -1. Top-down files rely on this for their
  // negative height.
  std::memcpy(&signed_value, &value, sizeof signed_value);
  return signed_value;
}

bool Fail(std::string* error, const std::string& reason) {
  *error = reason;
  return false;
}

}  // namespace

bool DecodePanelBitmap(const std::uint8_t* bytes, std::size_t size, PanelBitmap* bitmap, std::string* error) {
  *bitmap = PanelBitmap{};
  // These 54 bytes cover every header field read below at a fixed offset; the last one ends at
  // info + 36.
  if (size < kFileHeaderSize + kInfoHeaderSize) return Fail(error, "too short for a BMP file");
  if (U16(bytes) != kMagic) return Fail(error, "not a BMP file");
  const std::uint32_t pixel_offset = U32(bytes + 10);
  const std::uint8_t* info = bytes + kFileHeaderSize;
  // Later header versions only add fields after the first forty bytes.
  const std::uint32_t info_size = U32(info);
  // The subtraction cannot wrap, because size is at least 54 by now.
  if (info_size < kInfoHeaderSize || info_size > size - kFileHeaderSize) {
    return Fail(error, "bitmap header of " + std::to_string(info_size) + " bytes");
  }
  // Width and height are held in 64 bits so that negating the lowest 32-bit height does not
  // overflow.
  const std::int64_t width = I32(info + 4);
  const std::int64_t signed_height = I32(info + 8);
  const std::uint16_t planes = U16(info + 12);
  const std::uint16_t bits = U16(info + 14);
  const std::uint32_t compression = U32(info + 16);
  const std::uint32_t colours_used = U32(info + 32);
  if (planes != 1 || bits != kBitsPerPixel) {
    return Fail(error, std::to_string(bits) + " bits per pixel; only 8 are read");
  }
  if (compression != kCompressionNone) return Fail(error, "compressed (" + std::to_string(compression) + ")");
  // A negative height stores the top row first.
  const bool top_down = signed_height < 0;
  const std::int64_t height = top_down ? -signed_height : signed_height;
  // With both sides capped at 16384, width * height stays within 2^28 and the pixel buffer has a
  // bounded size.
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
    return Fail(error, "size " + std::to_string(width) + " x " + std::to_string(signed_height));
  }
  // A count of 0 in the header means the full 256 entries for 8-bit pixels.
  const std::uint32_t palette_count = colours_used == 0 ? kFullPalette : colours_used;
  if (palette_count > kFullPalette) return Fail(error, std::to_string(colours_used) + " palette entries");

  // The palette follows the header at its stated size, not at a fixed place. A 40-byte header puts
  // it at 54, and 256 entries then end at 1078.
  const std::uint64_t palette_at = kFileHeaderSize + std::uint64_t{info_size};
  const std::uint64_t palette_end = palette_at + palette_count * kPaletteEntryBytes;
  if (palette_end > size) return Fail(error, "palette cut short");
  // Rows are padded to a multiple of four bytes: a width of 435 gives (435 + 3) & ~3 = 436.
  const std::uint64_t stride = (static_cast<std::uint64_t>(width) + 3) & ~std::uint64_t{3};
  const std::uint64_t pixels_end = std::uint64_t{pixel_offset} + stride * static_cast<std::uint64_t>(height);
  // A gap between palette and pixels is accepted, an overlap is not.
  if (pixel_offset < palette_end) return Fail(error, "pixels overlap the palette");
  if (pixels_end > size) return Fail(error, "pixels cut short");

  // Decoding goes into a local that is moved out only at the end, so a bad pixel found halfway
  // still leaves *bitmap empty.
  PanelBitmap decoded;
  decoded.width = static_cast<int>(width);
  decoded.height = static_cast<int>(height);
  for (std::uint32_t entry = 0; entry < palette_count; ++entry) {
    const std::uint8_t* rgbx = bytes + palette_at + entry * kPaletteEntryBytes;
    // The file stores blue, green, red and an unused byte, hence the reversed order.
    decoded.palette.push_back({rgbx[2], rgbx[1], rgbx[0]});
  }
  decoded.pixels.resize(static_cast<std::size_t>(width * height));
  for (std::int64_t y = 0; y < height; ++y) {
    // In a bottom-up file of 10 rows, picture row 0 is stored row 9.
    const std::int64_t stored_row = top_down ? y : height - 1 - y;
    const std::uint8_t* row = bytes + pixel_offset + static_cast<std::uint64_t>(stored_row) * stride;
    for (std::int64_t x = 0; x < width; ++x) {
      if (row[x] >= palette_count) {
        return Fail(error, "pixel " + std::to_string(x) + "," + std::to_string(y) + " names palette entry " +
                               std::to_string(row[x]) + " of " + std::to_string(palette_count));
      }
      decoded.pixels[static_cast<std::size_t>(y * width + x)] = row[x];
    }
  }
  *bitmap = std::move(decoded);
  return true;
}

bool ReadPanelBitmap(const std::string& path, PanelBitmap* bitmap, std::string* error) {
  *bitmap = PanelBitmap{};
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(error, path + ": cannot open");
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return Fail(error, path + ": cannot read");
  std::string reason;
  // An empty file fails on its size before the data pointer is read.
  if (!DecodePanelBitmap(bytes.data(), bytes.size(), bitmap, &reason))
    return Fail(error, path + ": " + reason);
  return true;
}

std::string PanelBitmapPath(const std::string& folder, std::uint32_t id) {
  char name[32];
  // Pads to at least four digits: 0x2A gives 0x002A.bmp.
  std::snprintf(name, sizeof name, "0x%04X.bmp", static_cast<unsigned>(id));
  return folder + "/" + name;
}

std::string DefaultPanelBitmapFolder() { return GANTREL_PANEL_BITMAP_FOLDER; }

const PanelBitmap* PanelBitmapCache::Find(std::uint32_t id, std::string* error) {
  if (auto found = bitmaps_.find(id); found != bitmaps_.end()) return &found->second;
  PanelBitmap bitmap;
  if (!ReadPanelBitmap(PanelBitmapPath(folder_, id), &bitmap, error)) return nullptr;
  // Map nodes do not move, so pointers handed out earlier stay valid while the cache lives.
  return &bitmaps_.emplace(id, std::move(bitmap)).first->second;
}

}  // namespace gantrel::sim
