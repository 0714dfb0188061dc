// The board screen gauge Gantrel: a black 435 x 207 screen with fourteen text lines,
// the mode title picture, and the areas of the title line, the ten board lines and the
// ten arrows at their ends.
#include "board/board_work.h"
#include "display/board_text.h"
#include "gauges/controls.h"
#include "gauges/gauge_parts.h"
#include "gauges/gauge_set.h"
#include "gauges/lamps.h"
#include "host/host_services.h"

namespace gantrel {
namespace {

// Describes the board screen to the host as constant data that the host walks to draw it and to
// pass on clicks. The gauge header leads to a single root image, whose overlay list holds the
// texts and the mode title, each with a callback that supplies its content. The clock's callback
// collects finished board work before the later overlays are filled, so its place at the head of
// that list matters. Clicks take a separate path, through the mouse table to handlers that change
// the board state the callbacks show.
constexpr std::uint32_t kScreenWidth = 435;

// These limits size the buffers and also fill each element's characters field, so changing one
// here keeps the two in step.
constexpr std::uint32_t kClockCharacters = 19;
constexpr std::uint32_t kRangePageCharacters = 13;
constexpr std::uint32_t kTitleCharacters = 43;
constexpr std::uint32_t kLineCharacters = 62;

// Colours are stored blue, green, red from the high byte down: 0x00FFFFC0 is blue FF, green FF,
// red C0, hence light cyan.
constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr std::uint32_t kYellow = 0x0000FFFF;
constexpr std::uint32_t kLightCyan = 0x00FFFFC0;
constexpr std::uint32_t kBlack = 0x00000000;
constexpr std::uint32_t kHighlightGrey = 0x005C5C5C;
constexpr std::uint32_t kBoldWeight = 700;
constexpr std::uint32_t kDefaultCharSet = 1;
// 0x20 is the single-line flag, and left alignment adds no bit; 0x22 is the same flag plus 0x2 for
// right alignment.
constexpr std::uint32_t kDrawLeftSingleLine = 0x20;
constexpr std::uint32_t kDrawRightSingleLine = 0x22;
constexpr char kGlassFont[] = "Glass Gauge";
constexpr char kCourierFont[] = "COURIER NEW";

// The ten board lines, 15 pixels apart from y = 59.
constexpr std::int32_t kFirstLineTop = 59;
constexpr std::int32_t kLineHeight = 15;
constexpr std::int32_t LineTop(std::int32_t line) { return kFirstLineTop + kLineHeight * line; }

// A line area stops 30 pixels short of the screen's right edge, and the arrow area
// covers only the last 15, where the "->" stands; a click in between hits neither.
constexpr std::int32_t kLineAreaWidth = 405;
constexpr std::int32_t kArrowAreaX = 420;
constexpr std::int32_t kArrowAreaSize = 15;

// Picture 0 is for power off and 1 to 4 are for the modes, matching the range ModeTitleValue
// returns.
constexpr std::uint32_t kModeTitlePictures = 5;
constexpr PixelPoint kModeTitlePosition = {170, 0};

// Each element's text buffer: its characters and the terminator.
char g_clock_text[kClockCharacters + 1];
char g_range_page_text[kRangePageCharacters + 1];
char g_title_text[kTitleCharacters + 1];
char g_header_text[kLineCharacters + 1];
char g_line_text[LINES_PER_PAGE][kLineCharacters + 1];

// The braces fill TextElement by position, so the order must follow the struct. The buffer needs
// room for characters + 1 bytes, and nothing here checks that the two arguments belong together.
constexpr TextElement Text(PixelPoint position, PixelSize size, std::uint32_t characters,
                           std::uint32_t fore_colour, const char* font, std::uint32_t draw_text_flags,
                           TextValueCallback callback, char* buffer) {
  return {{ElementText, kNoBitmap, position, &g_gantrel_gauge, nullptr, nullptr, kTextImageFlags, 0},
          size,
          characters,
          {kSourceVariableNone, kSourceVariableNone, kSourceVariableNone},
          fore_colour,
          kBlack,
          kHighlightGrey,
          font,
          kBoldWeight,
          kDefaultCharSet,
          draw_text_flags,
          callback,
          buffer,
          0.0};
}

// The line number picks both the position and the buffer, but the callback is passed separately
// and must be the one for the same line.
constexpr TextElement LineText(std::int32_t line, TextValueCallback callback) {
  return Text({0, LineTop(line)}, {static_cast<std::int32_t>(kScreenWidth), kLineHeight}, kLineCharacters,
              kYellow, kGlassFont, kDrawLeftSingleLine, callback, g_line_text[line]);
}

// Uses the wrapper rather than UpdateClockText itself, because this element is the one that brings
// in finished work for the whole redraw.
constinit TextElement g_clock = Text({0, 2}, {140, 16}, kClockCharacters, kWhite, kGlassFont,
                                     kDrawRightSingleLine, UpdateClockTextAfterWork, g_clock_text);
constinit TextElement g_range_page = Text({325, 2}, {100, 16}, kRangePageCharacters, kWhite, kGlassFont,
                                          kDrawLeftSingleLine, UpdateRangePageText, g_range_page_text);
// The title's click area in g_screen_mouse repeats this corner and height, (2, 23) and 16, as
// plain numbers; move both together.
constinit TextElement g_title = Text({2, 23}, {435, 16}, kTitleCharacters, kYellow, kCourierFont,
                                     kDrawLeftSingleLine, UpdateTitleText, g_title_text);
constinit TextElement g_header = Text({0, 42}, {435, 15}, kLineCharacters, kLightCyan, kGlassFont,
                                      kDrawLeftSingleLine, UpdateHeaderText, g_header_text);
constinit TextElement g_lines[LINES_PER_PAGE] = {
    LineText(0, UpdateLine0Text), LineText(1, UpdateLine1Text), LineText(2, UpdateLine2Text),
    LineText(3, UpdateLine3Text), LineText(4, UpdateLine4Text), LineText(5, UpdateLine5Text),
    LineText(6, UpdateLine6Text), LineText(7, UpdateLine7Text), LineText(8, UpdateLine8Text),
    LineText(9, UpdateLine9Text),
};

// The callback's value is added to the first bitmap id, so mode 3 shows picture 0x1503.
constinit IconElement g_mode_title = Icon(kBitmapModeTitle, kModeTitlePictures, kModeTitlePosition,
                                          kModeTitleImageFlags, &g_gantrel_gauge, ModeTitleValue);

// The texts first, then the mode title over them.
constinit ElementHeader* g_screen_overlays[] = {
    &g_clock.header,    &g_range_page.header, &g_title.header,      &g_header.header,
    &g_lines[0].header, &g_lines[1].header,   &g_lines[2].header,   &g_lines[3].header,
    &g_lines[4].header, &g_lines[5].header,   &g_lines[6].header,   &g_lines[7].header,
    &g_lines[8].header, &g_lines[9].header,   &g_mode_title.header, nullptr,
};
constinit StaticImageElement g_screen_root =
    RootImage(kBitmapBoardScreen, &g_gantrel_gauge, g_screen_overlays);
constinit ElementHeader* g_screen_elements[] = {&g_screen_root.header, nullptr};

constexpr MouseRecord LineArea(std::int32_t line) {
  return ClickArea(0, LineTop(line), kLineAreaWidth, kLineHeight, kCursorHand, kLineAreaHandlers[line]);
}

// The area is as high as a line, so neighbouring arrows touch without overlapping: arrow 3 ends at
// y 118 and arrow 4 starts at 119.
constexpr MouseRecord ArrowArea(std::int32_t line) {
  return ClickArea(kArrowAreaX, LineTop(line), kArrowAreaSize, kArrowAreaSize, kCursorHand,
                   kArrowAreaHandlers[line]);
}

// The ten line areas come before the ten arrows.
constinit MouseRecord g_screen_mouse[] = {
    ParentArea(),  ClickArea(2, 23, 405, 16, kCursorHand, OnTitleLine),
    LineArea(0),   LineArea(1),
    LineArea(2),   LineArea(3),
    LineArea(4),   LineArea(5),
    LineArea(6),   LineArea(7),
    LineArea(8),   LineArea(9),
    ArrowArea(0),  ArrowArea(1),
    ArrowArea(2),  ArrowArea(3),
    ArrowArea(4),  ArrowArea(5),
    ArrowArea(6),  ArrowArea(7),
    ArrowArea(8),  ArrowArea(9),
    EndOfParent(), EndOfList(),
};

}  // namespace

// Passing on UpdateClockText's result keeps the text callback's contract of returning the
// element's value.
double GANTREL_STDCALL UpdateClockTextAfterWork(TextElement* element) {
  CollectBoardWork();
  return UpdateClockText(element);
}

// Takes both a mouse table and a callback; the callback receives the service codes, such as
// start-up and shut-down, apart from drawing and clicks.
constinit GaugeHeader g_gantrel_gauge =
    Gauge("Gantrel", g_screen_elements, kScreenWidth, g_screen_mouse, BoardGaugeCallback);

}  // namespace gantrel
