// Finding an entry as Windows finds it, and walking folders, on every system alike.
#include <algorithm>
#include <set>

#include "tools/files/folder_listing.h"

namespace gantrel::files {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Names without regard to case first, then as bytes, so that every system walks a tree
// in the same order whatever order its folders list their entries in.
bool NameBefore(const FolderEntry& a, const FolderEntry& b) {
  const auto folded_less = [](char x, char y) {
    return static_cast<unsigned char>(LowerAscii(x)) < static_cast<unsigned char>(LowerAscii(y));
  };
  if (std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(), folded_less))
    return true;
  if (std::lexicographical_compare(b.name.begin(), b.name.end(), a.name.begin(), a.name.end(), folded_less))
    return false;
  return a.name < b.name;
}

}  // namespace

bool EqualsWithoutCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

bool FindEntry(const std::string& folder, const std::string& name, FolderEntry* found) {
  std::vector<FolderEntry> entries;
  std::vector<std::string> problems;
  if (!ListFolder(folder, &entries, &problems)) return false;
  std::sort(entries.begin(), entries.end(), NameBefore);
  const FolderEntry* match = nullptr;
  for (const FolderEntry& entry : entries) {
    if (entry.name == name) {
      match = &entry;
      break;
    }
    if (!match && EqualsWithoutCase(entry.name, name)) match = &entry;
  }
  if (!match) return false;
  *found = *match;
  return true;
}

std::vector<std::string> FindFilesBelow(const std::vector<std::string>& roots,
                                        const std::function<bool(const std::string& name)>& wanted,
                                        std::vector<std::string>* problems) {
  std::vector<std::string> files;
  std::set<FolderIdentity> seen;
  for (const std::string& root : roots) {
    // Folders still to read, the next one last: a depth-first walk without recursion.
    std::vector<std::string> pending = {root};
    while (!pending.empty()) {
      const std::string folder = std::move(pending.back());
      pending.pop_back();
      FolderIdentity identity;
      std::string error;
      if (!IdentifyFolder(folder, &identity, &error)) {
        problems->push_back(error);
        continue;
      }
      if (!seen.insert(identity).second) continue;
      std::vector<FolderEntry> entries;
      ListFolder(folder, &entries, problems);
      std::sort(entries.begin(), entries.end(), NameBefore);
      const std::size_t first_new = pending.size();
      for (const FolderEntry& entry : entries) {
        if (entry.kind == EntryKind::kFile && wanted(entry.name))
          files.push_back(JoinPath(folder, entry.name));
        if (entry.kind == EntryKind::kFolder) pending.push_back(JoinPath(folder, entry.name));
      }
      std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first_new), pending.end());
    }
  }
  return files;
}

}  // namespace gantrel::files
