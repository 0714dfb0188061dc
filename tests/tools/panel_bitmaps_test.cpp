// The twenty panel bitmaps as the build draws them, read back the way the stand-in host
// reads them: their sizes, the lamps in their colours inside the mouse areas they answer
// to, the words written whole, and the board's pictures black.
#include "sim/panel_bitmaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/bitmaps/canvas.h"
#include "tools/bitmaps/pixel_font.h"

namespace gantrel {
namespace {

using bitmaps::Box;
using sim::PanelBitmap;
using sim::PanelColour;

// Red, green and blue as ColourAt returns them. The values are written out here, so a changed
// palette colour fails these tests until it is changed here too.
constexpr PanelColour kBlack = {0, 0, 0};
constexpr PanelColour kFace = {189, 189, 189};
constexpr PanelColour kRed = {231, 66, 33};
constexpr PanelColour kGreen = {115, 222, 115};
constexpr PanelColour kDarkGreen = {8, 107, 8};
constexpr PanelColour kFollowDarkGreen = {33, 90, 33};
constexpr PanelColour kPink = {255, 198, 198};

// The mouse areas of the gauges, relative to each gauge and so to its bitmaps.
constexpr Box kPowerArea = {0, 0, 13, 13};
// Boxes are x, y, width, height, with the far edge excluded: this one covers columns and rows 0 to
// 13, and the departure area below it starts at row 20.
constexpr Box kArrivalArea = {0, 0, 14, 14};
constexpr Box kDepartureArea = {0, 20, 14, 14};
constexpr Box kInFlightArea = {82, 0, 14, 14};
constexpr Box kOnGroundArea = {82, 20, 14, 14};
// Columns 0 to 15 here and 17 to 32 in the next leave column 16 free between the two buttons.
constexpr Box kRangeDownArea = {0, 0, 16, 17};
constexpr Box kRangeUpArea = {17, 0, 16, 17};
constexpr Box kFollowArea = {0, 0, 33, 17};
// The two page areas meet without a gap: rows 0 to 24 and 25 to 50 make up the 51 rows of bitmap
// 0x1600.
constexpr Box kPageUpArea = {0, 0, 16, 25};
constexpr Box kPageDownArea = {0, 25, 16, 26};

// The size in pixels that a bitmap of this resource id must have.
struct BitmapSize {
  std::uint32_t id;
  int width;
  int height;
};

// Keep the ids in rising order: the expected resource script is built by walking this table and
// compared as one string, so a row out of place would fail it.
constexpr BitmapSize kPanelBitmaps[] = {
    {0x1000, 67, 13},  {0x1001, 67, 13},  {0x1100, 160, 34},  {0x1101, 160, 34}, {0x1102, 160, 34},
    {0x1103, 160, 34}, {0x1104, 160, 34}, {0x1200, 100, 17},  {0x1300, 120, 17}, {0x1301, 120, 17},
    {0x1302, 120, 17}, {0x1303, 120, 17}, {0x1400, 435, 207}, {0x1500, 96, 20},  {0x1501, 96, 20},
    {0x1502, 96, 20},  {0x1503, 96, 20},  {0x1504, 96, 20},   {0x1600, 16, 51},  {0x1700, 16, 16},
};

// Four upper-case hex digits, padded with zeros. The expected file names and resource lines are
// made from this text, so its form must match what the generator writes.
std::string Hex(std::uint32_t id) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(id));
  return text;
}

std::string Describe(const PanelColour& colour) {
  return std::to_string(colour.red) + "," + std::to_string(colour.green) + "," + std::to_string(colour.blue);
}

// Besides labelling failures, this text is what the button and key tests compare, so a mismatch
// prints both boxes as numbers.
std::string Describe(const Box& box) {
  return std::to_string(box.x) + "," + std::to_string(box.y) + "," + std::to_string(box.width) + "," +
         std::to_string(box.height);
}

