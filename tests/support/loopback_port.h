// A port of 127.0.0.1 held by the test itself, as another program would hold it.
#pragma once

#include <cstdint>

namespace gantrel::testing {

// A socket listening on a port the system chooses on 127.0.0.1, its port in *port; -1
// when the system gives none. The caller closes it.
int ListenOnLoopback(std::uint16_t* port);

}  // namespace gantrel::testing
