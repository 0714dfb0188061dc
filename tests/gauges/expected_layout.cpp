// The layout the seven gauges must have, written as the transcript DescribeGauge makes.
#include <cstdio>
#include <string>
#include <vector>

#include "tests/gauges/gauge_layout.h"

namespace gantrel::testing {
namespace {

// Builds the expected transcript as a list of strings, one for each line, in which both the text
// and the order count. Small helpers format one kind of line each and keep the values that do not
// vary in their format strings, so a change there affects every gauge using the helper.
// ExpectedLayout puts the lines together gauge by gauge: heading, routines, root picture, then
// icons and texts, and last the mouse table. The helpers write into fixed buffers with snprintf,
// which would cut a line that outgrew them.
std::string GaugeLine(const char* name, int width, const char* callback) {
  char line[256];
  std::snprintf(
      line, sizeof line,
      "gauge %s: version 800, width %d, height 0, callback {%s}, user data 0, flags 0, parameters null, "
      "adjust (0, 0), position (0, 0)",
      name, width, callback);
  return line;
}

// Adjacent literals join into one, so the space that ends the first part separates {GaugeDraw}
// from {GaugeKill}.
const char kRoutines[] =
    "  routines {GaugeQuery} {GaugeInstall} {GaugeInitialize} {GaugeUpdate} {GaugeGenerate} {GaugeDraw} "
    "{GaugeKill}";

std::string Root(int bitmap, const char* gauge) {
  char line[256];
  std::snprintf(line, sizeof line,
                "  static 0x%X at (0, 0), gauge %s, flags 0x10, special 0, failure null, children list",
                bitmap, gauge);
  return line;
}

// Indented by four spaces, two more than the root line, because an icon is one of the root's
// children.
std::string IconLine(int first_bitmap, int pictures, int x, int y, const char* gauge, int flags,
                     const char* value) {
  char line[320];
  std::snprintf(
      line, sizeof line,
      "    icon 0x%X x%d at (%d, %d), gauge %s, flags 0x%X, special 0, failure null, children null, "
      "source 0, switching 3, scroll (0, 0), value {%s}",
      first_bitmap, pictures, x, y, gauge, flags, value);
  return line;
}

// The gauge name is part of the format because the Gantrel gauge is the one that has texts here.
// The colour is padded to eight hex digits, so kYellow appears as 0x0000FFFF.
std::string TextLine(int x, int y, int width, int height, int characters, unsigned fore, const char* font,
                     unsigned draw, const char* callback) {
  char line[512];
  std::snprintf(line, sizeof line,
                "    text -1 at (%d, %d), gauge Gantrel, flags 0x7, special 0, failure null, children null, "
                "size %dx%d, %d characters, fore 0x%08X, back 0x00000000, highlight 0x005C5C5C, font \"%s\", "
                "weight 700, charset 1, draw 0x%X, sources 0 0 0, buffer set, value 0, callback {%s}",
                x, y, width, height, characters, fore, font, draw, callback);
  return line;
}

// A mouse table starts with this line, and its areas follow before the two end lines below. The
// cursor is -1 here but 0 in the end lines.
const char kParent[] = "  mouse parent (0, 0, 0, 0) cursor -1, help 0, flags 0x0, event 0, {none}";
const char kEndOfParent[] = "  mouse end of parent (0, 0, 0, 0) cursor 0, help 0, flags 0x0, event 0, {none}";
const char kEndOfList[] = "  mouse end of list (0, 0, 0, 0) cursor 0, help 0, flags 0x0, event 0, {none}";

// The handler is a std::string so that callers can append an index, as in "OnLineArea 3".
std::string Area(int x, int y, int width, int height, int cursor, const std::string& handler) {
  char line[256];
  std::snprintf(line, sizeof line,
                "  mouse child (%d, %d, %d, %d) cursor %d, help 0, flags 0x20000000, event 0, {%s}", x, y,
                width, height, cursor, handler.c_str());
  return line;
}

constexpr int kHand = 5;
constexpr int kUpArrow = 1;
constexpr int kDownArrow = 2;
// Colours are in the order blue, green, red from the high byte down, so 0x0000FFFF is green plus
// red, which makes yellow.
constexpr unsigned kWhite = 0x00FFFFFF;
constexpr unsigned kYellow = 0x0000FFFF;
constexpr unsigned kLightCyan = 0x00FFFFC0;

}  // namespace

std::vector<std::string> ExpectedLayout() {
  // The root bitmaps go up by 0x100 from gauge to gauge, except that 0x1500 belongs to an icon
  // inside Gantrel, so UpDownButtons continues at 0x1600.
  std::vector<std::string> lines = {
      GaugeLine("PowerButton", 67, "none"),
      kRoutines,
      Root(0x1000, "PowerButton"),
      IconLine(0x1000, 2, 0, 0, "PowerButton", 0x2, "PowerLampValue"),
      kParent,
      Area(0, 0, 13, 13, kHand, "OnPowerButton"),
      kEndOfParent,
      kEndOfList,

      GaugeLine("BoardButtons", 160, "none"),
      kRoutines,
      Root(0x1100, "BoardButtons"),
      IconLine(0x1100, 5, 0, 0, "BoardButtons", 0x2, "ModeLampValue"),
      kParent,
      Area(0, 0, 14, 14, kHand, "OnModeButton 1"),
      Area(0, 20, 14, 14, kHand, "OnModeButton 2"),
      Area(82, 0, 14, 14, kHand, "OnModeButton 3"),
      Area(82, 20, 14, 14, kHand, "OnModeButton 4"),
      kEndOfParent,
      kEndOfList,

      GaugeLine("RangeButtons", 100, "none"),
      kRoutines,
      Root(0x1200, "RangeButtons"),
      kParent,
      Area(17, 0, 16, 17, kUpArrow, "OnRangeUp"),
      Area(0, 0, 16, 17, kDownArrow, "OnRangeDown"),
      kEndOfParent,
      kEndOfList,

      GaugeLine("FollowButton", 120, "none"),
      kRoutines,
      Root(0x1300, "FollowButton"),
      IconLine(0x1300, 4, 0, 0, "FollowButton", 0x2, "FollowLampValue"),
      kParent,
      Area(0, 0, 33, 17, kHand, "OnFollowButton"),
      kEndOfParent,
      kEndOfList,

      GaugeLine("Gantrel", 435, "BoardGaugeCallback"),
      kRoutines,
      Root(0x1400, "Gantrel"),
      TextLine(0, 2, 140, 16, 19, kWhite, "Glass Gauge", 0x22, "UpdateClockTextAfterWork"),
      TextLine(325, 2, 100, 16, 13, kWhite, "Glass Gauge", 0x20, "UpdateRangePageText"),
      TextLine(2, 23, 435, 16, 43, kYellow, "COURIER NEW", 0x20, "UpdateTitleText"),
      TextLine(0, 42, 435, 15, 62, kLightCyan, "Glass Gauge", 0x20, "UpdateHeaderText"),
  };
  // The tops are 15 apart, the height of a line, so the lines touch without overlapping. The
  // texts, line areas and arrow areas all use this table, which keeps each click area level with
  // its text.
  const int line_tops[] = {59, 74, 89, 104, 119, 134, 149, 164, 179, 194};
  for (int k = 0; k < 10; ++k) {
    const std::string callback = "UpdateLineText " + std::to_string(k);
    lines.push_back(TextLine(0, line_tops[k], 435, 15, 62, kYellow, "Glass Gauge", 0x20, callback.c_str()));
  }
  // This icon comes after the fourteen texts in the list of children, and its flags are 0x6 where
  // the lamps have 0x2.
  lines.push_back(IconLine(0x1500, 5, 170, 0, "Gantrel", 0x6, "ModeTitleValue"));
  lines.push_back(kParent);
  lines.push_back(Area(2, 23, 405, 16, kHand, "OnTitleLine"));
  // Two loops and not one, because all ten line areas come before the first arrow area. A line
  // area ends at x 405 and an arrow starts at 420, so the two never overlap, though the text spans
  // the full 435.
  for (int k = 0; k < 10; ++k)
    lines.push_back(Area(0, line_tops[k], 405, 15, kHand, "OnLineArea " + std::to_string(k)));
  for (int k = 0; k < 10; ++k) {
    lines.push_back(Area(420, line_tops[k], 15, 15, kHand, "OnArrowArea " + std::to_string(k)));
  }
  lines.push_back(kEndOfParent);
  lines.push_back(kEndOfList);

  // The page areas adjoin: the upper one covers y 0 to 24 and the lower one starts at 25.
  // FollowFunction has nothing to click, so a single line takes the place of the parent, area and
  // end lines.
  const std::vector<std::string> rest = {
      GaugeLine("UpDownButtons", 16, "none"),
      kRoutines,
      Root(0x1600, "UpDownButtons"),
      kParent,
      Area(0, 0, 16, 25, kHand, "OnPageUp"),
      Area(0, 25, 16, 26, kHand, "OnPageDown"),
      kEndOfParent,
      kEndOfList,

      GaugeLine("FollowFunction", 16, "FollowGaugeCallback"),
      kRoutines,
      Root(0x1700, "FollowFunction"),
      "  no mouse table",
  };
  lines.insert(lines.end(), rest.begin(), rest.end());
  return lines;
}

}  // namespace gantrel::testing
