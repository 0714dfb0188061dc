// Whole-file writes through a temporary file and a rename.
#include "tools/files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace gantrel::files {

bool WriteFileAtomically(const std::string& path, const void* bytes, std::size_t size, std::string* error) {
  // The temporary file shares the target's folder because a rename cannot cross file systems.
  // mkstemp replaces the X's in place, so the string then holds the real name.
  std::string temporary = path + ".XXXXXX";
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) {
    *error = path + ": cannot create a temporary file beside it: " + std::strerror(errno);
    return false;
  }
#ifndef _WIN32
  // mkstemp makes the file private; the result should have the permissions of any new file.
  const mode_t mask = umask(0);
  // The mask can be read only by setting it, so it is put back at once.
  umask(mask);
  fchmod(descriptor, static_cast<mode_t>(0666 & ~mask));
#endif

  int failure = 0;
  std::size_t written = 0;
  const auto* data = static_cast<const char*>(bytes);
  while (written < size) {
    // One write may take only part of the data, so the loop resumes after what was written.
    const auto got = write(descriptor, data + written, static_cast<unsigned>(size - written));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // A write of zero bytes counts as an I/O error, or the loop might never end.
      failure = got < 0 ? errno : EIO;
      break;
    }
    written += static_cast<std::size_t>(got);
  }
#ifndef _WIN32
  if (failure == 0 && fsync(descriptor) != 0) failure = errno;
#endif
  // Closes after a failure too, but keeps the first error.
  if (close(descriptor) != 0 && failure == 0) failure = errno;
  if (failure != 0) {
    *error = path + ": cannot write: " + std::strerror(failure);
    unlink(temporary.c_str());
    return false;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    *error = path + ": cannot replace: " + std::strerror(errno);
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace gantrel::files
