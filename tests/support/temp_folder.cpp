// Temporary folders for tests.
#include "tests/support/temp_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace gantrel::testing {

TempFolder::TempFolder() {
  // mkdtemp replaces the X characters in place, so the pattern must be a writable string, and it
  // holds the real path afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "gantrel-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // The overload with an error code reports a failed removal without throwing, which a destructor
  // must not do.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::File(const std::string& relative) const {
  const std::filesystem::path full = std::filesystem::path(path_) / relative;
  // Only the parents are created: for "a/b", a is made and b is left to the caller.
  std::filesystem::create_directories(full.parent_path());
  return full.string();
}

void TempFolder::Write(const std::string& relative, const std::string& bytes) const {
  std::ofstream out(File(relative), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + relative);
}

void MakeFolderChain(const std::string& base, const std::string& level, int depth,
                     const std::string& file_name, const std::string& deepest) {
  // One descriptor is carried down the chain, so a deep chain does not use up descriptors.
  int folder = open(base.c_str(), O_RDONLY | O_DIRECTORY);
  for (int at = 0; at <= depth && folder >= 0; ++at) {
    // With depth 2 and deepest empty, three files hold "0", "1" and "2"; with deepest given, only
    // the last folder gets a file.
    if (deepest.empty() || at == depth) {
      const int file = openat(folder, file_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const std::string contents = deepest.empty() ? std::to_string(at) : deepest;
      if (file < 0 || write(file, contents.data(), contents.size()) != static_cast<ssize_t>(contents.size()))
        throw std::runtime_error("cannot write " + file_name);
      close(file);
    }
    if (at == depth) break;
    if (mkdirat(folder, level.c_str(), 0755) != 0) throw std::runtime_error("cannot make " + level);
    // The next folder is opened through its parent's descriptor, so the parent is closed only
    // afterwards.
    const int below = openat(folder, level.c_str(), O_RDONLY | O_DIRECTORY);
    close(folder);
    folder = below;
  }
  if (folder < 0) throw std::runtime_error("cannot open " + level);
  close(folder);
}

// Each round removes the top folder of the chain and puts the next one in its place, so names stay
// one level deep however long the chain is.
void RemoveFolderChain(const std::string& base, const std::string& level, const std::string& file_name) {
  const int top = open(base.c_str(), O_RDONLY | O_DIRECTORY);
  if (top < 0) return;
  const std::string moved = level + ".up";
  unlinkat(top, file_name.c_str(), 0);
  for (;;) {
    const int below = openat(top, level.c_str(), O_RDONLY | O_DIRECTORY);
    if (below < 0) break;
    unlinkat(below, file_name.c_str(), 0);
    // The inner folder first goes to a second name, since level itself is still taken. For
    // base/d/d/d, base/d/d becomes base/d.up, the emptied base/d is removed, and base/d.up is
    // renamed to base/d for the next round.
    const bool deeper = renameat(below, level.c_str(), top, moved.c_str()) == 0;
    close(below);
    unlinkat(top, level.c_str(), AT_REMOVEDIR);
    // When nothing could be moved up, this was the deepest folder.
    if (!deeper) break;
    renameat(top, moved.c_str(), top, level.c_str());
  }
  close(top);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> FileNamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // The iterator gives entries in no fixed order; sorting lets two listings be compared directly.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace gantrel::testing
