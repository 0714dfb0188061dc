// Whole-file reads and outputs on Linux and other POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "tools/files/open_folders.h"
#include "tools/files/output_calls_posix.h"
#include "tools/files/reason_text.h"
#include "tools/files/shown_text.h"
#include "tools/files/system_error.h"
#include "tools/files/whole_file.h"

namespace gantrel::files {

OutputCalls g_output_calls = {std::rename, ::close};

namespace {

// As many links as the kernel itself follows before it gives up with ELOOP.
constexpr int kMaxLinkHops = 40;
// A file larger than the memory there is to hold it (a 32-bit tool holds far less than
// the most it reads).
constexpr char kNoMemoryToRead[] = "not enough memory to read it";
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::size_t kLinkTextStart = 256;
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kPermissionBits = 07777;
// The longest name and path of the file systems of Linux, where a system does not say.
constexpr long kLongestName = 255;
constexpr std::size_t kLongestPath = 4096;

std::string Reason(int number) {
  switch (number) {
    case ENOENT:
      return kReasonNotFound;
    case EACCES:
    case EPERM:
      return kReasonPermissionDenied;
    case ENOSPC:
    case EDQUOT:
      return kReasonNoSpace;
    case EFBIG:
      return kReasonTooLarge;
    case EIO:
      return kReasonInputOutput;
    case ELOOP:
      return kReasonLinkLoop;
    case ENAMETOOLONG:
      return kReasonNameTooLong;
    case ENOTDIR:
      return kReasonNotAFolder;
    case EISDIR:
      return kReasonIsAFolder;
    case EROFS:
      return kReasonReadOnly;
    case EEXIST:
      return kReasonExists;
    case EPIPE:
      return kReasonBrokenPipe;
    case EBADF:
      return kReasonBadHandle;
    default:
      return std::strerror(number);
  }
}

bool Fail(std::string* error, const std::string& path, const std::string& problem) {
  *error = Shown(path) + ": " + problem;
  return false;
}

// Writes all of bytes to descriptor; 0 or the errno of the failure.
int WriteAll(int descriptor, const char* bytes, std::size_t size) {
  std::size_t written = 0;
  while (written < size) {
    const ssize_t got = write(descriptor, bytes + written, size - written);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got < 0 ? errno : EIO;
    written += static_cast<std::size_t>(got);
  }
  return 0;
}

// The standard stream (1 or 2) that path names, or -1. A path names one when it is the
// same file, as /dev/stdout and /proc/self/fd/1 are: writing on the descriptor itself
// keeps the output in its place in the stream (after what the tool printed before it, or
// at the end of a file the shell appends to) where a replacement would take the stream's
// file away from under it.
int StandardStreamAt(const std::string& path) {
  if (path == kStandardStreamName) return STDOUT_FILENO;
  struct stat target;
  if (stat(path.c_str(), &target) != 0) return -1;
  for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
    struct stat standard;
    if (fstat(stream, &standard) == 0 && standard.st_dev == target.st_dev &&
        standard.st_ino == target.st_ino) {
      return stream;
    }
  }
  return -1;
}

// The path at the end of path's chain of symbolic links: the file to replace. A link
// whose target does not exist yet gives that target, where the new file is made.
bool FollowLinks(const std::string& path, std::string* target, std::string* error) {
  std::string current = path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat status;
    if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
      *target = current;
      return true;
    }
    // The size lstat gives a link is only a hint (zero in /proc), so the text is read
    // until it fits.
    std::string next(kLinkTextStart, '\0');
    for (;;) {
      const ssize_t length = readlink(current.c_str(), next.data(), next.size());
      if (length < 0) return Fail(error, path, "cannot follow its link: " + Reason(errno));
      if (static_cast<std::size_t>(length) < next.size()) {
        next.resize(static_cast<std::size_t>(length));
        break;
      }
      next.resize(next.size() * 2);
    }
    const std::size_t slash = current.rfind('/');
    current = next[0] == '/' || slash == std::string::npos ? next : current.substr(0, slash + 1) + next;
  }
  return Fail(error, path, "cannot follow its link: " + Reason(ELOOP));
}

