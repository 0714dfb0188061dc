// Drawing the panel in a terminal and the keys that work it.
#include "sim/terminal_view.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "sim/builtin_scenario.h"
#include "sim/traffic_model.h"
#include "tools/dat/windows1252.h"

namespace gantrel::sim {
namespace {

// This is the longest wait for a key in a turn of RunLiveView's loop, so without input the panel
// is brought up to date about ten times a second. A key or a change of size ends the wait sooner.
constexpr int kFrameMs = 100;
constexpr int kLineHeight = 15;
constexpr int kFirstLineY = 59;
constexpr int kLineAreaX = 10;
constexpr int kArrowAreaX = 425;
constexpr int kClockWidth = 19;
// The top row must add up to this width too: 19 for the clock, 2 blank, 14 for the mode word, 14
// blank and 13 for the range.
constexpr int kBoardWidth = 62;
constexpr int kBackLine = 9;
constexpr int kFlightInfoRuleLength = 60;
constexpr double kMetresPerFoot = 0.3048;
constexpr std::size_t kCoordinateWidth = 13;

constexpr char kFlightInfoTitle[] = "Flight information";
constexpr char kClearScreen[] = "\x1b[2J";
constexpr char kFollowLabel[] = "Follow aircraft";
constexpr char kRadioFollowLabel[] = "COM Follow aircraft";

struct Rgb {
  int red, green, blue;
};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kLightCyan{192, 255, 255};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kPink{255, 198, 198};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kFace{189, 189, 189};
constexpr Rgb kLampRed{231, 66, 33};
constexpr Rgb kLampGreen{115, 222, 115};
constexpr Rgb kLampDarkGreen{8, 107, 8};
constexpr Rgb kFollowDarkGreen{33, 90, 33};
constexpr Rgb kLampGrey{120, 120, 120};
constexpr Rgb kLettering{24, 24, 24};

// Both the title picture and the mode lamps index this list from 0 to 4. Entry 0 is empty, so a
// panel without a mode shows a blank title.
const char* const kModeWords[] = {"", "Arrival", "Departure", "In flight", "On ground"};

// The longest result, with three digits for all six numbers, is 38 characters and fits the buffer.
// The colours stay on until the next code, so whoever uses them has to append a reset.
std::string Colours(Rgb fore, Rgb back) {
  char code[64];
  std::snprintf(code, sizeof code, "\x1b[38;2;%d;%d;%dm\x1b[48;2;%d;%d;%dm", fore.red, fore.green, fore.blue,
                back.red, back.green, back.blue);
  return code;
}

std::size_t Characters(const std::string& utf8) {
  std::size_t count = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted, so the two bytes of a
  // degree sign count as one.
  for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

std::string PaddedUtf8(const std::string& utf8, std::size_t width) {
  const std::size_t length = Characters(utf8);
  // A text that is already wide enough comes back whole, not cut. Testing this first also keeps
  // the unsigned width - length from wrapping round.
  return length >= width ? utf8 : utf8 + std::string(width - length, ' ');
}

// The module's texts are Windows-1252, the terminal's UTF-8; the columns are counted in
// characters.
std::string Padded(const std::string& text, std::size_t width) {
  // The cut comes before the conversion, while a byte is still a character, so it cannot split
  // one. The padding below relies on each byte becoming no more than one character.
  const std::string cut = text.substr(0, width);
  const std::string utf8 = dat::Windows1252ToUtf8(cut);
  return utf8 + std::string(width - Characters(utf8), ' ');
}

// The first `characters` characters of a UTF-8 text.
std::string CutUtf8(const std::string& utf8, std::size_t characters) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;
    // The cut falls at the first byte of the character after the last one wanted, so a multi-byte
    // character stays whole. For "a°b" and 2 characters it stops at "b", byte 3, and returns the
    // three bytes before it.
    if (seen++ == characters) return utf8.substr(0, i);
  }
  return utf8;
}

std::string RightAligned(const std::string& text, std::size_t width) {
  // A text that is too long loses its end, not its beginning. The padding is counted on the
  // unconverted text, where bytes and characters are the same.
  const std::string cut = text.substr(0, width);
  return std::string(width - cut.size(), ' ') + dat::Windows1252ToUtf8(cut);
}

// Turns a lamp's value into a picture index from 0 to last: with last 4, 2.9 gives 2, -1 gives 0,
// 7 gives 4 and NaN gives 0. The range is checked while the value is still a double, because
// converting one that does not fit an int is undefined.
int Picture(double value, int last) {
  if (!std::isfinite(value)) return 0;
  const double index = std::trunc(value);
  return index < 0 ? 0 : index > last ? last : static_cast<int>(index);
}

// A lamp and its label on the grey face of a control strip: a full disc when it is
// lit bright, an open one when it is dark or off, so the state reads without colour too.
std::string Lamp(Rgb colour, bool lit, const std::string& label) {
  // The text ends in the lettering colours on the grey face, so that lamps put side by side form
  // one strip. The caller resets the colours after the last one.
  return Colours(colour, kFace) + (lit ? "\xe2\x97\x8f" : "\xe2\x97\x8b") + Colours(kLettering, kFace) + " " +
         label + " ";
}

std::string Text(const std::vector<BoardText>& texts, std::size_t index) {
  // A missing text reads as an empty one, so a list shorter than the board draws blank lines
  // instead of reading past its end.
  return index < texts.size() ? texts[index].text : std::string();
}

std::string TrimmedRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// "%c%.f* %.2f'" with the degree sign, as the flight information page writes an
// aircraft's position, so that the user's can be set beside it: minutes rounded to
// hundredths, 60.00 of them carried into the degrees.
std::string Coordinate(double degrees, char positive, char negative) {
  constexpr double kHundredthsOfMinutePerDegree = 6000.0;
  const char hemisphere = degrees >= 0.0 ? positive : negative;
  // The sign is already in the hemisphere letter. Working on the magnitude makes floor split -0.5
  // into 0 degrees and 30 minutes, where the signed value would give -1.
  const double magnitude = std::fabs(degrees);
  double whole = std::floor(magnitude);
  // Rounding here, before the text is made, lets the carry below see a full degree. 51.99999 gives
  // 5999.94, rounded to 6000, and becomes 52 degrees 0.00 minutes; left to snprintf it would read
  // 51 degrees 60.00.
  double hundredths = std::round((magnitude - whole) * kHundredthsOfMinutePerDegree);
  if (hundredths >= kHundredthsOfMinutePerDegree) {
    whole += 1.0;
    hundredths -= kHundredthsOfMinutePerDegree;
  }
  char text[48];
  std::snprintf(text, sizeof text, "%c%.f\xc2\xb0 %.2f'", hemisphere, whole, hundredths / 100.0);
  return text;
}

// The note starts at the top-left corner and clears the rest of each of its lines and all below,
// so nothing of a panel drawn earlier stays beside it.
std::string TooSmallNote(TerminalSize terminal, TerminalSize needed) {
  char note[200];
  std::snprintf(note, sizeof note,
                "\x1b[H\x1b[0m The panel needs a terminal of %d by %d; this one is %d by %d.\x1b[K\n"
                " Make it larger, or press q to quit.\x1b[K\x1b[J",
                needed.columns, needed.rows, terminal.columns, terminal.rows);
  return note;
}

}  // namespace