// GoogleTest builds a new fixture for each test, so a cache and the bitmaps in it last for one
// test and are not shared between tests.
class PanelBitmapsTest : public ::testing::Test {
 protected:
  // The drawn bitmap of an id; fails the test when it does not read.
  const PanelBitmap& Bitmap(std::uint32_t id) {
    std::string error;
    const PanelBitmap* bitmap = cache_.Find(id, &error);
    if (!bitmap) {
      // ADD_FAILURE records the error without leaving the function, and the ASSERT macros cannot
      // be used in one that returns a value. The caller therefore carries on, with an empty bitmap
      // that is static so that the returned reference stays valid.
      ADD_FAILURE() << error;
      static const PanelBitmap kEmpty;
      return kEmpty;
    }
    return *bitmap;
  }

  sim::PanelBitmapCache cache_;
};

// An empty list contains no pixel, so for a colour listed without areas the whole picture counts
// as outside.
bool InAnyBox(const std::vector<Box>& boxes, int x, int y) {
  return std::any_of(boxes.begin(), boxes.end(),
                     [&](const Box& box) { return bitmaps::BoxContainsPixel(box, x, y); });
}

// Counts exact colour matches, each true comparison adding 1. The box is not clipped to the
// bitmap, so callers pass boxes that lie inside it.
int CountInBox(const PanelBitmap& bitmap, const Box& box, const PanelColour& colour) {
  int count = 0;
  for (int y = box.y; y < box.y + box.height; ++y) {
    for (int x = box.x; x < box.x + box.width; ++x) count += bitmap.ColourAt(x, y) == colour;
  }
  return count;
}

// The smallest box around the pixels of a box that pass `keep`; nullopt when none do.
template <typename Keep>
std::optional<Box> BoundsWithin(const PanelBitmap& bitmap, const Box& box, Keep keep) {
  // The edges start inside out, so the first kept pixel sets all four. If none is kept, right
  // stays below left: for the box {16, 0, 1, 17} they remain 15 and 17, which is the test for
  // nullopt below.
  int left = box.x + box.width, top = box.y + box.height, right = box.x - 1, bottom = box.y - 1;
  for (int y = box.y; y < box.y + box.height; ++y) {
    for (int x = box.x; x < box.x + box.width; ++x) {
      if (!keep(bitmap.ColourAt(x, y))) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < left) return std::nullopt;
  // Right and bottom are the last kept column and row, hence the + 1: columns 17 to 32 give a
  // width of 16.
  return Box{left, top, right - left + 1, bottom - top + 1};
}

// An unweighted sum is enough to rank these colours: face gives 567, lettering of 33,33,33 gives
// 99 and black gives 0.
int Brightness(const PanelColour& colour) { return colour.red + colour.green + colour.blue; }

// The darkest colour in a box: the lettering of a button or key.
PanelColour DarkestWithin(const PanelBitmap& bitmap, const Box& box) {
  // Starts from a real pixel of the box, so the result is a colour that occurs there; the box must
  // hold at least one pixel. On equal brightness the first one found stays.
  PanelColour darkest = bitmap.ColourAt(box.x, box.y);
  for (int y = box.y; y < box.y + box.height; ++y) {
    for (int x = box.x; x < box.x + box.width; ++x) {
      if (Brightness(bitmap.ColourAt(x, y)) < Brightness(darkest)) darkest = bitmap.ColourAt(x, y);
    }
  }
  return darkest;
}

TEST_F(PanelBitmapsTest, TheBuildDrawsTheTwentyBitmapsAndTheirResourceLines) {
  const std::string folder = sim::DefaultPanelBitmapFolder();
  // A set makes the order in which the folder is listed irrelevant. Comparing whole sets fails on
  // a stray file as well as on a missing one.
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files.insert(entry.path().filename().string());
  std::set<std::string> expected = {"bitmaps.rc"};
  // The header line and the line ends are compared too, so any change to the generator's script
  // format has to be repeated here.
  std::string script = "// Made by gantrel-bitmaps: the panel bitmaps of Gantrel.gau by resource id.\n";
  for (const BitmapSize& bitmap : kPanelBitmaps) {
    expected.insert(Hex(bitmap.id) + ".bmp");
    script += Hex(bitmap.id) + " BITMAP \"" + sim::PanelBitmapPath(folder, bitmap.id) + "\"\n";
  }
  EXPECT_EQ(files, expected);
  // Binary mode keeps line ends as stored; in text mode Windows would turn CR LF into LF and hide
  // a difference. A file that does not open reads as empty and fails the comparison.
  std::ifstream in(folder + "/bitmaps.rc", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), script);
}

