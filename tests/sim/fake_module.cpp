// A small gauge module for testing the stand-in simulator's host: the gauges the host
// reads by name (PowerButton, BoardButtons, Gantrel, FollowButton, FollowFunction),
// with static images, icons and texts with value callbacks, mouse tables laid out as
// the real board's, gauge callbacks, a timer set through the platform layer, key
// events and offset writes, and module init and deinit routines, the deinit stopping
// the timer as a module must. Every call the host makes into it is written to a
// journal, which tests read through the extra export FakeModuleJournalLine. Service
// code 98 to its board gauge makes it a module that leaves its timer running.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/gauge_interface.h"
#include "host/offset_link.h"
#include "host/panel_interface.h"
#include "platform/platform.h"

namespace {

using namespace gantrel;

constexpr std::uint32_t kRefreshPeriodMs = 10000;
constexpr std::int32_t kServiceShowMessageBox = 99;
constexpr std::int32_t kServiceKeepTimerAtDeinit = 98;
constexpr std::uint32_t kMessageBoxInformation = 0x40;
constexpr std::uint16_t kTuningStartBcd = 0x2345;
constexpr std::uint32_t kFollowedComBcd = 0x1810;
constexpr std::uint32_t kOffsetPowerOn = 0x830;
constexpr std::uint32_t kOffsetCom = 0x34E;

// The order is shared by kGaugeNames, the arrays in BuildGauges and the gauge list in Linkage, so
// a new gauge has to go into all of them at the same place. The last entry is the array size.
enum GaugeIndex { kPower, kModes, kBoard, kFollowButton, kFollowFunction, kFakeGaugeCount };
const char* const kGaugeNames[kFakeGaugeCount] = {"PowerButton", "BoardButtons", "Gantrel", "FollowButton",
                                                  "FollowFunction"};
// Indexed by an element's place in g_texts. The first four have their own texts in TextValue; the
// board lines start at index 4.
const char* const kTextNames[14] = {"clock", "range", "title", "header", "line0", "line1", "line2",
                                    "line3", "line4", "line5", "line6",  "line7", "line8", "line9"};

// State shared by all the callbacks. Clicks and timer ticks change it, and the icon and text
// callbacks show it, so their effect can be read from the drawn panel.
struct FakeState {
  bool power = false;
  // Holds a live timer just while power is true; the id is not cleared when the timer is stopped.
  std::uintptr_t timer = 0;
  std::uint32_t ticks = 0;
  std::uint32_t mode = 2;
  std::uint32_t follow = 0;  // 0 off, 1 follow, 2 follow and radio, 3 radio sent
  std::uint32_t board_frames = 0;
  std::uint32_t title_hits = 0;
  std::uint32_t line_hits[10] = {};
  std::uint32_t arrow_hits[10] = {};
  // Stays at -1,-1 until the first click, so the header text tells "no click yet" from a click at
  // 0,0.
  PixelPoint last_point = {-1, -1};
  std::uint32_t last_flags = 0;
  bool keep_timer_at_deinit = false;
};

FakeState g_state;
std::vector<std::string> g_journal;

// Declared apart from the definition because GCC does not take an attribute in this place on a
// definition. It has the compiler check the arguments from the second on against the format.
void Note(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Note(const char* format, ...) {
  // A longer line is cut to 255 characters and still ends in a null.
  char line[256];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  g_journal.emplace_back(line);
}

}  // namespace

extern "C" {
// The panel table pointer starts as null and no code here sets it; the host has to fill it in
// before a gauge is queried or installed.
GANTREL_EXPORT ModuleImportTable ImportTable = {{kImportPanels, nullptr}, {0, nullptr}};

GANTREL_EXPORT std::size_t FakeModuleJournalSize() { return g_journal.size(); }
// The pointer stays good until the next journal entry or a clear, so callers copy the text. An
// index past the end gives null.
GANTREL_EXPORT const char* FakeModuleJournalLine(std::size_t index) {
  return index < g_journal.size() ? g_journal[index].c_str() : nullptr;
}
GANTREL_EXPORT void FakeModuleClearJournal() { g_journal.clear(); }
}

namespace {

PanelFunctionTable* Panels() { return static_cast<PanelFunctionTable*>(ImportTable.panels.pointer); }

// Without a panel table the key event is dropped and the click still counts.
void SendKey(std::uint32_t id, std::uint32_t value) {
  if (Panels()) Panels()->SendKeyEvent(id, value);
}

// Queues one write and sends it at once, so the caller's value need not outlive the call.
void WriteOffset(std::uint32_t offset, std::uint32_t size, const void* value) {
  QueueWrite(offset, size, value, &g_link_result);
  ProcessRequests(&g_link_result);
}

// Element lists, one root image per gauge, its overlays as children.
char g_text_buffers[14][63];
// Must stay one array, since TextValue finds an element's index by its distance from the start. A
// buffer holds 63 bytes, room for the longest text of 62 characters and its null.
TextElement g_texts[14];
IconElement g_power_icon, g_mode_icon, g_title_icon, g_follow_icon;
StaticImageElement g_roots[kFakeGaugeCount];
ElementHeader* g_power_children[] = {&g_power_icon.header, nullptr};
ElementHeader* g_mode_children[] = {&g_mode_icon.header, nullptr};
ElementHeader* g_follow_children[] = {&g_follow_icon.header, nullptr};
// Fourteen texts, the title icon and the closing null, filled in by BuildGauges.
ElementHeader* g_board_children[16];
ElementHeader* g_root_lists[kFakeGaugeCount][2];
GaugeHeader g_gauges[kFakeGaugeCount];

// The routine gets no argument that says which gauge it serves, so each gauge has its own
// instantiation. The note comes before the host call, which puts it ahead of anything the host
// calls back during the query.
template <int gauge>
void GANTREL_STDCALL Query() {
  Note("%s query", kGaugeNames[gauge]);
  Panels()->ElementListQuery(&g_roots[gauge].header);
}
// The journal tells just whether the argument was null, as a printed address would differ from run
// to run.
template <int gauge>
void GANTREL_STDCALL Install(void* argument) {
  Note("%s install %s", kGaugeNames[gauge], argument ? "argument" : "null");
  Panels()->ElementListInstall(&g_roots[gauge].header, argument);
}
template <int gauge>
void GANTREL_STDCALL Initialize() {
  Note("%s initialize", kGaugeNames[gauge]);
}
template <int gauge>
void GANTREL_STDCALL Update() {
  Note("%s update", kGaugeNames[gauge]);
}
template <int gauge>
void GANTREL_STDCALL Generate(std::uint32_t phase) {
  Note("%s generate %u", kGaugeNames[gauge], phase);
}
template <int gauge>
void GANTREL_STDCALL Draw() {
  Note("%s draw", kGaugeNames[gauge]);
}
template <int gauge>
void GANTREL_STDCALL Kill() {
  Note("%s kill", kGaugeNames[gauge]);
}

// Shared by all the mouse callbacks. It keeps the point and flags for the board's header text and
// journals them, for example "PowerButton at 5,6 flags 0x00000001".
void RememberClick(const char* area, PixelPoint* point, std::uint32_t flags) {
  g_state.last_point = *point;
  g_state.last_flags = flags;
  Note("%s at %d,%d flags 0x%08X", area, point->x, point->y, flags);
}

void GANTREL_STDCALL OnTimer(WindowHandle, std::uint32_t message, std::uintptr_t id, std::uint32_t) {
  // The reads fill these in no later than ProcessRequests; zeros give the note a defined time,
  // 00:00, if nothing arrives.
  std::uint8_t hour = 0, minute = 0;
  QueueRead(0x23B, 1, &hour, &g_link_result);
  QueueRead(0x23C, 1, &minute, &g_link_result);
  ProcessRequests(&g_link_result);
  ++g_state.ticks;
  // The id is compared with the one OnPower stored, so a call for another timer shows up as
  // "other", though it counts as a tick too.
  Note("timer %s message 0x%X at %02u:%02u", id == g_state.timer ? "refresh" : "other", message, hour,
       minute);
}

std::int32_t GANTREL_STDCALL OnPower(PixelPoint* point, std::uint32_t flags) {
  RememberClick("PowerButton", point, flags);
  // Power off stops the timer before the key event goes out. With power false, ModuleDeinit will
  // not stop the same timer again.
  if (g_state.power) {
    g_state.power = false;
    PlatformKillTimer(g_state.timer);
    SendKey(kKeyPowerOff, 0);
  } else {
    const std::uint32_t zero = 0;
    // Four zero bytes go to the offset before the timer starts and the key is sent, so a log shows
    // the write ahead of the power-on key.
    WriteOffset(kOffsetPowerOn, 4, &zero);
    g_state.power = true;
    g_state.timer = PlatformSetTimer(kRefreshPeriodMs, OnTimer);
    SendKey(kKeyPowerOn, 0);
  }
  return 1;
}

// One function per mode, because the callback is not told which area was hit. The mode changes
// with the power off too, and the icons show it once power is on.
template <std::uint32_t mode>
std::int32_t GANTREL_STDCALL OnMode(PixelPoint* point, std::uint32_t flags) {
  char area[32];
  std::snprintf(area, sizeof area, "BoardButtons mode %u", mode);
  RememberClick(area, point, flags);
  g_state.mode = mode;
  return 1;
}

std::int32_t GANTREL_STDCALL OnFollow(PixelPoint* point, std::uint32_t flags) {
  RememberClick("FollowButton", point, flags);
  // Clicks step 0, 1, 2 and back to 0. State 3 is entered by FollowCallback, not by a click, and
  // the next click from there also gives 0.
  g_state.follow = g_state.follow == 0 ? 1 : g_state.follow == 1 ? 2 : 0;
  // Written on entering state 2, whether or not power is on. On a little-endian machine 0x2345
  // goes out as the bytes 45 23.
  if (g_state.follow == 2) WriteOffset(kOffsetCom, 2, &kTuningStartBcd);
  return 1;
}

std::int32_t GANTREL_STDCALL OnTitle(PixelPoint* point, std::uint32_t flags) {
  RememberClick("Gantrel title", point, flags);
  ++g_state.title_hits;
  return 1;
}

// The line number, 0 to 9, picks the counter and is fixed by the mouse table entry.
template <int line>
std::int32_t GANTREL_STDCALL OnLine(PixelPoint* point, std::uint32_t flags) {
  char area[32];
  std::snprintf(area, sizeof area, "Gantrel line %d", line);
  RememberClick(area, point, flags);
  ++g_state.line_hits[line];
  return 1;
}

template <int line>
std::int32_t GANTREL_STDCALL OnArrow(PixelPoint* point, std::uint32_t flags) {
  char area[32];
  std::snprintf(area, sizeof area, "Gantrel arrow %d", line);
  RememberClick(area, point, flags);
  ++g_state.arrow_hits[line];
  return 1;
}

double GANTREL_STDCALL PowerValue(IconElement*) {
  Note("PowerButton icon");
  return g_state.power ? 1.0 : 0.0;
}
// Picture 0 is the board switched off and 1 to 4 are the modes, which makes the five pictures
// given to MakeIcon.
double GANTREL_STDCALL ModeValue(IconElement*) {
  Note("BoardButtons icon");
  return g_state.power ? g_state.mode : 0.0;
}
// A fraction that the host must cut, not round, to the picture index.
double GANTREL_STDCALL TitleValue(IconElement*) {
  Note("Gantrel icon");
  // Mode 4 gives 4.75: cut, it is picture 4, the last of five; rounded, it would be 5, past the
  // end.
  return g_state.power ? g_state.mode + 0.75 : 0.0;
}
// States 0 to 3 match the icon's four pictures; power off looks the same as follow off.
double GANTREL_STDCALL FollowValue(IconElement*) {
  Note("FollowButton icon");
  return g_state.power ? g_state.follow : 0.0;
}

// Serves all fourteen texts: it writes into the element's own buffer and returns the element's
// value unchanged, so the text is the real result.
double GANTREL_STDCALL TextValue(TextElement* element) {
  const auto index = static_cast<std::size_t>(element - g_texts);
  Note("Gantrel text %s", kTextNames[index]);
  // The limit and its null: the clock's 19 characters give 20 bytes, and snprintf cuts what does
  // not fit.
  const std::size_t size = element->characters + 1;
  switch (index) {
    case 0:
      std::snprintf(element->text, size, "ticks %u", g_state.ticks);
      break;
    case 1:
      std::snprintf(element->text, size, "frames %u", g_state.board_frames);
      break;
    case 2:
      std::snprintf(element->text, size, "title hits %u", g_state.title_hits);
      break;
    case 3:
      std::snprintf(element->text, size, "last %d,%d flags 0x%08X", g_state.last_point.x,
                    g_state.last_point.y, g_state.last_flags);
      break;
    default: {
      const std::size_t line = index - 4;
      // Trailing blanks, which the host must keep.
      std::snprintf(element->text, size, "line %zu: %u, arrow %u    ", line, g_state.line_hits[line],
                    g_state.arrow_hits[line]);
    }
  }
  return element->value;
}

void GANTREL_STDCALL BoardCallback(GaugeHeader*, std::int32_t code, std::uint32_t extra) {
  Note("Gantrel service %d extra %u", code, extra);
  // The link is opened and closed by the board gauge alone, yet the power and follow gauges write
  // through it and the timer reads through it, so the board has to be initialised before they are
  // used.
  if (code == kServiceGaugeInitialised) OpenLink(0, &g_link_result, g_request_block, kRequestBlockSize);
  if (code == kServiceFrame) ++g_state.board_frames;
  if (code == kServiceGaugeUnloaded) CloseLink();
  if (code == kServiceShowMessageBox) PlatformMessageBox("Fake box shown", "Fake", kMessageBoxInformation);
  // Just sets the flag; ModuleDeinit acts on it.
  if (code == kServiceKeepTimerAtDeinit) g_state.keep_timer_at_deinit = true;
}

// Follow mode writes a fixed position in the encodings of the position offsets.
void GANTREL_STDCALL FollowCallback(GaugeHeader*, std::int32_t code, std::uint32_t extra) {
  Note("FollowFunction service %d extra %u", code, extra);
  // The call is journalled before this test, so frames that write nothing appear in the journal
  // too.
  if (code != kServiceFrame || !g_state.power || g_state.follow == 0) return;
  const std::int64_t latitude = 24581058237417244;    // 51.5 degrees
  // A full circle is 2 to the power 64, so -0.45 / 360 of it is -23058430092136940 after rounding.
  const std::int64_t longitude = -23058430092136940;  // -0.45 degrees
  // The fraction is 0.75 of a metre, making 25.75 metres with the whole part. For the angles a
  // circle is 2 to the power 32: the pitch, read as signed, is about -2.5 degrees, the bank about
  // 10 and the heading 270.
  const std::uint32_t fraction = 0xC0000000u, metres = 25, pitch = 0xFE38E38Fu, bank = 0x071C71C7u,
                      heading = 0xC0000000u;
  // All seven writes are queued before one ProcessRequests, so the position goes over in a single
  // exchange. The values are locals and stay alive until then.
  QueueWrite(0x560, 8, &latitude, &g_link_result);
  QueueWrite(0x568, 8, &longitude, &g_link_result);
  QueueWrite(0x570, 4, &fraction, &g_link_result);
  QueueWrite(0x574, 4, &metres, &g_link_result);
  QueueWrite(0x578, 4, &pitch, &g_link_result);
  QueueWrite(0x57C, 4, &bank, &g_link_result);
  QueueWrite(0x580, 4, &heading, &g_link_result);
  ProcessRequests(&g_link_result);
  if (g_state.follow == 2) {
    // Moving on to 3 makes the key go out once rather than on every frame; the position is still
    // written in state 3.
    g_state.follow = 3;
    SendKey(kKeyComRadioSet, kFollowedComBcd);
  }
}

MouseRecord g_power_mouse[] = {
    {MouseParent, 0, 0, 0, 0, kCursorNone, 0, 0, 0, nullptr},
    {MouseChild, 0, 0, 13, 13, kCursorHand, 0, kMouseLeftSingle, 0, OnPower},
    {MouseEndOfParent, 0, 0, 0, 0, 0, 0, 0, 0, nullptr},
    {MouseEndOfList, 0, 0, 0, 0, 0, 0, 0, 0, nullptr},
};
// Modes 1 and 2 are the upper and lower areas on the left, 3 and 4 those on the right from x = 82.
MouseRecord g_mode_mouse[] = {
    {MouseParent, 0, 0, 0, 0, kCursorNone, 0, 0, 0, nullptr},
    {MouseChild, 0, 0, 14, 14, kCursorHand, 0, kMouseLeftSingle, 0, OnMode<1>},
    {MouseChild, 0, 20, 14, 14, kCursorHand, 0, kMouseLeftSingle, 0, OnMode<2>},
    {MouseChild, 82, 0, 14, 14, kCursorHand, 0, kMouseLeftSingle, 0, OnMode<3>},
    {MouseChild, 82, 20, 14, 14, kCursorHand, 0, kMouseLeftSingle, 0, OnMode<4>},
    {MouseEndOfParent, 0, 0, 0, 0, 0, 0, 0, 0, nullptr},
    {MouseEndOfList, 0, 0, 0, 0, 0, 0, 0, 0, nullptr},
};
MouseRecord g_follow_mouse[] = {
    {MouseParent, 0, 0, 0, 0, kCursorNone, 0, 0, 0, nullptr},
    {MouseChild, 0, 0, 33, 17, kCursorHand, 0, kMouseLeftSingle, 0, OnFollow},
    {MouseEndOfParent, 0, 0, 0, 0, 0, 0, 0, 0, nullptr},
    {MouseEndOfList, 0, 0, 0, 0, 0, 0, 0, 0, nullptr},
};
// The real board's areas: the title line, ten line areas 405 wide, ten arrows from x = 420.
#define FAKE_LINE(k) \
  { MouseChild, 0, 59 + 15 * (k), 405, 15, kCursorHand, 0, kMouseLeftSingle, 0, OnLine<k> }
#define FAKE_ARROW(k) \
  { MouseChild, 420, 59 + 15 * (k), 15, 15, kCursorHand, 0, kMouseLeftSingle, 0, OnArrow<k> }
MouseRecord g_board_mouse[] = {
    {MouseParent, 0, 0, 0, 0, kCursorNone, 0, 0, 0, nullptr},
    {MouseChild, 2, 23, 405, 16, kCursorHand, 0, kMouseLeftSingle, 0, OnTitle},
    FAKE_LINE(0),
    FAKE_LINE(1),
    FAKE_LINE(2),
    FAKE_LINE(3),
    FAKE_LINE(4),
    FAKE_LINE(5),
    FAKE_LINE(6),
    FAKE_LINE(7),
    FAKE_LINE(8),
    FAKE_LINE(9),
    FAKE_ARROW(0),
    FAKE_ARROW(1),
    FAKE_ARROW(2),
    FAKE_ARROW(3),
    FAKE_ARROW(4),
    FAKE_ARROW(5),
    FAKE_ARROW(6),
    FAKE_ARROW(7),
    FAKE_ARROW(8),
    FAKE_ARROW(9),
    {MouseEndOfParent, 0, 0, 0, 0, 0, 0, 0, 0, nullptr},
    {MouseEndOfList, 0, 0, 0, 0, 0, 0, 0, 0, nullptr},
};
#undef FAKE_LINE
#undef FAKE_ARROW

// Fields not set here stay zero. The icon is returned by value, so it must be assigned to the
// global whose header address the child lists already hold.
IconElement MakeIcon(GaugeIndex gauge, std::int32_t first_bitmap, std::uint32_t pictures,
                     IconValueCallback callback) {
  IconElement icon{};
  icon.header = {ElementIcon, first_bitmap, {0, 0}, &g_gauges[gauge], nullptr, nullptr, 0x2, 0};
  icon.callback = callback;
  icon.switching_kind = 3;
  icon.picture_count = pictures;
  return icon;
}

// The gauge is a template argument so that its own instantiations of the routines can be put in
// the header. A null mouse table or callback leaves that part out.
template <int gauge>
GaugeHeader MakeGauge(std::uint32_t width, MouseRecord* mouse, GaugeCallback callback) {
  GaugeHeader header{};
  header.header_version = kGaugeHeaderVersion;
  header.name = kGaugeNames[gauge];
  // Just the address is stored; the list itself is filled in later in BuildGauges.
  header.element_list = g_root_lists[gauge];
  header.query = Query<gauge>;
  header.install = Install<gauge>;
  header.initialize = Initialize<gauge>;
  header.update = Update<gauge>;
  header.generate = Generate<gauge>;
  header.draw = Draw<gauge>;
  header.kill = Kill<gauge>;
  header.design_width = width;
  header.mouse_table = mouse;
  header.gauge_callback = callback;
  return header;
}

void GANTREL_STDCALL ModuleInit() { Note("module init"); }

void GANTREL_STDCALL ModuleDeinit() {
  Note("module deinit");
  // The timer exists just while power is on. With the keep flag set it is left running past the
  // deinit, which lets a test see how the host handles that.
  if (g_state.power && !g_state.keep_timer_at_deinit) PlatformKillTimer(g_state.timer);
}

// Built when the module is loaded, before the host reads Linkage.
__attribute__((constructor)) void BuildGauges() {
  g_gauges[kPower] = MakeGauge<kPower>(67, g_power_mouse, nullptr);
  g_gauges[kModes] = MakeGauge<kModes>(160, g_mode_mouse, nullptr);
  g_gauges[kBoard] = MakeGauge<kBoard>(435, g_board_mouse, BoardCallback);
  g_gauges[kFollowButton] = MakeGauge<kFollowButton>(120, g_follow_mouse, nullptr);
  g_gauges[kFollowFunction] = MakeGauge<kFollowFunction>(16, nullptr, FollowCallback);

  // In GaugeIndex order. FollowFunction has no overlays, so its child list is null.
  ElementHeader** children[kFakeGaugeCount] = {g_power_children, g_mode_children, g_board_children,
                                               g_follow_children, nullptr};
  const std::int32_t backgrounds[kFakeGaugeCount] = {0x1000, 0x1100, 0x1400, 0x1300, 0x1700};
  for (int gauge = 0; gauge < kFakeGaugeCount; ++gauge) {
    g_roots[gauge].header = {
        ElementStaticImage, backgrounds[gauge], {0, 0}, &g_gauges[gauge], children[gauge], nullptr, 0x10, 0};
    // The host walks a list up to a null, so one root takes two entries.
    g_root_lists[gauge][0] = &g_roots[gauge].header;
    g_root_lists[gauge][1] = nullptr;
  }
  g_power_icon = MakeIcon(kPower, 0x1000, 2, PowerValue);
  g_mode_icon = MakeIcon(kModes, 0x1100, 5, ModeValue);
  g_follow_icon = MakeIcon(kFollowButton, 0x1300, 4, FollowValue);
  g_title_icon = MakeIcon(kBoard, 0x1500, 5, TitleValue);
  // These limits must stay at 62 or below to leave room for the null in the 63-byte buffers.
  const std::uint32_t characters[14] = {19, 13, 43, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62};
  for (int i = 0; i < 14; ++i) {
    TextElement& text = g_texts[i];
    text = TextElement{};
    text.header = {ElementText, kNoBitmap, {0, 59 + 15 * (i - 4)}, &g_gauges[kBoard], nullptr, nullptr,
                   0x7,         0};
    text.characters = characters[i];
    text.callback = TextValue;
    text.text = g_text_buffers[i];
    g_board_children[i] = &text.header;
  }
  g_board_children[14] = &g_title_icon.header;
  g_board_children[15] = nullptr;
}

}  // namespace

extern "C" {
// The gauge addresses are fixed before BuildGauges runs, so the table can name them while the
// headers are still empty. Null fills the slots after the fifth gauge.
GANTREL_EXPORT ModuleLinkage Linkage = {
    kModuleId,
    ModuleInit,
    ModuleDeinit,
    0,
    0,
    kModuleVersion,
    {&g_gauges[kPower], &g_gauges[kModes], &g_gauges[kBoard], &g_gauges[kFollowButton],
     &g_gauges[kFollowFunction], nullptr, nullptr, nullptr},
};
}