// These lines count towards the size that RenderedSize finds for the panel, so a line longer than
// the rest of it makes the view ask for a wider terminal.
const char* const kKeyHelp[kKeyHelpLines] = {
    "p power  a/d/i/o mode  -/+ range  f follow  t airport list  PgUp/PgDn page  q quit",
    "0-9 pick line  \xe2\x86\x91\xe2\x86\x93 choose  \xe2\x8f\x8e pick  \xe2\x86\x92 flight information  "
    "\xe2\x86\x90/Esc/Backspace back to the board",
};

// Title and rule must both match, at the places where the board has its title and column header.
// Blanks at the end are ignored, but the one before the rule is part of it.
bool ShowsFlightInfo(const std::vector<BoardText>& texts) {
  return TrimmedRight(Text(texts, 2)) == kFlightInfoTitle &&
         TrimmedRight(Text(texts, 3)) == " " + std::string(kFlightInfoRuleLength, '-');
}

// On false the click is left as it was, though the key may still have had an effect: the up and
// down arrows move chosen_line and return false, and the next drawing shows the marker on its new
// line.
bool ClickForKey(int key, bool flight_info_shown, int* chosen_line, KeyClick* click) {
  const auto line_y = [&](int line) { return kFirstLineY + kLineHeight * line + kLineHeight / 2; };
  switch (key) {
    case KeyEscape:
    case KeyBackspace:
    case KeyLeft:
      if (!flight_info_shown) return false;
      *click = {"Gantrel", kLineAreaX, line_y(kBackLine)};
      return true;
    case 'p':
      *click = {"PowerButton", 5, 5};
      return true;
    case 'a':
      *click = {"BoardButtons", 5, 5};
      return true;
    case 'd':
      *click = {"BoardButtons", 5, 25};
      return true;
    case 'i':
      *click = {"BoardButtons", 87, 5};
      return true;
    case 'o':
      *click = {"BoardButtons", 87, 25};
      return true;
    case '+':
    case '=':
      *click = {"RangeButtons", 25, 8};
      return true;
    case '-':
      *click = {"RangeButtons", 8, 8};
      return true;
    case 'f':
      *click = {"FollowButton", 10, 8};
      return true;
    case 't':
      *click = {"Gantrel", kLineAreaX, 30};
      return true;
    case KeyPageUp:
      *click = {"UpDownButtons", 8, 12};
      return true;
    case KeyPageDown:
      *click = {"UpDownButtons", 8, 37};
      return true;
    case KeyUp:
      // Both arrows stop at the ends and do not wrap, which keeps the choice between 0 and 9 and
      // the marker on a board line.
      if (*chosen_line > 0) --*chosen_line;
      return false;
    case KeyDown:
      if (*chosen_line < kBoardLines - 1) ++*chosen_line;
      return false;
    case KeyEnter:
    case ' ':
      *click = {"Gantrel", kLineAreaX, line_y(*chosen_line)};
      return true;
    case KeyRight:
    case '>':
      *click = {"Gantrel", kArrowAreaX, line_y(*chosen_line)};
      return true;
    default:
      break;
  }
  if (key >= '0' && key <= '9') {
    *chosen_line = key - '0';
    *click = {"Gantrel", kLineAreaX, line_y(*chosen_line)};
    return true;
  }
  return false;
}