TEST_F(PanelBitmapsTest, EveryBitmapHasItsSizeAndTheFullPalette) {
  for (const BitmapSize& expected : kPanelBitmaps) {
    SCOPED_TRACE(Hex(expected.id));
    const PanelBitmap& bitmap = Bitmap(expected.id);
    EXPECT_EQ(bitmap.width, expected.width);
    EXPECT_EQ(bitmap.height, expected.height);
    EXPECT_EQ(bitmap.palette.size(), 256u);
    // Rows are padded to a multiple of four bytes: adding 3 and clearing the two low bits turns 67
    // into 68 and 435 into 436, while 160 stays 160.
    const std::size_t stride = (static_cast<std::size_t>(expected.width) + 3) & ~std::size_t{3};
    // The exact length rules out missing rows and extra bytes alike. For 0x1000 it is 1078 + 68 *
    // 13 = 1962.
    EXPECT_EQ(std::filesystem::file_size(sim::PanelBitmapPath(sim::DefaultPanelBitmapFolder(), expected.id)),
              14 + 40 + 1024 + stride * static_cast<std::size_t>(expected.height));
  }
}

TEST_F(PanelBitmapsTest, LampColoursLieOnlyInsideTheMouseAreasTheyAnswerTo) {
  // Each row is checked both ways: the colour may not occur outside its areas, and it must be well
  // present in each of them. A lit mode picture has one green lamp and three dark green ones.
  const struct {
    std::uint32_t id;
    PanelColour colour;
    std::vector<Box> areas;  // none: the colour appears nowhere
  } cases[] = {
      {0x1000, kRed, {kPowerArea}},
      {0x1000, kGreen, {}},
      {0x1001, kGreen, {kPowerArea}},
      {0x1001, kRed, {}},
      {0x1100, kGreen, {}},
      {0x1100, kDarkGreen, {}},
      {0x1101, kGreen, {kArrivalArea}},
      {0x1101, kDarkGreen, {kDepartureArea, kInFlightArea, kOnGroundArea}},
      {0x1102, kGreen, {kDepartureArea}},
      {0x1102, kDarkGreen, {kArrivalArea, kInFlightArea, kOnGroundArea}},
      {0x1103, kGreen, {kInFlightArea}},
      {0x1103, kDarkGreen, {kArrivalArea, kDepartureArea, kOnGroundArea}},
      {0x1104, kGreen, {kOnGroundArea}},
      {0x1104, kDarkGreen, {kArrivalArea, kDepartureArea, kInFlightArea}},
      {0x1300, kGreen, {}},
      {0x1300, kFollowDarkGreen, {}},
      {0x1301, kFollowDarkGreen, {kFollowArea}},
      {0x1301, kGreen, {}},
      {0x1302, kGreen, {kFollowArea}},
      {0x1302, kFollowDarkGreen, {}},
      {0x1303, kGreen, {kFollowArea}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Hex(c.id) + " in " + Describe(c.colour));
    const PanelBitmap& bitmap = Bitmap(c.id);
    // Stray pixels are added up and checked once, so a misplaced lamp gives one failure with a
    // count and not one for each pixel.
    int outside = 0;
    for (int y = 0; y < bitmap.height; ++y) {
      for (int x = 0; x < bitmap.width; ++x)
        outside += bitmap.ColourAt(x, y) == c.colour && !InAnyBox(c.areas, x, y);
    }
    EXPECT_EQ(outside, 0);
    // A lamp that is there at all fills a good part of its area.
    for (const Box& area : c.areas) {
      SCOPED_TRACE(Describe(area));
      // At least a quarter, multiplied out to stay in whole numbers: a 14 by 14 area has 196
      // pixels and needs 49, the 33 by 17 follow area has 561 and needs 141.
      EXPECT_GE(CountInBox(bitmap, area, c.colour) * 4, area.width * area.height);
    }
  }
}

