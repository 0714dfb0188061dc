// The live panel's terminal side: keys decoded from the bytes a terminal sends as they
// arrive in time, what the keys click on each page, the user's aircraft line, the size
// of the panel, and what is written when the panel changes, the terminal changes its
// size or is too small for it.
#include "sim/terminal_view.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "sim/terminal_keys.h"

namespace gantrel::sim {
namespace {

// A byte and how long after the one before it the terminal sends it.
struct Arrival {
  int byte;
  int after_ms;
};

// The bytes of a terminal on a clock: a read that waits less than the next byte takes
// comes back empty, and the wait counts towards that byte.
class TimedBytes {
 public:
  explicit TimedBytes(std::vector<Arrival> arrivals) : arrivals_(arrivals.begin(), arrivals.end()) {}

  int Read(int timeout_ms) {
    if (arrivals_.empty()) return KeyNone;
    Arrival& next = arrivals_.front();
    // A byte due exactly at the end of the wait is still delivered. With 60 ms to go, a wait of 50
    // comes back empty and leaves 10, so a later wait of 10 gets it.
    if (next.after_ms > timeout_ms) {
      next.after_ms -= timeout_ms;
      return KeyNone;
    }
    const int byte = next.byte;
    arrivals_.pop_front();
    return byte;
  }

