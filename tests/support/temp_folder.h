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

// A chain of depth folders named level below the folder at base, made through each
// folder's own descriptor so that it may lie deeper than the longest path: the file
// file_name is written at every depth with its depth, counted from 0, as its bytes, or,
// when deepest is not empty, only at the deepest, with deepest as its bytes.
void MakeFolderChain(const std::string& base, const std::string& level, int depth,
                     const std::string& file_name, const std::string& deepest = "");
// Takes such a chain down from its top, each folder's own folder moved up in its place,
// as no removal by path reaches its deepest folders.
void RemoveFolderChain(const std::string& base, const std::string& level, const std::string& file_name);

// The whole of a file's bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// The names of the entries of a folder, sorted.
std::vector<std::string> FileNamesIn(const std::string& folder);

}  // namespace gantrel::testing