TEST_F(PanelBitmapsTest, LampsThatAreOffAreOneGreyDistinctFromTheFace) {
  const struct {
    std::uint32_t id;
    std::vector<Box> areas;
  } cases[] = {
      {0x1100, {kArrivalArea, kDepartureArea, kInFlightArea, kOnGroundArea}},
      {0x1300, {kFollowArea}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Hex(c.id));
    const PanelBitmap& bitmap = Bitmap(c.id);
    const Box& first = c.areas.front();
    // The grey is sampled, not fixed in the test: the middle of the first area, pixel 7,7 for
    // 0x1100 and 16,8 for 0x1300. The other areas are then held to that same colour.
    const PanelColour grey = bitmap.ColourAt(first.x + first.width / 2, first.y + first.height / 2);
    EXPECT_TRUE(grey.red == grey.green && grey.green == grey.blue) << Describe(grey);
    // The face is itself a grey, 189 in all channels, so equal channels alone would not tell an
    // unlit lamp from the background.
    EXPECT_FALSE(grey == kFace);
    for (const Box& area : c.areas) {
      SCOPED_TRACE(Describe(area));
      EXPECT_GE(CountInBox(bitmap, area, grey) * 4, area.width * area.height);
    }
    int outside = 0;
    for (int y = 0; y < bitmap.height; ++y) {
      for (int x = 0; x < bitmap.width; ++x)
        outside += bitmap.ColourAt(x, y) == grey && !InAnyBox(c.areas, x, y);
    }
    // None outside means that labels and borders beyond the lamp areas may not use this grey
    // either.
    EXPECT_EQ(outside, 0);
  }
}