 private:
  std::deque<Arrival> arrivals_;
};

std::vector<Arrival> AtOnce(const std::string& bytes) {
  std::vector<Arrival> arrivals;
  // Goes through unsigned char because a plain char may be signed and would turn a byte from 0x80
  // up into a negative number.
  for (const char c : bytes) arrivals.push_back({static_cast<unsigned char>(c), 0});
  return arrivals;
}

constexpr int kWaitMs = 100;  // the live view's wait for a key

// An Esc byte may be the key itself or the start of a sequence, and what follows decides: [ or O
// leads into an arrow or page key, while p stays a key of its own. Bytes 5 ms apart still join
// into one key. An unused or unfinished sequence yields one KeyNone, so Esc [15~ followed by q
// gives KeyNone and then q, with no stray 1, 5 or ~.
TEST(KeyDecoderTest, TellsKeysApartByTheirBytesAndTheirTiming) {
  const struct {
    const char* name;
    std::vector<Arrival> arrivals;
    std::vector<int> keys;
  } cases[] = {
      {"Esc alone", {{0x1b, 0}}, {KeyEscape, KeyNone}},
      {"Esc, then a key typed after it", {{0x1b, 0}, {'p', 60}}, {KeyEscape, 'p'}},
      {"Esc and a key in one read", AtOnce("\x1bp"), {KeyEscape, 'p'}},
      {"Esc twice", AtOnce("\x1b\x1b"), {KeyEscape, KeyEscape, KeyNone}},
      {"the arrows", AtOnce("\x1b[A\x1b[B\x1b[C\x1b[D"), {KeyUp, KeyDown, KeyRight, KeyLeft, KeyNone}},
      {"the arrows in application mode", AtOnce("\x1bOA\x1bOD"), {KeyUp, KeyLeft}},
      {"an arrow with Ctrl", AtOnce("\x1b[1;5D"), {KeyLeft}},
      {"the page keys", AtOnce("\x1b[5~\x1b[6~"), {KeyPageUp, KeyPageDown}},
      {"a sequence's bytes a little apart", {{0x1b, 0}, {'[', 5}, {'D', 5}}, {KeyLeft, KeyNone}},
      {"a key the panel does not use is swallowed whole",
       AtOnce("\x1b[15~q\x1b[Zq"),
       {KeyNone, 'q', KeyNone, 'q'}},
      {"a sequence cut short", AtOnce("\x1b["), {KeyNone, KeyNone}},
      {"Backspace as DEL and as BS", AtOnce("\x7f\x08"), {KeyBackspace, KeyBackspace}},
      {"Enter as CR and as LF", AtOnce("\r\n"), {KeyEnter, KeyEnter}},
      {"characters", AtOnce("p0+"), {'p', '0', '+', KeyNone}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TimedBytes bytes(c.arrivals);
    KeyDecoder decoder([&bytes](int timeout_ms) { return bytes.Read(timeout_ms); });
    std::vector<int> keys;
    // Asks just as often as keys are expected; the rows that end in KeyNone thereby also check
    // that no byte is left over to become a key.
    for (std::size_t i = 0; i < c.keys.size(); ++i) keys.push_back(decoder.Next(kWaitMs));
    EXPECT_EQ(keys, c.keys);
  }
}

std::vector<BoardText> Texts(const std::string& title, const std::string& header) {
  std::vector<BoardText> texts(kBoardTextCount);
  // Slot 2 holds the title and slot 3 the line below it; the other slots stay empty.
  texts[2].text = title;
  texts[3].text = header;
  return texts;
}

// Both texts must match, since an airport's board may carry the same title but has column names
// where the page has its rule. Trailing blanks do not count, and an empty list has to be answered
// with false before slots 2 and 3 are touched.
TEST(TerminalViewTest, TheFlightInformationPageIsKnownByItsTitleOverItsRule) {
  const std::string rule = " " + std::string(60, '-');
  const std::string columns = " From   To     Dep      Arr      Flight     Status          In";
  const struct {
    const char* name;
    std::vector<BoardText> texts;
    bool shown;
  } cases[] = {
      {"the page", Texts("Flight information", rule), true},
      {"the page, its texts padded", Texts("Flight information   ", rule + "  "), true},
      {"the board", Texts("All flights", columns), false},
      {"the airport list", Texts("Select active airport", " City                   Airport"), false},
      {"the board of an airport whose title reads so", Texts("Flight information", columns), false},
      {"power off", Texts("", ""), false},
      {"no texts", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShowsFlightInfo(c.texts), c.shown);
  }
}

TEST(TerminalViewTest, EscBackspaceAndLeftClickTheBackLineOfTheFlightInformationPageOnly) {
  // The line areas are 15 pixels high from y 59; line 9, " <-- Back to Gantrel", is
  // clicked in its middle.
  const int keys[] = {KeyEscape, KeyBackspace, KeyLeft};
  for (const int key : keys) {
    SCOPED_TRACE(key);
    // Starts on a line other than 9, so that a key that moved the choice to the clicked line would
    // show.
    int chosen_line = 3;
    KeyClick click{};
    ASSERT_TRUE(ClickForKey(key, true, &chosen_line, &click));
    EXPECT_STREQ(click.gauge, "Gantrel");
    EXPECT_EQ(click.x, 10);
    // 59 + 135 + 7 = 201: nine lines down from the first, then half of the 15 pixels, rounded
    // down.
    EXPECT_EQ(click.y, 59 + 9 * 15 + 7);
    EXPECT_EQ(chosen_line, 3);

    // On the board and the airport list line 9 is a flight or an airport to pick.
    click = {};
    EXPECT_FALSE(ClickForKey(key, false, &chosen_line, &click));
    EXPECT_EQ(click.gauge, nullptr);
    EXPECT_EQ(chosen_line, 3);
  }
}

UserAircraftState User(double latitude_deg, double longitude_deg, double altitude_m, double heading_deg,
                       std::uint16_t com_bcd) {
  UserAircraftState user{};
  user.latitude_deg = latitude_deg;
  user.longitude_deg = longitude_deg;
  user.altitude_m = altitude_m;
  user.heading_deg = heading_deg;
  user.com_bcd = com_bcd;
  return user;
}

// In the first row 0.4614 degrees times 60 is 27.68 minutes, the minus sign becomes W, and 10,668
// m divided by 0.3048 is 35,000 ft. In the third, 59.9999994 minutes would print as 60.00, so the
// degrees go up to 52 and the minutes to 0.00. The blanks after each value keep the next label in
// its column.
TEST(TerminalViewTest, TheUserAircraftLineGivesPositionAltitudeHeadingAndRadio) {
  const struct {
    const char* name;
    UserAircraftState user;
    const char* line;
  } cases[] = {
      {"north and west, at cruise", User(51.4775, -0.4614, 10668.0, 87.4, 0x2185),
       "Your aircraft   LAT: N51\xc2\xb0 28.65'    LON: W0\xc2\xb0 27.68'     ALT:  35000 ft   HDG: 087   "
       "COM: 121.85"},
      {"south and east, on the ground", User(-33.946111, 151.177222, 6.4, 345.0, 0x2090),
       "Your aircraft   LAT: S33\xc2\xb0 56.77'    LON: E151\xc2\xb0 10.63'   ALT:     21 ft   HDG: 345   "
       "COM: 120.90"},
      {"minutes that round to 60 carry into the degrees", User(51.99999999, -8.999999, 0.0, 0.0, 0x2185),
       "Your aircraft   LAT: N52\xc2\xb0 0.00'     LON: W9\xc2\xb0 0.00'      ALT:      0 ft   HDG: 000   "
       "COM: 121.85"},
      {"the radio never tuned", User(0.0, 0.0, 0.0, 0.0, 0),
       "Your aircraft   LAT: N0\xc2\xb0 0.00'      LON: E0\xc2\xb0 0.00'      ALT:      0 ft   HDG: 000   "
       "COM: 100.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UserAircraftLine(c.user), c.line);
  }
}

// A line feed at the very end opens no further row, and empty text has no rows. Columns are those
// of the longest line, counted in characters: a lamp of three bytes, a blank and POWER make 7.
TEST(TerminalViewTest, TheSizeOfAScreenLeavesOutItsEscapeSequences) {
  const struct {
    const char* name;
    std::string screen;
    int columns;
    int rows;
  } cases[] = {
      {"plain lines, the last without a line feed", "ab\nabcd\nabc", 4, 3},
      {"a line feed after the last line", "ab\nabc\n", 3, 2},
      {"colours and clearing are not characters", "\x1b[H\x1b[38;2;255;255;0mab\x1b[0m\x1b[K\ncd\x1b[J", 2,
       2},
      {"a character of several bytes is one", "\xe2\x97\x8f POWER\n\xc3\xbc", 7, 2},
      {"an empty line counts as a row", "ab\n\ncd", 2, 3},
      {"nothing", "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TerminalSize size = RenderedSize(c.screen);
    EXPECT_EQ(size.columns, c.columns);
    EXPECT_EQ(size.rows, c.rows);
  }
}

TEST(TerminalViewTest, ThePanelKeepsItsSizeWhateverItsLampsShow) {
  std::vector<BoardText> texts(kBoardTextCount);
  const UserAircraftState user = User(50.033333, 8.570556, 111.0, 250.0, 0x2185);
  // The size with the power off is the measure for the rest. If a lit lamp widened the panel or
  // added a row, a terminal that just fits could fall back to the note that it is too small.
  const TerminalSize off = RenderedSize(RenderPanel(texts, {0, 0, 0, 0}, user, 0, "Gantrel"));
  const struct {
    const char* name;
    LampValues lamps;
  } cases[] = {
      {"power on, departures", {1, 2, 0, 2}},
      {"follow on", {1, 1, 2, 1}},
      {"follow with the radio", {1, 4, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TerminalSize size = RenderedSize(RenderPanel(texts, c.lamps, user, 5, "Gantrel"));
    EXPECT_EQ(size.columns, off.columns);
    EXPECT_EQ(size.rows, off.rows);
  }
}

TEST(TerminalViewTest, WritesWhatTheTerminalLacksAndAllOfItAfterAChangeOfSize) {
  // A panel of 4 by 2 characters.
  const std::string panel = "\x1b[Habcd\nefgh";
  const std::string other_panel = "\x1b[Habcd\nefgX";
  const std::string clear = "\x1b[2J";
  const std::string note_4x1 =
      "\x1b[H\x1b[0m The panel needs a terminal of 4 by 2; this one is 4 by 1.\x1b[K\n"
      " Make it larger, or press q to quit.\x1b[K\x1b[J";
  struct Step {
    const char* name;
    // A resize makes the next update clear the terminal and write everything, even for the same
    // panel; without one, only a changed panel is written.
    bool resize;
    // When false, the panel is shown regardless, as there is no size to measure it against.
    bool size_known;
    TerminalSize size;
    std::string panel;
    std::string written;
    bool panel_shown;
  };
  const std::vector<Step> steps = {
      {"the first screen, whole", true, true, {80, 24}, panel, clear + panel, true},
      {"the same panel again: nothing", false, false, {}, panel, "", true},
      {"a changed panel", false, false, {}, other_panel, other_panel, true},
      {"a larger terminal: all of it again", true, true, {100, 30}, other_panel, clear + other_panel, true},
      {"just large enough", true, true, {4, 2}, other_panel, clear + other_panel, true},
      {"a row too few: the note", true, true, {4, 1}, other_panel, clear + note_4x1, false},
      {"the panel changes under the note: nothing", false, false, {}, panel, "", false},
      {"a column too few: the note with that size",
       true,
       true,
       {3, 2},
       panel,
       clear + "\x1b[H\x1b[0m The panel needs a terminal of 4 by 2; this one is 3 by 2.\x1b[K\n"
               " Make it larger, or press q to quit.\x1b[K\x1b[J",
       false},
      {"large again: the panel", true, true, {4, 2}, panel, clear + panel, true},
      {"a terminal that does not tell its size: the panel", true, false, {}, panel, clear + panel, true},
  };
  // One screen runs through the steps in order, since what each writes depends on what the one
  // before left. The changed panel under the note, for example, writes nothing: the note names
  // only sizes, and both panels are 4 by 2.
  LiveScreen screen;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.resize) screen.Resize(step.size_known, step.size);
    EXPECT_EQ(screen.Update(step.panel), step.written);
    EXPECT_EQ(screen.panel_shown(), step.panel_shown);
  }
}

}  // namespace
}  // namespace gantrel::sim
