// A fresh folder under the system's temporary folder, removed with its contents when
// the object goes.
#pragma once

#include <string>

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

}  // namespace gantrel::testing
