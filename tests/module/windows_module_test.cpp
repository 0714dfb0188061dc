// Checks of the built Windows module file itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "sim/panel_bitmaps.h"
#include "tests/support/pe_file.h"

namespace gantrel {
namespace {

// Loads the built module through a PE reader and compares its headers, exports, resources and
// version record with values written out here. The fixture loads the file afresh for each test,
// and a failed load in SetUp ends the test before its body runs. The bitmap tests share one table
// of ids and sizes: one compares the ids, one turns each resource and its expected form into a
// line of text, and one compares the bytes with the native build's files. The integer readers give
// 0 past the end of the data, so a truncated resource shows as a plain mismatch.
constexpr std::uint16_t kMachineI386 = 0x14C;
constexpr std::uint16_t kCharacteristicDll = 0x2000;
constexpr std::uint32_t kResourceBitmap = 2;
constexpr std::uint32_t kResourceVersion = 16;
constexpr std::uint32_t kVersionResourceId = 1;
constexpr std::uint32_t kLanguageUsEnglish = 0x0409;
// A .bmp file starts with this header, which a bitmap resource leaves out, so it is skipped before
// the two are compared.
constexpr std::size_t kBmpFileHeaderSize = 14;

struct BitmapSize {
  std::uint32_t id;
  std::int32_t width;
  std::int32_t height;
};

// Keep the rows in ascending order of id: the test of the ids sorts what the module carries but
// takes this table as it stands.
constexpr BitmapSize kPanelBitmaps[] = {
    {0x1000, 67, 13},  {0x1001, 67, 13},  {0x1100, 160, 34},  {0x1101, 160, 34}, {0x1102, 160, 34},
    {0x1103, 160, 34}, {0x1104, 160, 34}, {0x1200, 100, 17},  {0x1300, 120, 17}, {0x1301, 120, 17},
    {0x1302, 120, 17}, {0x1303, 120, 17}, {0x1400, 435, 207}, {0x1500, 96, 20},  {0x1501, 96, 20},
    {0x1502, 96, 20},  {0x1503, 96, 20},  {0x1504, 96, 20},   {0x1600, 16, 51},  {0x1700, 16, 16},
};

// Pads to four digits, so that up to 0xFFFF the order of the texts is the order of the numbers;
// the test of the bitmap ids sorts these texts.
std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
  return text;
}

// Little-endian, put together byte by byte, so neither alignment nor the host's byte order
// matters. Each byte is widened to 32 unsigned bits first, because a top byte of 0x80 or more
// shifted by 24 as an int would reach the sign bit.
std::uint32_t U32At(const std::vector<std::uint8_t>& data, std::size_t offset) {
  if (offset + 4 > data.size()) return 0;
  return std::uint32_t{data[offset]} | std::uint32_t{data[offset + 1]} << 8 |
         std::uint32_t{data[offset + 2]} << 16 | std::uint32_t{data[offset + 3]} << 24;
}

std::uint16_t U16At(const std::vector<std::uint8_t>& data, std::size_t offset) {
  if (offset + 2 > data.size()) return 0;
  return static_cast<std::uint16_t>(data[offset] | data[offset + 1] << 8);
}

// What a bitmap resource says of itself, in one line: its BITMAPINFOHEADER and its size.
std::string DescribeBitmapResource(const testing::PeResource& resource) {
  const std::vector<std::uint8_t>& data = resource.data;
  // The header's count of colours used: 0 stands for the full palette, 256 entries at 8 bits, so
  // both spellings give the same line.
  const std::uint32_t colours = U32At(data, 32);
  char text[160];
  std::snprintf(
      text, sizeof text,
      "header %u, %d x %d, planes %u, %u bits, compression %u, %u colours, %zu bytes, language %04X",
      static_cast<unsigned>(U32At(data, 0)), static_cast<int>(U32At(data, 4)),
      static_cast<int>(U32At(data, 8)), static_cast<unsigned>(U16At(data, 12)),
      static_cast<unsigned>(U16At(data, 14)), static_cast<unsigned>(U32At(data, 16)),
      static_cast<unsigned>(colours == 0 ? 256 : colours), data.size(),
      static_cast<unsigned>(resource.language));
  return text;
}

std::string ExpectedBitmapResource(const BitmapSize& bitmap) {
  // Rows of a bitmap are padded to a multiple of four bytes: a width of 67 gives (67 + 3) & ~3 =
  // 68.
  const std::size_t stride = (static_cast<std::size_t>(bitmap.width) + 3) & ~std::size_t{3};
  // Header, palette of four-byte entries, then the rows. For 67 x 13 that is 40 + 1024 + 68 * 13 =
  // 1948 bytes.
  const std::size_t size = 40 + 256 * 4 + stride * static_cast<std::size_t>(bitmap.height);
  char text[160];
  std::snprintf(text, sizeof text,
                "header 40, %d x %d, planes 1, 8 bits, compression 0, 256 colours, %zu bytes, language %04X",
                static_cast<int>(bitmap.width), static_cast<int>(bitmap.height), size,
                static_cast<unsigned>(kLanguageUsEnglish));
  return text;
}

// A file that cannot be opened gives an empty vector and no error, so the caller has to check the
// size.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WindowsModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(file_.Load(GANTREL_WINDOWS_MODULE, &error)) << error;
  }
  testing::PeFile file_;
};

