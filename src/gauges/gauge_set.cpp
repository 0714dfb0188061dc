// The control strips (power, board mode, range, follow, page keys) and the follow
// gauge: headers, elements and mouse tables. The board screen is in board_gauge.cpp.
#include "gauges/gauge_set.h"

#include "follow/follow.h"
#include "gauges/controls.h"
#include "gauges/gauge_parts.h"
#include "gauges/lamps.h"

namespace gantrel {
namespace {

// Defines the remaining six gauges as constant data, built with the shared helpers in
// gauge_parts.h. Each has a root image and a null-terminated overlay list; where there is a lamp,
// its icon asks a callback in lamps.cpp which picture to show. Five strips send clicks through
// mouse tables to the handlers in controls.h, which change the board state the lamps then read.
// The follow function gauge has no clicks and works through its gauge callback instead.
constexpr std::uint32_t kPowerButtonWidth = 67;
constexpr std::uint32_t kBoardButtonsWidth = 160;
constexpr std::uint32_t kRangeButtonsWidth = 100;
constexpr std::uint32_t kFollowButtonWidth = 120;
constexpr std::uint32_t kUpDownButtonsWidth = 16;
constexpr std::uint32_t kFollowFunctionWidth = 16;

// Each count is one more than the highest value its lamp callback returns: 1 for power, 4 for mode
// and 3 for follow. A new lamp state needs a further picture and a higher count here.
constexpr std::uint32_t kPowerLampPictures = 2;
constexpr std::uint32_t kModeLampPictures = 5;
constexpr std::uint32_t kFollowLampPictures = 4;

// The lamp areas of the board mode strip: arrivals and departures on the left, en
// route and parked on the right, each around its lamp.
constexpr std::int32_t kModeButtonSize = 14;
// With 14-pixel buttons, the upper row covers y 0 to 13 and the lower row y 20 to 33; a click
// between the rows hits neither.
constexpr std::int32_t kModeButtonRightX = 82;
constexpr std::int32_t kModeButtonLowerY = 20;

// The icon's first picture is the same bitmap as the root's background, so the off state looks
// like the bare strip, and power on shows 0x1001 over it.
constinit IconElement g_power_lamp = Icon(kBitmapPowerButton, kPowerLampPictures, {0, 0}, kLampImageFlags,
                                          &g_power_button_gauge, PowerLampValue);
// The closing null ends the list, as it carries no count; a new overlay goes before it.
constinit ElementHeader* g_power_overlays[] = {&g_power_lamp.header, nullptr};
constinit StaticImageElement g_power_root =
    RootImage(kBitmapPowerButton, &g_power_button_gauge, g_power_overlays);
constinit ElementHeader* g_power_elements[] = {&g_power_root.header, nullptr};
// Only the 13 x 13 corner at the left of the 67-pixel strip reacts. This handler also works with
// the power off, since it is what turns the power on.
constinit MouseRecord g_power_mouse[] = {
    ParentArea(),
    ClickArea(0, 0, 13, 13, kCursorHand, OnPowerButton),
    EndOfParent(),
    EndOfList(),
};

// One icon shows all four lamps at once: the picture is chosen by mode, so mode 2 shows 0x1102 and
// power off shows 0x1100.
constinit IconElement g_mode_lamps = Icon(kBitmapBoardButtons, kModeLampPictures, {0, 0}, kLampImageFlags,
                                          &g_board_buttons_gauge, ModeLampValue);
constinit ElementHeader* g_mode_overlays[] = {&g_mode_lamps.header, nullptr};
constinit StaticImageElement g_mode_root =
    RootImage(kBitmapBoardButtons, &g_board_buttons_gauge, g_mode_overlays);
constinit ElementHeader* g_mode_elements[] = {&g_mode_root.header, nullptr};
// Each area names its mode through the template argument, so its position must match the lamp
// drawn there: arrivals above departures, en route above parked.
constinit MouseRecord g_mode_mouse[] = {
    ParentArea(),
    ClickArea(0, 0, kModeButtonSize, kModeButtonSize, kCursorHand, OnModeButton<ModeArrivals>),
    ClickArea(0, kModeButtonLowerY, kModeButtonSize, kModeButtonSize, kCursorHand,
              OnModeButton<ModeDepartures>),
    ClickArea(kModeButtonRightX, 0, kModeButtonSize, kModeButtonSize, kCursorHand, OnModeButton<ModeEnRoute>),
    ClickArea(kModeButtonRightX, kModeButtonLowerY, kModeButtonSize, kModeButtonSize, kCursorHand,
              OnModeButton<ModeParked>),
    EndOfParent(),
    EndOfList(),
};

// This strip has no lamp, but its root still gets a list, holding just the terminator, so a walk
// over the overlays ends at once.
constinit ElementHeader* g_range_overlays[] = {nullptr};
constinit StaticImageElement g_range_root =
    RootImage(kBitmapRangeButtons, &g_range_buttons_gauge, g_range_overlays);
constinit ElementHeader* g_range_elements[] = {&g_range_root.header, nullptr};
// The minus button is drawn left of the plus button.
constinit MouseRecord g_range_mouse[] = {
    ParentArea(),
    ClickArea(17, 0, 16, 17, kCursorUpArrow, OnRangeUp),
    ClickArea(0, 0, 16, 17, kCursorDownArrow, OnRangeDown),
    EndOfParent(),
    EndOfList(),
};

// The follow states 0 to 3 select 0x1300 to 0x1303, the first again being the background bitmap.
constinit IconElement g_follow_lamp = Icon(kBitmapFollowButton, kFollowLampPictures, {0, 0}, kLampImageFlags,
                                           &g_follow_button_gauge, FollowLampValue);
constinit ElementHeader* g_follow_overlays[] = {&g_follow_lamp.header, nullptr};
constinit StaticImageElement g_follow_root =
    RootImage(kBitmapFollowButton, &g_follow_button_gauge, g_follow_overlays);
constinit ElementHeader* g_follow_elements[] = {&g_follow_root.header, nullptr};
// One area serves the whole cycle of follow states; the handler works out the next step from the
// board state, not from where the click fell.
constinit MouseRecord g_follow_mouse[] = {
    ParentArea(),
    ClickArea(0, 0, 33, 17, kCursorHand, OnFollowButton),
    EndOfParent(),
    EndOfList(),
};

constinit ElementHeader* g_page_overlays[] = {nullptr};
constinit StaticImageElement g_page_root =
    RootImage(kBitmapUpDownButtons, &g_up_down_buttons_gauge, g_page_overlays);
constinit ElementHeader* g_page_elements[] = {&g_page_root.header, nullptr};
// Page up covers y 0 to 24 and page down y 25 to 50, so the two areas meet without a gap or an
// overlap.
constinit MouseRecord g_page_mouse[] = {
    ParentArea(),
    ClickArea(0, 0, 16, 25, kCursorHand, OnPageUp),
    ClickArea(0, 25, 16, 26, kCursorHand, OnPageDown),
    EndOfParent(),
    EndOfList(),
};

// Neither a lamp nor a mouse table belongs to this gauge; its elements consist of the background
// alone.
constinit ElementHeader* g_follow_function_overlays[] = {nullptr};
constinit StaticImageElement g_follow_function_root =
    RootImage(kBitmapFollowFunction, &g_follow_function_gauge, g_follow_function_overlays);
constinit ElementHeader* g_follow_function_elements[] = {&g_follow_function_root.header, nullptr};

}  // namespace

// The headers stand outside the unnamed namespace because gauge_set.h declares them extern, while
// the parts they point to stay private here. The strips pass a null gauge callback, as their lamps
// and clicks have callbacks of their own.
constinit GaugeHeader g_power_button_gauge =
    Gauge("PowerButton", g_power_elements, kPowerButtonWidth, g_power_mouse, nullptr);
constinit GaugeHeader g_board_buttons_gauge =
    Gauge("BoardButtons", g_mode_elements, kBoardButtonsWidth, g_mode_mouse, nullptr);
constinit GaugeHeader g_range_buttons_gauge =
    Gauge("RangeButtons", g_range_elements, kRangeButtonsWidth, g_range_mouse, nullptr);
constinit GaugeHeader g_follow_button_gauge =
    Gauge("FollowButton", g_follow_elements, kFollowButtonWidth, g_follow_mouse, nullptr);
constinit GaugeHeader g_up_down_buttons_gauge =
    Gauge("UpDownButtons", g_page_elements, kUpDownButtonsWidth, g_page_mouse, nullptr);
// The null mouse table means no clicks, and FollowGaugeCallback is how the host reaches follow
// mode, once per drawn frame.
constinit GaugeHeader g_follow_function_gauge =
    Gauge("FollowFunction", g_follow_function_elements, kFollowFunctionWidth, nullptr, FollowGaugeCallback);

}  // namespace gantrel
