// The live panel in a terminal: the board's fourteen texts in their colours on black
// (yellow lines and title, light cyan header, white clock and range), the title
// picture of the board mode, the lamps of the five control gauges, a marker on the
// line the arrow keys choose, and a one-line key help; the keys click the areas of
// the gauges as the mouse would in the simulator.
#pragma once

#include <string>
#include <vector>

#include "sim/simulator.h"

namespace gantrel::sim {

class Terminal;

constexpr int kBoardLines = 10;

// The key help under the panel.
extern const char kKeyHelp[];

// A click that a key stands for.
struct KeyClick {
  const char* gauge;
  int x;
  int y;
};

// What a key does with the line the arrow keys have chosen (0 to 9, moved by the
// key): a click, and true; false for a key that clicks nothing.
bool ClickForKey(int key, int* chosen_line, KeyClick* click);

// The whole screen for the texts and lamps: ANSI colours, one line of the terminal a
// line of the panel, each ending in a line feed, starting at the top-left corner.
std::string RenderPanel(const std::vector<BoardText>& texts, const LampValues& lamps, int chosen_line,
                        const std::string& caption);

struct LiveOptions {
  double rate = 1.0;  // simulator seconds per real second
  std::string scenario = "default";
};

// Runs the live view until q: the built-in scenario started, the clock running at the
// rate, the screen redrawn as it changes. Returns the program's exit status.
int RunLiveView(Simulator& simulator, Terminal& terminal, const LiveOptions& options);

}  // namespace gantrel::sim