TEST_F(WindowsModuleTest, IsA32BitI386Dll) {
  EXPECT_EQ(file_.machine(), kMachineI386);
  // The magic of a PE32 optional header; a 64-bit file has 0x20B.
  EXPECT_EQ(file_.optional_magic(), 0x10B);
  EXPECT_NE(file_.characteristics() & kCharacteristicDll, 0);
}

TEST_F(WindowsModuleTest, ExportsImportTableAndLinkageUndecoratedAndNothingElse) {
  std::vector<std::string> names = file_.export_names();
  std::sort(names.begin(), names.end());
  // The whole list is compared, so an additional export fails as surely as a missing or decorated
  // one.
  EXPECT_EQ(names, (std::vector<std::string>{"ImportTable", "Linkage"}));
}

TEST_F(WindowsModuleTest, CarriesTheTwentyPanelBitmapsUnderTheirIdsAndNoOthers) {
  std::vector<std::string> carried;
  for (const testing::PeResource& resource : file_.resources()) {
    // An id listed twice stays twice in the list and fails the comparison.
    if (resource.type == kResourceBitmap) carried.push_back(Hex(resource.id));
  }
  std::sort(carried.begin(), carried.end());
  std::vector<std::string> expected;
  for (const BitmapSize& bitmap : kPanelBitmaps) expected.push_back(Hex(bitmap.id));
  EXPECT_EQ(carried, expected);
}

TEST_F(WindowsModuleTest, EveryBitmapIsAnUncompressedEightBitPictureOfItsSizeWithAFullPalette) {
  for (const BitmapSize& bitmap : kPanelBitmaps) {
    SCOPED_TRACE(Hex(bitmap.id));
    const std::optional<testing::PeResource> resource = file_.FindResource(kResourceBitmap, bitmap.id);
    // Fatal, because the next line dereferences the optional; the bitmaps after a missing one are
    // then not looked at.
    ASSERT_TRUE(resource.has_value());
    EXPECT_EQ(DescribeBitmapResource(*resource), ExpectedBitmapResource(bitmap));
  }
}

// The Windows build draws its bitmaps with a generator compiled for the build machine,
// the native build with its own; both must come out the same, byte for byte.
TEST_F(WindowsModuleTest, BitmapsAreTheSamePicturesTheNativeBuildDraws) {
  for (const BitmapSize& bitmap : kPanelBitmaps) {
    SCOPED_TRACE(Hex(bitmap.id));
    const std::optional<testing::PeResource> resource = file_.FindResource(kResourceBitmap, bitmap.id);
    ASSERT_TRUE(resource.has_value());
    const std::vector<std::uint8_t> file =
        ReadWholeFile(sim::PanelBitmapPath(sim::DefaultPanelBitmapFolder(), bitmap.id));
    // Catches a file that could not be read and keeps the start iterator below within the vector.
    ASSERT_GT(file.size(), kBmpFileHeaderSize);
    // Given both ends of both ranges, std::equal also fails when the lengths differ.
    EXPECT_TRUE(std::equal(resource->data.begin(), resource->data.end(), file.begin() + kBmpFileHeaderSize,
                           file.end()));
  }
}

TEST_F(WindowsModuleTest, VersionRecordNamesGantrel210ForFs2004InUsEnglish) {
  // Counted over all resources, since FindResource hands back a single one and would not reveal a
  // second.
  std::size_t version_records = 0;
  for (const testing::PeResource& resource : file_.resources())
    version_records += resource.type == kResourceVersion;
  EXPECT_EQ(version_records, 1u);
  const std::optional<testing::PeResource> resource =
      file_.FindResource(kResourceVersion, kVersionResourceId);
  ASSERT_TRUE(resource.has_value());
  EXPECT_EQ(resource->language, kLanguageUsEnglish);
  const std::optional<testing::PeVersionInfo> info = testing::PeFile::ParseVersion(resource->data);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->signature, 0xFEEF04BDu);
  // Four 16-bit parts from the top down: 2, 1, 0, 0.
  EXPECT_EQ(info->file_version, 0x0002000100000000u);
  EXPECT_EQ(info->product_version, 0x0002000100000000u);
  EXPECT_EQ(info->flags_mask, 0x3Fu);
  EXPECT_EQ(info->flags, 0u);
  EXPECT_EQ(info->os, 0x10004u);
  EXPECT_EQ(info->file_type, 1u);
  EXPECT_EQ(info->file_subtype, 0u);
  // Language and code page in hexadecimal: 0409, then 04B0, which is 1200. The translation list
  // below must name the same pair.
  EXPECT_EQ(info->translation_block, "040904B0");
  // A map, so the order of the strings in the record is free, but one string more or fewer fails.
  const std::map<std::string, std::string> strings = {
      {"FileDescription", "Gantrel gauge file for FS2004"},
      {"FileVersion", "2.1.0"},
      {"InternalName", "Gantrel"},
      {"OriginalFilename", "Gantrel.gau"},
      {"ProductName", "Gantrel"},
      {"ProductVersion", "2.1.0"},
  };
  EXPECT_EQ(info->strings, strings);
  // Language in the low word, code page in the high one: 0x04B00409.
  EXPECT_EQ(info->translations, (std::vector<std::uint32_t>{0x0409u | 1200u << 16}));
}

}  // namespace
}  // namespace gantrel
