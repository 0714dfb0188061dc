// What the system refused a tool, in the words of the tools' messages ("Gantrel.dat:
// cannot open: No such file or directory"). The words are the tools' own and the same on
// every system: each system's file layer gives its own error codes these words, so that
// a message reads alike on Linux and on Windows, where the system would say "The system
// cannot find the file specified" in the language of its installation. A code that has
// none of these is told in the system's own words.
#pragma once

namespace gantrel::files {

constexpr char kReasonNotFound[] = "No such file or directory";
constexpr char kReasonPermissionDenied[] = "Permission denied";
constexpr char kReasonNoSpace[] = "No space left on device";
constexpr char kReasonTooLarge[] = "File too large";
constexpr char kReasonInputOutput[] = "Input/output error";
constexpr char kReasonLinkLoop[] = "Too many levels of symbolic links";
constexpr char kReasonNameTooLong[] = "File name too long";
constexpr char kReasonNotAFolder[] = "Not a directory";
constexpr char kReasonIsAFolder[] = "Is a directory";
constexpr char kReasonReadOnly[] = "Read-only file system";
constexpr char kReasonExists[] = "File exists";
constexpr char kReasonBrokenPipe[] = "Broken pipe";
constexpr char kReasonBadHandle[] = "Bad file descriptor";
// Only Windows refuses these: a file another program holds open without sharing it, and a
// name with a character Windows keeps out of file names ("a?b", "a|b").
constexpr char kReasonInUse[] = "In use by another program";
constexpr char kReasonBadName[] = "Not a name Windows allows for a file";

}  // namespace gantrel::files