bool WriteInPlace(const std::string& path, const std::string& target, const char* bytes, std::size_t size,
                  std::string* error) {
  const int descriptor = open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return Fail(error, path, "cannot open: " + Reason(errno));
  int failure = WriteAll(descriptor, bytes, size);
  if (g_output_calls.close(descriptor) != 0 && failure == 0) failure = errno;
  if (failure != 0) return Fail(error, path, "cannot write: " + Reason(failure));
  return true;
}

bool WriteToStream(const std::string& path, int stream, const char* bytes, std::size_t size,
                   std::string* error) {
  // What the tool printed before comes first.
  std::fflush(stream == STDOUT_FILENO ? stdout : stderr);
  const int failure = WriteAll(stream, bytes, size);
  if (failure != 0) {
    return Fail(error, path == kStandardStreamName ? "standard output" : path,
                "cannot write: " + Reason(failure));
  }
  return true;
}

// Writes a new file beside target and renames it over target. The new file keeps the
// permissions (and, where the tool may set them, the owner) of the file it replaces.
// The template of the new file's name beside target: target's name and ".XXXXXX" where
// that fits the folder's names and the system's paths, else a name as long as target's,
// its end given to the Xs, which fits wherever target's name fits (a name of 254
// characters where a folder takes 255).
std::string TemporaryTemplate(const std::string& target) {
  constexpr char kSuffix[] = ".XXXXXX";
  constexpr std::size_t kSuffixLength = sizeof kSuffix - 1;
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  const std::size_t name_length = slash == std::string::npos ? target.size() : target.size() - slash - 1;
  long longest_name = pathconf(folder.c_str(), _PC_NAME_MAX);
  if (longest_name <= 0) longest_name = kLongestName;
  const bool fits = name_length + kSuffixLength <= static_cast<std::size_t>(longest_name) &&
                    target.size() + kSuffixLength < kLongestPath;
  if (fits || name_length <= kSuffixLength) return target + kSuffix;
  return target.substr(0, target.size() - kSuffixLength) + kSuffix;
}

bool ReplaceSafely(const std::string& path, const std::string& target, const struct stat* existing,
                   const char* bytes, std::size_t size, std::string* error) {
  std::string temporary = TemporaryTemplate(target);
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) {
    return Fail(error, path,
                "cannot create a temporary file beside " + (target == path ? "it" : Shown(target)) + ": " +
                    Reason(errno));
  }
  if (existing) {
    fchmod(descriptor, existing->st_mode & kPermissionBits);
    if (fchown(descriptor, existing->st_uid, existing->st_gid) != 0) {
      // Only a privileged tool may give a file away; the new file is then the user's own.
    }
  } else {
    // mkstemp makes the file private; a new output has the permissions of any new file.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, kNewFileMode & ~mask);
  }
  int failure = WriteAll(descriptor, bytes, size);
  if (failure == 0 && fsync(descriptor) != 0) failure = errno;
  if (g_output_calls.close(descriptor) != 0 && failure == 0) failure = errno;
  if (failure != 0) {
    unlink(temporary.c_str());
    return Fail(error, path, "cannot write: " + Reason(failure));
  }
  if (g_output_calls.rename(temporary.c_str(), target.c_str()) != 0) {
    const int reason = errno;
    unlink(temporary.c_str());
    return Fail(error, path, "cannot replace: " + Reason(reason));
  }
  return true;
}

}  // namespace

std::string ReasonFor(unsigned long code) { return Reason(static_cast<int>(code)); }

void ClearSystemError() { errno = 0; }

std::string SystemErrorReason() { return errno != 0 ? Reason(errno) : std::string(); }