std::string UserAircraftLine(const UserAircraftState& user) {
  const std::string latitude = Coordinate(user.latitude_deg, 'N', 'S');
  const std::string longitude = Coordinate(user.longitude_deg, 'E', 'W');
  char rest[80];
  // The radio's four digits are BCD without the leading 1, so printing each byte in hexadecimal
  // gives the decimal digits: 0x2345 reads 123.45.
  std::snprintf(rest, sizeof rest, "ALT: %6.0f ft   HDG: %03.0f   COM: 1%02X.%02X",
                user.altitude_m / kMetresPerFoot, user.heading_deg, (user.com_bcd >> 8) & 0xFFu,
                user.com_bcd & 0xFFu);
  return "Your aircraft   LAT: " + PaddedUtf8(latitude, kCoordinateWidth) +
         "  LON: " + PaddedUtf8(longitude, kCoordinateWidth) + "  " + rest;
}

// Builds everything below the caption first, because the caption is cut to the width of that part.
// The result moves the cursor home and overwrites the old picture instead of clearing it, which
// avoids flicker; a full clear is left to LiveScreen.
std::string RenderPanel(const std::vector<BoardText>& texts, const LampValues& lamps,
                        const UserAircraftState& user, int chosen_line, const std::string& caption) {
  const std::string reset = "\x1b[0m";
  // The reset comes before the erase because many terminals fill erased cells with the current
  // background, which would draw the board's black on to the right edge.
  const std::string end_of_line = reset + "\x1b[K\n";
  std::string screen;

  // The board: clock, the mode's title picture and range on the top row, then the
  // title, the column header and the ten lines.
  const int mode = Picture(lamps.title, 4);
  const std::string word = kModeWords[mode];
  const std::size_t word_width = 14;
  // Only the blanks on the left are set here; Padded adds those on the right. "Arrival" gets (14 -
  // 7) / 2 = 3 before it and 4 after it.
  const std::string centred = std::string((word_width - word.size()) / 2, ' ') + word;
  screen += "  " + Colours(kWhite, kBlack) + RightAligned(Text(texts, 0), kClockWidth) + "  " +
            Colours(kPink, kBlack) + Padded(centred, word_width) + Colours(kWhite, kBlack) +
            Padded("", kBoardWidth - kClockWidth - 2 - word_width - 13) + Padded(Text(texts, 1), 13) + " " +
            end_of_line;
  screen += "  " + Colours(kYellow, kBlack) + Padded(Text(texts, 2), kBoardWidth) + " " + end_of_line;
  screen += "  " + Colours(kLightCyan, kBlack) + Padded(Text(texts, 3), kBoardWidth) + " " + end_of_line;
  for (int line = 0; line < kBoardLines; ++line) {
    const std::string marker = line == chosen_line ? "\xe2\x96\xb8" : " ";
    // The ten lines are texts 4 to 13, after the clock, range, title and header. The marker stands
    // left of the black field, so it takes no column from the text.
    screen += marker + " " + Colours(kYellow, kBlack) +
              Padded(Text(texts, 4 + static_cast<std::size_t>(line)), kBoardWidth) + " " + end_of_line;
  }
  screen += end_of_line;

  // The control strips: power, the four mode lamps, the range keys, follow.
  const bool power = Picture(lamps.power, 1) == 1;
  const int lit_mode = Picture(lamps.mode, 4);
  std::string strips(" ");
  strips += Lamp(power ? kLampGreen : kLampRed, power, "POWER");
  strips += reset;
  strips += "  ";
  for (int m = 1; m <= 4; ++m) {
    // With no mode all four lamps are grey. With mode 3 the third is bright green and lit, and the
    // other three are dark green.
    const Rgb colour = lit_mode == 0 ? kLampGrey : lit_mode == m ? kLampGreen : kLampDarkGreen;
    strips += Lamp(colour, lit_mode == m, kModeWords[m]);
  }
  strips += reset + "  " + Colours(kLettering, kFace) + "(-)(+) Scan range " + reset + "  ";
  const int follow = Picture(lamps.follow, 3);
  // 0 is off and 1 is dark; 2 and 3 are both lit and differ in the label, which names COM for 3.
  const Rgb follow_colour = follow == 0 ? kLampGrey : follow == 1 ? kFollowDarkGreen : kLampGreen;
  // Both labels take the width of the longer, so the panel keeps its size.
  const std::string follow_label =
      Padded(follow == 3 ? kRadioFollowLabel : kFollowLabel, sizeof kRadioFollowLabel - 1);
  strips += Lamp(follow_colour, follow >= 2, follow_label) + reset;
  screen += strips + end_of_line;
  // Appended piece by piece: GCC 12 takes a chain of temporaries here for an overlapping
  // copy (-Wrestrict) when it inlines it at -O3.
  screen += ' ';
  screen += Colours(kWhite, kBlack);
  screen += ' ';
  screen += UserAircraftLine(user);
  screen += ' ';
  screen += end_of_line;
  screen += end_of_line;
  for (int line = 0; line < kKeyHelpLines; ++line) {
    // The last line leaves out the line feed but still clears its remainder.
    screen += std::string(" ") + kKeyHelp[line] + (line + 1 < kKeyHelpLines ? end_of_line : reset + "\x1b[K");
  }
  // The caption is cut to the panel's width: what it says (where the browser display
  // is, or why there is none) never makes the panel need a larger terminal.
  const std::size_t width = static_cast<std::size_t>(RenderedSize(screen).columns);
  // One column goes to the blank before the caption. The test keeps the unsigned width - 1 from
  // wrapping when nothing has been measured.
  return "\x1b[H" + reset + " " + CutUtf8(caption, width > 1 ? width - 1 : 0) + end_of_line + screen +
         "\x1b[J";
}

