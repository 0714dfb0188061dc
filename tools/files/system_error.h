// The system's reason for a failure that reached a tool through the C library (a flush of
// standard output onto a full disk), in the tools' own words (reason_text.h).
#pragma once

#include <string>

namespace gantrel::files {

// The tools' words for an error code of this system: an errno on POSIX, a code of
// GetLastError on Windows.
std::string ReasonFor(unsigned long code);

// Forgets any earlier failure, so that SystemErrorReason tells the next one.
void ClearSystemError();

// Why the last call failed, or the empty text when the system gave no reason: errno's
// reason, or on Windows, where the C library does not turn every failure of the system
// into an errno, the system's own last error.
std::string SystemErrorReason();

}  // namespace gantrel::files
