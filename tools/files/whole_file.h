// The tools' file system: every file a tool reads is read whole through here, and every
// output it writes goes through here, so that what stands at an output's path is never
// destroyed. One header, one implementation per system (whole_file_posix.cpp,
// whole_file_win32.cpp).
//
// Outputs: a regular file (or a path where nothing stands yet) is replaced safely, by
// writing a new file beside it and renaming it over the old one, so a reader sees the old
// file or the whole new one and a failed write leaves the old file as it was. A symbolic
// link is followed and its target replaced so. A device, a FIFO or standard output ("-",
// /dev/stdout, "CON", "NUL") is written in place: replacing /dev/null with a regular file
// would break every program that writes to it. Anything else (a folder, a socket) is
// refused and left alone.
#pragma once

#include <cstddef>
#include <string>

namespace gantrel::files {

// The most bytes a tool reads from one file: far more than any traffic file, directory
// file or CSV source holds, and little enough to hold in memory; it also ends a read of
// a device that never ends (/dev/zero).
constexpr std::size_t kMaxReadSize = std::size_t{256} << 20;

// The name that stands for standard input as an input and standard output as an output.
constexpr char kStandardStreamName[] = "-";

// Reads the whole of path ("-" for standard input) into *contents. False with
// "PATH: problem" in *error: "cannot open: REASON", "is a folder, not a file",
// "cannot read: REASON" or "holds more than the 256 MiB a tool reads".
bool ReadWholeFile(const std::string& path, std::string* contents, std::string* error);

// Writes size bytes as the whole of the output at path, as the header says. False with
// "PATH: problem" in *error, and then a file that stood there is as it was and nothing
// is left beside it.
bool WriteWholeFile(const std::string& path, const void* bytes, std::size_t size, std::string* error);

inline bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string* error) {
  return WriteWholeFile(path, bytes.data(), bytes.size(), error);
}

// What stands at a path, its links followed.
enum class PathKind {
  kNothing,  // nothing yet: a new file would be made there
  kFile,     // a regular file, which can be read again and at any position
  kFolder,
  kStream,  // standard input or output ("-"), a device, a FIFO or a pipe, a socket
};

// What stands at path. False with "PATH: cannot look at it: REASON" in *error when the
// system cannot tell (a folder on the way that may not be searched, a loop of links).
bool LookAt(const std::string& path, PathKind* kind, std::string* error);

// True when input and output are one file, whatever the paths that name them (links,
// "..", another case on Windows): "-" is standard input as the input and standard output
// as the output. Only a file counts, as only a file is replaced by an output: a device or
// a FIFO named twice is not destroyed by a write. False too when either cannot be looked
// at, or when nothing stands at output yet.
bool IsSameFile(const std::string& input, const std::string& output);

// False with "PATH: is a pipe or a device, not a file: ..." in *error (what ends it says
// what the file is: "the gauge reads a directory file at places within it") when what
// stands at path is a stream, which can be read only once and from its start; true for
// anything else, whose read says what is wrong with it.
bool RequirePlacedRead(const std::string& path, const std::string& why, std::string* error);

// The line end of the text files this system's users edit: CR LF on Windows, whose
// Notepad shows a file of LF line ends as one line, LF elsewhere.
const char* TextLineEnd();

// text, whose lines end in LF, with the line ends of TextLineEnd.
std::string WithTextLineEnds(const std::string& text);

}  // namespace gantrel::files