// Measures what RenderPanel writes, so it knows just CSI sequences, line feeds and UTF-8, and
// takes each character as one column. "\x1b[H ab\ncd" gives 3 columns and 2 rows.
TerminalSize RenderedSize(const std::string& screen) {
  TerminalSize size{0, 0};
  int columns = 0;
  bool line_open = false;
  for (std::size_t i = 0; i < screen.size(); ++i) {
    const auto byte = static_cast<unsigned char>(screen[i]);
    if (byte == 0x1b && i + 1 < screen.size() && screen[i + 1] == '[') {
      // Both introducing bytes are skipped first, since '[' itself lies in the range of final
      // bytes and would end the search at once. The search stops on the final byte, and the loop's
      // own step passes it.
      i += 2;
      while (i < screen.size() && !(screen[i] >= 0x40 && screen[i] <= 0x7e)) ++i;
      continue;
    }
    if (byte == '\n') {
      ++size.rows;
      line_open = false;
      columns = 0;
      continue;
    }
    if ((byte & 0xC0) == 0x80) continue;
    line_open = true;
    ++columns;
    if (columns > size.columns) size.columns = columns;
  }
  // A last line without a line feed is still a row; after a closing line feed no empty row is
  // added.
  if (line_open) ++size.rows;
  return size;
}

void LiveScreen::Resize(bool known, TerminalSize size) {
  size_known_ = known;
  size_ = size;
  // The next Update must clear and write everything, even if the screen's text is the same as
  // before.
  redraw_ = true;
}