// The lamp at the middle of an area: every pixel off the face that joins it side by
// side, rim and lettering included.
Box LampAround(const PanelBitmap& bitmap, const Box& area) {
  // A flood fill with its own stack. A pixel may be pushed several times by its neighbours, but it
  // is marked when first handled and skipped afterwards, so the loop ends.
  std::vector<bool> seen(bitmap.pixels.size(), false);
  // The fill starts at the middle, 6,6 for the 13 by 13 power area, and is bounded by face pixels
  // and the bitmap's edge, not by the area. A lamp that spills over is therefore measured at its
  // full size.
  std::vector<std::pair<int, int>> open = {{area.x + area.width / 2, area.y + area.height / 2}};
  // Inside-out start values again. If the middle pixel is face, nothing is marked and the box
  // returned has a negative width and height, which fails the size checks of the caller.
  int left = bitmap.width, top = bitmap.height, right = -1, bottom = -1;
  while (!open.empty()) {
    const auto [x, y] = open.back();
    open.pop_back();
    // This has to come before the index and the colour are taken, since neighbours of edge pixels
    // are pushed unchecked.
    if (x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height) continue;
    const std::size_t at = static_cast<std::size_t>(y * bitmap.width + x);
    if (seen[at] || bitmap.ColourAt(x, y) == kFace) continue;
    seen[at] = true;
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
    // Four neighbours, no diagonals: something that touches the lamp only at a corner is not taken
    // as part of it.
    open.insert(open.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
  }
  return {left, top, right - left + 1, bottom - top + 1};
}

TEST_F(PanelBitmapsTest, EveryLampSitsWhollyInsideItsArea) {
  const struct {
    std::uint32_t id;
    Box area;
  } cases[] = {
      {0x1000, kPowerArea},  {0x1001, kPowerArea},  {0x1300, kFollowArea},
      {0x1301, kFollowArea}, {0x1302, kFollowArea}, {0x1303, kFollowArea},
  };
  std::vector<std::pair<std::uint32_t, Box>> lamps;
  for (const auto& c : cases) lamps.emplace_back(c.id, c.area);
  // Five mode pictures with four lamps each, plus the six above, make 26 lamps. The strip 0x1100
  // is included, so unlit lamps must fit as well.
  for (std::uint32_t id = 0x1100; id <= 0x1104; ++id) {
    for (const Box& area : {kArrivalArea, kDepartureArea, kInFlightArea, kOnGroundArea})
      lamps.emplace_back(id, area);
  }
  for (const auto& [id, area] : lamps) {
    SCOPED_TRACE(Hex(id) + " area " + Describe(area));
    const Box lamp = LampAround(Bitmap(id), area);
    EXPECT_TRUE(bitmaps::BoxContains(area, lamp)) << "lamp " << Describe(lamp);
    // Not a speck: the lamp spans most of its area both ways.
    EXPECT_GE(lamp.width * 4, area.width * 3) << "lamp " << Describe(lamp);
    // Three quarters in whole numbers: an area 14 high needs a lamp of at least 11 rows, one 17
    // high at least 13.
    EXPECT_GE(lamp.height * 4, area.height * 3) << "lamp " << Describe(lamp);
  }
}

// Each lamp picture is laid over its gauge whole, so a lit picture must repeat the
// strip exactly and change only the lamps.
TEST_F(PanelBitmapsTest, LitPicturesDifferFromTheStripOnlyInsideTheLampAreas) {
  // All four areas are listed for each mode picture because all four lamps change from the strip:
  // one turns green and the others go from grey to dark green.
  const std::vector<Box> mode_areas = {kArrivalArea, kDepartureArea, kInFlightArea, kOnGroundArea};
  const struct {
    std::uint32_t strip;
    std::uint32_t lit;
    std::vector<Box> areas;
  } cases[] = {
      {0x1000, 0x1001, {kPowerArea}},  {0x1100, 0x1101, mode_areas},    {0x1100, 0x1102, mode_areas},
      {0x1100, 0x1103, mode_areas},    {0x1100, 0x1104, mode_areas},    {0x1300, 0x1301, {kFollowArea}},
      {0x1300, 0x1302, {kFollowArea}}, {0x1300, 0x1303, {kFollowArea}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Hex(c.strip) + " and " + Hex(c.lit));
    // Both references are held at once, so fetching the second bitmap must leave the first one in
    // the cache where it is.
    const PanelBitmap& strip = Bitmap(c.strip);
    const PanelBitmap& lit = Bitmap(c.lit);
    // The loops take their bounds from the strip and read both pictures, so unequal sizes have to
    // stop the test here.
    ASSERT_EQ(strip.width, lit.width);
    ASSERT_EQ(strip.height, lit.height);
    int outside = 0;
    std::vector<int> inside(c.areas.size(), 0);
    for (int y = 0; y < strip.height; ++y) {
      for (int x = 0; x < strip.width; ++x) {
        // Colours are compared, not palette indexes, so two indexes that name the same colour
        // count as equal.
        if (strip.ColourAt(x, y) == lit.ColourAt(x, y)) continue;
        outside += !InAnyBox(c.areas, x, y);
        for (std::size_t a = 0; a < c.areas.size(); ++a)
          inside[a] += bitmaps::BoxContainsPixel(c.areas[a], x, y);
      }
    }
    EXPECT_EQ(outside, 0);
    // Checked area by area: a single total would let one changed lamp hide another that was left
    // as in the strip.
    for (std::size_t a = 0; a < c.areas.size(); ++a) EXPECT_GT(inside[a], 0) << Describe(c.areas[a]);
  }
}

TEST_F(PanelBitmapsTest, RangeButtonsFillTheirAreasMinusLeftAndPlusRight) {
  const PanelBitmap& bitmap = Bitmap(0x1200);
  const auto not_face = [](const PanelColour& colour) { return !(colour == kFace); };
  const struct {
    const char* name;
    Box area;
    bool plus;
  } cases[] = {{"minus", kRangeDownArea, false}, {"plus", kRangeUpArea, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Box> button = BoundsWithin(bitmap, c.area, not_face);
    ASSERT_TRUE(button.has_value());
    // Equality means that non-face pixels reach all four edges of the mouse area and the drawn
    // button is as large as the part that answers to a click.
    EXPECT_EQ(Describe(*button), Describe(c.area));
    // The sign is found by colour, not position: its pixels are those in the darkest colour of the
    // button, so borders and shading must be lighter than the sign.
    const PanelColour darkest = DarkestWithin(bitmap, c.area);
    const std::optional<Box> sign =
        BoundsWithin(bitmap, c.area, [&](const PanelColour& colour) { return colour == darkest; });
    ASSERT_TRUE(sign.has_value());
    if (c.plus) {
      // The plus is told by its bounds being square, the minus below by being at least three times
      // as wide as high: 9 by 3 would pass, 8 by 3 would not.
      EXPECT_EQ(sign->width, sign->height);
    } else {
      EXPECT_GE(sign->width, 3 * sign->height);
    }
  }
  // The column between the two buttons is face, so they read as two.
  EXPECT_FALSE(BoundsWithin(bitmap, {16, 0, 1, 17}, not_face).has_value());
}

TEST_F(PanelBitmapsTest, PageKeysFillTheirAreasWithArrowsPointingTheirWay) {
  const PanelBitmap& bitmap = Bitmap(0x1600);
  const struct {
    const char* name;
    Box area;
    bool up;
  } cases[] = {{"page up", kPageUpArea, true}, {"page down", kPageDownArea, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Box> key =
        BoundsWithin(bitmap, c.area, [](const PanelColour& colour) { return !(colour == kFace); });
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(Describe(*key), Describe(c.area));
    // The arrow's rows widen from its point to its base.
    const PanelColour darkest = DarkestWithin(bitmap, c.area);
    // One entry for each row that has arrow pixels, from top to bottom; rows without any are left
    // out.
    std::vector<int> widths;
    for (int y = c.area.y; y < c.area.y + c.area.height; ++y) {
      const int width = CountInBox(bitmap, {c.area.x, y, c.area.width, 1}, darkest);
      if (width > 0) widths.push_back(width);
    }
    // A downward arrow starts at its base, so reading it from the bottom, 5, 3, 1 as 1, 3, 5, lets
    // one check serve both keys.
    if (!c.up) std::reverse(widths.begin(), widths.end());
    // With fewer than two rows the loop below would compare nothing and pass.
    ASSERT_GE(widths.size(), 3u);
    // Strictly wider from row to row: two rows of equal width, such as an arrow's shaft would
    // have, fail.
    for (std::size_t row = 1; row < widths.size(); ++row) EXPECT_GT(widths[row], widths[row - 1]) << row;
  }
}

TEST_F(PanelBitmapsTest, TheBoardAndTheFollowSquareAreBlack) {
  for (std::uint32_t id : {0x1400u, 0x1500u, 0x1700u}) {
    SCOPED_TRACE(Hex(id));
    const PanelBitmap& bitmap = Bitmap(id);
    // For an empty bitmap the count and the area would both be 0 and the comparison below would
    // pass.
    ASSERT_GT(bitmap.width, 0);
    EXPECT_EQ(CountInBox(bitmap, {0, 0, bitmap.width, bitmap.height}, kBlack), bitmap.width * bitmap.height);
  }
}

TEST_F(PanelBitmapsTest, ModeTitlesArePinkOnBlack) {
  for (std::uint32_t id : {0x1501u, 0x1502u, 0x1503u, 0x1504u}) {
    SCOPED_TRACE(Hex(id));
    const PanelBitmap& bitmap = Bitmap(id);
    const Box whole = {0, 0, bitmap.width, bitmap.height};
    const int pink = CountInBox(bitmap, whole, kPink);
    EXPECT_GT(pink, 0);
    // The two counts must cover the whole picture, 96 * 20 = 1920 pixels, so no third colour, such
    // as a blended edge, may appear.
    EXPECT_EQ(pink + CountInBox(bitmap, whole, kBlack), bitmap.width * bitmap.height);
  }
}

// The places where a text stands whole in one colour: every pixel of its glyphs in the
// colour, and no other pixel of its glyph box, nor of a margin around it, in that
// colour, so no stroke is lost or stuck to a neighbour. The margin is wider than the
// spacing of glyphs within a word, so a found word is not part of a longer one.
std::vector<Box> FindText(const PanelBitmap& bitmap, const std::string& text, const PanelColour& colour) {
  const int width = bitmaps::TextWidth(text);
  // The mask holds the text as it should look, true where a glyph has a set pixel. It is as wide
  // as TextWidth says, so that function must advance by the same widths and spacing as the loop
  // below, or the writes would leave the mask.
  std::vector<std::vector<bool>> mask(bitmaps::kGlyphRows,
                                      std::vector<bool>(static_cast<std::size_t>(width), false));
  int column = 0;
  for (char character : text) {
    const bitmaps::Glyph* glyph = bitmaps::FindGlyph(character);
    // A text with a character that the font lacks matches nowhere.
    if (!glyph) return {};
    for (int row = 0; row < bitmaps::kGlyphRows; ++row) {
      for (int x = 0; x < bitmaps::GlyphWidth(*glyph); ++x) {
        if (bitmaps::GlyphPixel(*glyph, x, row))
          mask[static_cast<std::size_t>(row)][static_cast<std::size_t>(column + x)] = true;
      }
    }
    // Spacing columns stay false in the mask, so the search requires them to be free of the text's
    // colour.
    column += bitmaps::GlyphWidth(*glyph) + bitmaps::kGlyphSpacing;
  }
  constexpr int kSideMargin = bitmaps::kGlyphSpacing + 1;
  std::vector<Box> found;
  // The glyph box must fit inside the bitmap whole; the margin around it need not.
  for (int top = 0; top + bitmaps::kGlyphRows <= bitmap.height; ++top) {
    for (int left = 0; left + width <= bitmap.width; ++left) {
      bool matches = true;
      // From one row above the glyph box to one row below it. The first pixel that disagrees
      // clears matches, which ends both loops.
      for (int y = top - 1; matches && y <= top + bitmaps::kGlyphRows; ++y) {
        for (int x = left - kSideMargin; matches && x < left + width + kSideMargin; ++x) {
          // Margin pixels beyond the bitmap's edge count as free, so a text may stand right
          // against it.
          if (x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height) continue;
          const bool in_glyph_box =
              x >= left && x < left + width && y >= top && y < top + bitmaps::kGlyphRows;
          // The test for the glyph box comes first, as it keeps margin pixels from indexing the
          // mask out of range.
          const bool set =
              in_glyph_box && mask[static_cast<std::size_t>(y - top)][static_cast<std::size_t>(x - left)];
          // A pixel agrees when having the colour and being set in the mask are both true or both
          // false. Other colours are not told apart, so the background may vary.
          matches = (bitmap.ColourAt(x, y) == colour) == set;
        }
      }
      if (matches) found.push_back({left, top, width, bitmaps::kGlyphRows});
    }
  }
  return found;
}

TEST_F(PanelBitmapsTest, LabelsStandWholeBesideTheirLamps) {
  constexpr PanelColour kLettering = {33, 33, 33};
  // The label boxes take up the room right of the lamps: 13 + 54 is the 67 of the power strip, 14
  // + 68 reaches the in-flight area at 82, and 96 + 64 is the full 160.
  const Box beside_power = {13, 0, 54, 13};
  const Box beside_arrival = {14, 0, 68, 14};
  const Box beside_departure = {14, 20, 68, 14};
  const Box beside_in_flight = {96, 0, 64, 14};
  const Box beside_on_ground = {96, 20, 64, 14};
  const Box beside_range = {33, 0, 67, 17};
  const Box beside_follow = {33, 0, 87, 17};
  const Box title = {0, 0, 96, 20};
  struct Case {
    std::uint32_t id;
    const char* text;
    PanelColour colour;
    std::optional<Box> within;  // none: the text is not there
  };
  // "COM" must appear on 0x1303, inside the lamp itself, and be absent from the other three follow
  // pictures.
  std::vector<Case> cases = {
      {0x1000, "POWER", kLettering, beside_power},
      {0x1001, "POWER", kLettering, beside_power},
      {0x1200, "Scan range", kLettering, beside_range},
      {0x1303, "COM", kLettering, kFollowArea},
      {0x1300, "COM", kLettering, std::nullopt},
      {0x1301, "COM", kLettering, std::nullopt},
      {0x1302, "COM", kLettering, std::nullopt},
      {0x1501, "Arrival", kPink, title},
      {0x1502, "Departure", kPink, title},
      {0x1503, "In flight", kPink, title},
      {0x1504, "On ground", kPink, title},
  };
  // The same four labels are expected on the strip and on the lit pictures, since a lit picture
  // covers the whole gauge and has to bring its own lettering.
  for (std::uint32_t id = 0x1100; id <= 0x1104; ++id) {
    cases.push_back({id, "Arrival", kLettering, beside_arrival});
    cases.push_back({id, "Departure", kLettering, beside_departure});
    cases.push_back({id, "In flight", kLettering, beside_in_flight});
    cases.push_back({id, "On ground", kLettering, beside_on_ground});
  }
  for (std::uint32_t id = 0x1300; id <= 0x1303; ++id)
    cases.push_back({id, "Follow aircraft", kLettering, beside_follow});
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.id) + " \"" + c.text + "\"");
    const std::vector<Box> found = FindText(Bitmap(c.id), c.text, c.colour);
    if (!c.within) {
      EXPECT_TRUE(found.empty());
      continue;
    }
    // Exactly one, searched over the whole bitmap: a second copy elsewhere fails too. Stopping
    // here also keeps front() from being called on an empty list.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(bitmaps::BoxContains(*c.within, found.front())) << Describe(found.front());
  }
}

