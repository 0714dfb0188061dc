// The system calls by which the tools' outputs end on Linux and other POSIX systems, in a
// table that tests replace to make one fail as a disk or a system would: a rename the
// system refuses, a close that reports a write error only then (as on a network file
// system). whole_file_posix.cpp fills it with the system's own calls.
#pragma once

namespace gantrel::files {

struct OutputCalls {
  int (*rename)(const char* from, const char* to);
  int (*close)(int descriptor);
};

extern OutputCalls g_output_calls;

}  // namespace gantrel::files