std::string LiveScreen::Update(const std::string& panel) {
  const TerminalSize needed = RenderedSize(panel);
  // A terminal that does not tell its size counts as large enough. The result also decides whether
  // RunLiveView lets keys act.
  panel_shown_ = !size_known_ || (needed.columns <= size_.columns && needed.rows <= size_.rows);
  const std::string screen = panel_shown_ ? panel : TooSmallNote(size_, needed);
  if (!redraw_ && screen == shown_) return std::string();
  std::string text = redraw_ ? kClearScreen + screen : screen;
  redraw_ = false;
  // Kept without the clearing code, so that the next comparison is between screens alone.
  shown_ = screen;
  return text;
}

// Scenario, clock, position and traffic are set before the simulator starts, and the terminal is
// taken over only after that, so failures up to there print on the ordinary screen. The status is
// 1 when the scenario, the start or a reading fails, and 2 when there is no terminal to draw on.
int RunLiveView(Simulator& simulator, Terminal& terminal, const LiveOptions& options) {
  ScenarioTraffic live(simulator);
  Scenario scenario;
  std::string folder, error;
  if (!OpenScenario(options.scenario, "", &scenario, &folder, &error)) {
    std::fprintf(stderr, "gantrel-sim: %s\n", error.c_str());
    return 1;
  }
  simulator.SetFolder(folder);
  const ScenarioClock& clock = scenario.clock;
  simulator.SetClock(clock.year, clock.day, clock.hour, clock.minute, clock.utc_minus_local_minutes);
  simulator.PlaceUser(scenario.user.latitude_deg, scenario.user.longitude_deg);
  live.Bring(scenario);
  if (!simulator.Start(&error)) {
    std::fprintf(stderr, "gantrel-sim: %s\n", error.c_str());
    return 1;
  }
  simulator.TakeMessageBoxes();
  if (!terminal.Enter(&error)) {
    std::fprintf(stderr, "gantrel-sim: %s\n", error.c_str());
    return 2;
  }
  // Where the module's browser display is, as its Gantrel.log says.
  const std::string address = DisplayAddress(DisplayLogLine(simulator.folder()));
  const std::string display = address.empty() ? "no browser display: see Gantrel.log" : "browser: " + address;
  char caption[240];
  std::snprintf(caption, sizeof caption, "Gantrel \xe2\x80\x94 %s (clock at %gx) \xc2\xb7 %s",
                scenario.title.c_str(), options.rate, display.c_str());

  int chosen_line = 0;
  bool flight_info_shown = false;
  LiveScreen screen;
  TerminalSize size{};
  screen.Resize(terminal.Size(&size), size);
  auto last = std::chrono::steady_clock::now();
  double owed_ms = 0.0;
  for (;;) {
    const int key = terminal.ReadKey(kFrameMs);
    if (key == 'q' || key == 'Q') break;
    if (key == KeyResize) screen.Resize(terminal.Size(&size), size);
    // Keys act on what the user sees: nothing while the note stands in the panel's place.
    KeyClick click{};
    // flight_info_shown still describes the last screen drawn, the one the user pressed the key
    // on. Before the first drawing panel_shown is false, so an early key does nothing.
    if (key != KeyNone && screen.panel_shown() && ClickForKey(key, flight_info_shown, &chosen_line, &click)) {
      simulator.Click(click.gauge, {click.x, click.y});
    }
    const auto now = std::chrono::steady_clock::now();
    // The time is measured, not taken as kFrameMs, because a key ends the wait early and would
    // otherwise make the clock run fast.
    owed_ms += std::chrono::duration<double, std::milli>(now - last).count() * options.rate;
    last = now;
    const double whole_ms = std::floor(owed_ms);
    // Advance takes whole milliseconds and the fraction is carried on. At rate 0.5 a turn of 101
    // ms owes 50.5: 50 are run and 0.5 stays, so slow rates do not drift.
    if (whole_ms >= 1.0) {
      simulator.Advance(static_cast<std::uint64_t>(whole_ms));
      owed_ms -= whole_ms;
    }
    simulator.Frames(1);
    simulator.TakeEvents();
    simulator.TakeMessageBoxes();
    std::vector<BoardText> texts;
    LampValues lamps{};
    if (!simulator.BoardTexts(&texts, &error) || !simulator.Lamps(&lamps, &error)) {
      // The terminal is given back first, or the message would go to the alternate screen and
      // vanish with it.
      terminal.Leave();
      std::fprintf(stderr, "gantrel-sim: %s\n", error.c_str());
      return 1;
    }
    flight_info_shown = ShowsFlightInfo(texts);
    const std::string update =
        screen.Update(RenderPanel(texts, lamps, simulator.user(), chosen_line, caption));
    if (!update.empty()) terminal.Write(update);
  }
  terminal.Leave();
  simulator.Stop();
  return 0;
}

}  // namespace gantrel::sim
