// The live panel in a terminal: the board's fourteen texts in their colours on black
// (yellow lines and title, light cyan header, white clock and range), the title
// picture of the board mode, the lamps of the five control gauges, a marker on the
// line the arrow keys choose, the user's aircraft as the simulator holds it, and the
// key help; the keys click the areas of the gauges as the mouse would in the simulator.
#pragma once

#include <string>
#include <vector>

#include "sim/simulator.h"
#include "sim/terminal.h"
#include "sim/user_aircraft.h"

namespace gantrel::sim {

constexpr int kBoardLines = 10;

// The key help under the panel, a text for each of its lines.
constexpr int kKeyHelpLines = 2;
extern const char* const kKeyHelp[kKeyHelpLines];

// A click that a key stands for.
struct KeyClick {
  const char* gauge;
  int x;
  int y;
};

// Whether the texts are those of the flight information page: its title over its rule.
bool ShowsFlightInfo(const std::vector<BoardText>& texts);

// What a key does with the line the arrow keys have chosen (0 to 9, moved by the
// key): a click, and true; false for a key that clicks nothing. On the flight
// information page Esc, Backspace and the left arrow click its "Back" line.
bool ClickForKey(int key, bool flight_info_shown, int* chosen_line, KeyClick* click);

// The line of the user's aircraft: position as the flight information page writes an
// aircraft's, altitude, heading and the COM radio.
std::string UserAircraftLine(const UserAircraftState& user);

// The whole screen for the texts, lamps and user's aircraft: ANSI colours, one line of
// the terminal a line of the panel, starting at the top-left corner; no line feed after
// the last line, so that a terminal just as high as the panel does not scroll.
std::string RenderPanel(const std::vector<BoardText>& texts, const LampValues& lamps,
                        const UserAircraftState& user, int chosen_line, const std::string& caption);

// The size of a screen in characters and lines, its escape sequences left out.
TerminalSize RenderedSize(const std::string& screen);

// What the terminal shows, and what to write to bring it up to date: the panel when it
// fits, else a note of the size it needs; the whole screen again after a change of
// size, since a terminal may have cut or moved what it showed; nothing when it shows
// it already.
class LiveScreen {
 public:
  // A new size; known is false when the terminal does not tell it, and the panel is
  // then drawn whatever its size.
  void Resize(bool known, TerminalSize size);
  std::string Update(const std::string& panel);
  // Whether the panel is on the screen rather than the note.
  bool panel_shown() const { return panel_shown_; }

 private:
  bool size_known_ = false;
  TerminalSize size_{};
  bool redraw_ = true;
  bool panel_shown_ = false;
  std::string shown_;
};

struct LiveOptions {
  double rate = 1.0;  // simulator seconds per real second
  std::string scenario = "default";
};

// Runs the live view until q: the built-in scenario started, the clock running at the
// rate, the screen redrawn as it changes. Returns the program's exit status.
int RunLiveView(Simulator& simulator, Terminal& terminal, const LiveOptions& options);

}  // namespace gantrel::sim
