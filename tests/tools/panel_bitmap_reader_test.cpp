// The stand-in host's reader of panel bitmaps, on small BMP files made in code by the
// generator's own writer: what it reads, and what it refuses without reading outside.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "sim/panel_bitmaps.h"
#include "tests/support/temp_folder.h"
#include "tools/bitmaps/bmp_file.h"
#include "tools/bitmaps/canvas.h"
#include "tools/bitmaps/palette.h"

namespace gantrel {
namespace {

// Three pixels wide, so every stored row carries a byte of padding.
bitmaps::Canvas SmallCanvas() {
  // The black fill is wholly overwritten, as two rows of three set all six pixels. The colour
  // table is indexed [y][x], row first, while Set takes x before y.
  bitmaps::Canvas canvas(3, 2, bitmaps::kBlack);
  const std::uint8_t colours[2][3] = {{bitmaps::kFace, bitmaps::kLettering, bitmaps::kRim},
                                      {bitmaps::kLampGrey, bitmaps::kLampRed, bitmaps::kLampGreen}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) canvas.Set(x, y, colours[y][x]);
  }
  return canvas;
}

// Writes a 32-bit header field low byte first, the order BMP uses: 300, which is 0x12C, becomes 2C
// 01 00 00. The vector is not grown, so offset + 3 must already lie inside it.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The bit count needs its own two-byte write: its field at 28 ends where the compression field
// starts at 30, so a four-byte write would change both.
void Put16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<std::uint8_t>(value);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Offsets count from the start of the file. The info header follows a 14-byte file header, so its
// width field, 4 bytes in, sits at 18.
constexpr std::size_t kWidthAt = 18;
constexpr std::size_t kHeightAt = 22;
constexpr std::size_t kBitsAt = 28;
constexpr std::size_t kCompressionAt = 30;
constexpr std::size_t kColoursUsedAt = 46;
constexpr std::size_t kInfoSizeAt = 14;
constexpr std::size_t kPixelOffsetAt = 10;
// File header, info header and 256 palette entries of four bytes each put the first stored row at
// byte 1078.
constexpr std::size_t kPixelsAt = 14 + 40 + 1024;
// Three one-byte pixels rounded up to the next multiple of four.
constexpr std::size_t kStride = 4;

TEST(PanelBitmapReader, ReadsPalettePixelsAndRowOrderBottomUpAndTopDown) {
  const bitmaps::Canvas canvas = SmallCanvas();
  const std::vector<std::uint8_t> bottom_up = bitmaps::EncodeBmp(canvas);
  // The same picture with its rows stored top row first, as a negative height says.
  std::vector<std::uint8_t> top_down = bottom_up;
  // The cast wraps -2 to 0xFFFFFFFE, the bit pattern a signed height field reads back as -2.
  Put32(top_down, kHeightAt, static_cast<std::uint32_t>(-2));
  // Both copies take their row from the unchanged bottom_up; swapping inside top_down alone would
  // overwrite one row before it was copied.
  std::memcpy(&top_down[kPixelsAt], &bottom_up[kPixelsAt + kStride], kStride);
  std::memcpy(&top_down[kPixelsAt + kStride], &bottom_up[kPixelsAt], kStride);

  const struct {
    const char* name;
    const std::vector<std::uint8_t>& bytes;
  } cases[] = {{"bottom-up", bottom_up}, {"top-down", top_down}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::PanelBitmap bitmap;
    std::string error;
    ASSERT_TRUE(sim::DecodePanelBitmap(c.bytes.data(), c.bytes.size(), &bitmap, &error)) << error;
    EXPECT_EQ(bitmap.width, 3);
    EXPECT_EQ(bitmap.height, 2);
    // Pixels are compared as palette indexes, top row first, so both storage orders must decode to
    // the canvas's own order.
    EXPECT_EQ(bitmap.pixels, canvas.pixels);
    ASSERT_EQ(bitmap.palette.size(), 256u);
    EXPECT_EQ(bitmap.ColourAt(0, 0), (sim::PanelColour{189, 189, 189}));
    // Three different channel values show up a red and blue swap, which the grey checked above
    // cannot.
    EXPECT_EQ(bitmap.ColourAt(1, 1), (sim::PanelColour{231, 66, 33}));
    EXPECT_EQ(bitmap.ColourAt(2, 1), (sim::PanelColour{115, 222, 115}));
  }
}

TEST(PanelBitmapReader, RefusesWhatItCannotReadAndLeavesTheBitmapEmpty) {
  const std::vector<std::uint8_t> good = bitmaps::EncodeBmp(SmallCanvas());
  // Each error is compared whole, so a reworded message needs its row changed too. The undamaged
  // file has 1078 + 2 * 4 = 1086 bytes, and dropping one already leaves the last row short.
  const struct {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    const char* error;
  } cases[] = {
      {"cut inside the header", [](auto& bytes) { bytes.resize(30); }, "too short for a BMP file"},
      {"no BM signature", [](auto& bytes) { bytes[0] = 'X'; }, "not a BMP file"},
      {"header larger than the file", [](auto& bytes) { Put32(bytes, kInfoSizeAt, 1u << 30); },
       "bitmap header of 1073741824 bytes"},
      {"24 bits per pixel", [](auto& bytes) { Put16(bytes, kBitsAt, 24); },
       "24 bits per pixel; only 8 are read"},
      {"run-length coded", [](auto& bytes) { Put32(bytes, kCompressionAt, 1); }, "compressed (1)"},
      {"no width", [](auto& bytes) { Put32(bytes, kWidthAt, 0); }, "size 0 x 2"},
      {"a width asking for gigabytes", [](auto& bytes) { Put32(bytes, kWidthAt, 0x7FFFFFFF); },
       "size 2147483647 x 2"},
      {"the most negative height", [](auto& bytes) { Put32(bytes, kHeightAt, 0x80000000u); },
       "size 3 x -2147483648"},
      {"more than 256 palette entries", [](auto& bytes) { Put32(bytes, kColoursUsedAt, 300); },
       "300 palette entries"},
      {"palette cut short", [](auto& bytes) { bytes.resize(14 + 40 + 512); }, "palette cut short"},
      {"last row cut short", [](auto& bytes) { bytes.pop_back(); }, "pixels cut short"},
      {"pixels past the end", [](auto& bytes) { Put32(bytes, kPixelOffsetAt, 0xFFFFFFF0u); },
       "pixels cut short"},
      {"pixels inside the palette", [](auto& bytes) { Put32(bytes, kPixelOffsetAt, 20); },
       "pixels overlap the palette"},
      // The bottom row, read last, holds palette entries 4, 5 and 6.
      {"a pixel past a short palette", [](auto& bytes) { Put32(bytes, kColoursUsedAt, 4); },
       "pixel 0,1 names palette entry 4 of 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case keeps one case's damage out of the next.
    std::vector<std::uint8_t> bytes = good;
    c.damage(bytes);
    sim::PanelBitmap bitmap;
    // A width set beforehand proves that a refusal clears the bitmap; a decoder that left it
    // untouched would still show 99.
    bitmap.width = 99;
    std::string error;
    EXPECT_FALSE(sim::DecodePanelBitmap(bytes.data(), bytes.size(), &bitmap, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(bitmap.width, 0);
    EXPECT_TRUE(bitmap.pixels.empty());
    EXPECT_TRUE(bitmap.palette.empty());
  }
}

TEST(PanelBitmapReader, CacheReadsEachIdOnceFromItsFolderAndNamesTheFileItLacks) {
  testing::TempFolder folder;
  const std::vector<std::uint8_t> bytes = bitmaps::EncodeBmp(SmallCanvas());
  folder.Write("0x1000.bmp", std::string(bytes.begin(), bytes.end()));
  // These 19 bytes start with the right signature but are fewer than the 54 of the two headers, so
  // the length is what gets refused.
  folder.Write("0x1001.bmp", "BM but nothing more");
  sim::PanelBitmapCache cache(folder.path());

  std::string error;
  const sim::PanelBitmap* first = cache.Find(0x1000, &error);
  ASSERT_NE(first, nullptr) << error;
  EXPECT_EQ(first->width, 3);
  // The same pointer, not just an equal picture, shows that the second call hands back the bitmap
  // already held.
  EXPECT_EQ(cache.Find(0x1000, &error), first);

  EXPECT_EQ(cache.Find(0x1001, &error), nullptr);
  EXPECT_EQ(error, folder.path() + "/0x1001.bmp: too short for a BMP file");
  EXPECT_EQ(cache.Find(0x1700, &error), nullptr);
  EXPECT_EQ(error, folder.path() + "/0x1700.bmp: cannot open");
}

}  // namespace
}  // namespace gantrel