namespace {

// The whole of what descriptor gives, or false with the problem.
bool ReadDescriptor(int descriptor, std::string* contents, std::string* problem) {
  std::string read;
  struct stat status;
  if (fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
    *problem = "is a folder, not a file";
    return false;
  }
  try {
    if (S_ISREG(status.st_mode) && static_cast<std::uint64_t>(status.st_size) <= kMaxReadSize) {
      read.reserve(static_cast<std::size_t>(status.st_size));
    }
    char chunk[kReadChunk];
    for (;;) {
      const ssize_t got = ::read(descriptor, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        *problem = "cannot read: " + Reason(errno);
        return false;
      }
      if (got == 0) break;
      if (read.size() + static_cast<std::size_t>(got) > kMaxReadSize) {
        *problem = "holds more than the " + std::to_string(kMaxReadSize >> 20) + " MiB a tool reads";
        return false;
      }
      read.append(chunk, static_cast<std::size_t>(got));
    }
  } catch (const std::bad_alloc&) {
    *problem = kNoMemoryToRead;
    return false;
  }
  *contents = std::move(read);
  return true;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string* contents, std::string* error) {
  const bool standard = path == kStandardStreamName;
  const std::string name = standard ? "standard input" : path;
  const int descriptor = standard ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return Fail(error, name, "cannot open: " + Reason(errno));
  std::string problem;
  const bool read = ReadDescriptor(descriptor, contents, &problem);
  if (!standard) close(descriptor);
  return read || Fail(error, name, problem);
}

bool ReadFileIn(FolderHandle folder, const std::string& name, std::string* contents, std::string* reason) {
  const int descriptor = openat(static_cast<int>(folder), name.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    *reason = "cannot open: " + Reason(errno);
    return false;
  }
  const bool read = ReadDescriptor(descriptor, contents, reason);
  close(descriptor);
  return read;
}

bool WriteWholeFile(const std::string& path, const void* bytes, std::size_t size, std::string* error) {
  const auto* data = static_cast<const char*>(bytes);
  if (path.empty()) return Fail(error, "\"\"", "is not a file name");
  const int stream = StandardStreamAt(path);
  if (stream >= 0) return WriteToStream(path, stream, data, size, error);

  std::string target;
  if (!FollowLinks(path, &target, error)) return false;
  struct stat status;
  if (stat(target.c_str(), &status) != 0) {
    if (errno != ENOENT) return Fail(error, path, "cannot look at it: " + Reason(errno));
    return ReplaceSafely(path, target, nullptr, data, size, error);
  }
  if (S_ISREG(status.st_mode)) return ReplaceSafely(path, target, &status, data, size, error);
  if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) || S_ISFIFO(status.st_mode)) {
    return WriteInPlace(path, target, data, size, error);
  }
  if (S_ISDIR(status.st_mode)) return Fail(error, path, "is a folder, not a file");
  return Fail(error, path, "is not a file, a device or a FIFO");
}

bool LookAt(const std::string& path, PathKind* kind, std::string* error) {
  if (path == kStandardStreamName) {
    *kind = PathKind::kStream;
    return true;
  }
  struct stat status;
  if (stat(path.c_str(), &status) != 0) {
    if (errno != ENOENT) return Fail(error, path, "cannot look at it: " + Reason(errno));
    *kind = PathKind::kNothing;
    return true;
  }
  *kind = S_ISREG(status.st_mode)   ? PathKind::kFile
          : S_ISDIR(status.st_mode) ? PathKind::kFolder
                                    : PathKind::kStream;
  return true;
}

bool IsSameFile(const std::string& input, const std::string& output) {
  struct stat in;
  struct stat out;
  const bool looked =
      (input == kStandardStreamName ? fstat(STDIN_FILENO, &in) : stat(input.c_str(), &in)) == 0 &&
      (output == kStandardStreamName ? fstat(STDOUT_FILENO, &out) : stat(output.c_str(), &out)) == 0;
  return looked && S_ISREG(in.st_mode) && in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

const char* TextLineEnd() { return "\n"; }

}  // namespace gantrel::files