TEST(PixelFont, EveryGlyphIsARectangleOfSetAndClearPixels) {
  // Counts the characters that have a glyph; the total below is 68, so adding or dropping a glyph
  // means changing it there.
  int glyphs = 0;
  // The printable ASCII codes, 32 for the blank to 126 for the tilde.
  for (int code = 32; code < 127; ++code) {
    const char character = static_cast<char>(code);
    const bitmaps::Glyph* glyph = bitmaps::FindGlyph(character);
    if (!glyph) continue;
    ++glyphs;
    SCOPED_TRACE(std::string("'") + character + "'");
    // The first row sets the width for the others. A null first row counts as width 0 and fails
    // the next check.
    const std::size_t width = std::string(glyph->rows[0] ? glyph->rows[0] : "").size();
    EXPECT_GT(width, 0u);
    for (int row = 0; row < bitmaps::kGlyphRows; ++row) {
      // Later rows may be null and are skipped; those present must be as wide as the first and
      // consist of '#' and '.' alone.
      if (!glyph->rows[row]) continue;
      const std::string bits = glyph->rows[row];
      EXPECT_EQ(bits.size(), width) << "row " << row;
      EXPECT_EQ(bits.find_first_not_of("#."), std::string::npos) << "row " << row;
    }
  }
  // Letters, digits and the few signs of the panel's words.
  EXPECT_EQ(glyphs, 26 + 26 + 10 + 6);
}

}  // namespace
}  // namespace gantrel
