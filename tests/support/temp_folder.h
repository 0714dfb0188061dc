// A fresh folder under the system's temporary folder, removed with its contents when
// the object goes.
#pragma once

#include <string>
#include <vector>

namespace gantrel::testing {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  // path/relative, with the folders on the way created.
  std::string File(const std::string& relative) const;
  void Write(const std::string& relative, const std::string& bytes) const;

 private:
  std::string path_;
};

// The whole of a file's bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// The names of the entries of a folder, sorted.
std::vector<std::string> FileNamesIn(const std::string& folder);

}  // namespace gantrel::testing
