// The browser display's place in the module's life: started with the board gauge's
// start-up, as Gantrel.ini says, and stopped with its shut-down, Linkage's deinit
// routine and the unload of the module file. What came of the start goes into
// Gauges\Gantrel.log, the place the guide tells users to look: the address to open, or
// why the display is off, and the lines of Gantrel.ini that could not be used. No message
// box, no wait.
#pragma once

#include <cstddef>

namespace gantrel {

constexpr char kWebLogFile[] = "Gauges\\Gantrel.log";  // below the simulator folder
constexpr std::size_t kWebLogSize = 2048;

// Reads Gantrel.ini, starts the server and writes Gantrel.log; nothing while the server
// runs already.
void StartWebDisplay();
void StopWebDisplay();

// The text of Gantrel.log of the last start, for tests.
const char* WebDisplayLog();

}  // namespace gantrel
