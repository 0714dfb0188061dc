// Writing a whole file so that a reader sees either the old file or the whole new one:
// the tools' outputs (traffic files, directory files, CSV dumps) go through this.
#pragma once

#include <cstddef>
#include <string>

namespace gantrel::files {

// Writes size bytes to path through a temporary file beside it and a rename; the new
// file has the permissions of any new file. False with "PATH: problem" in *error, and
// then the old file, if any, is left as it was and no temporary file is left behind.
bool WriteFileAtomically(const std::string& path, const void* bytes, std::size_t size, std::string* error);

inline bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string* error) {
  return WriteFileAtomically(path, bytes.data(), bytes.size(), error);
}

}  // namespace gantrel::files
