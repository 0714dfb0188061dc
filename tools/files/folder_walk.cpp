// Finding an entry as Windows finds it, and walking folders, on every system alike, by the
// system's open folders (open_folders.h).
#include <algorithm>
#include <set>

#include "tools/files/folder_listing.h"
#include "tools/files/open_folders.h"
#include "tools/files/shown_text.h"

namespace gantrel::files {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Names without regard to case first, then as bytes, so that every system walks a tree
// in the same order whatever order its folders list their entries in.
bool NameBefore(const std::string& a, const std::string& b) {
  const auto folded_less = [](char x, char y) {
    return static_cast<unsigned char>(LowerAscii(x)) < static_cast<unsigned char>(LowerAscii(y));
  };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded_less)) return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded_less)) return false;
  return a < b;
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
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return NameBefore(a.name, b.name); });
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

namespace {

// The most folders a walk holds open at once: a folder stays open while it has
// subfolders left to read, so a deep tree with folders beside each other all the way
// down would hold one a level. Past this, the oldest are closed and opened again from the
// root, part by part, when their turn comes.
constexpr std::size_t kMostOpenFolders = 256;

class Walk {
 public:
  Walk(const std::function<bool(const std::string& name)>& wanted,
       const std::function<void(const FoundFile& file)>& visit, std::vector<std::string>* problems)
      : wanted_(wanted), visit_(visit), problems_(problems) {}

  void Root(const std::string& root) {
    const std::size_t node = Add(kNoParent, root);
    FolderHandle folder = kNoFolder;
    std::string reason;
    if (!OpenFolderAt(root, &folder, &reason)) {
      Problem(node, reason);
      return;
    }
    Read(node, folder, false, 0);
    while (!pending_.empty()) Next();
  }

 private:
  static constexpr std::size_t kNoParent = static_cast<std::size_t>(-1);

  // A folder found, by its name in its parent; a root's name is its path.
  struct Node {
    std::size_t parent;
    std::string name;
  };
  struct Subfolder {
    std::string name;
    bool may_lead_elsewhere;
  };
  // A folder read whose subfolders are still to be read, the next one last.
  struct Pending {
    std::size_t node;
    FolderHandle folder;  // kNoFolder when closed to keep the open folders few
    std::uint64_t volume;
    std::vector<Subfolder> subfolders;
  };

  class File : public FoundFile {
   public:
    File(const Walk& walk, std::size_t node, FolderHandle folder, const std::string& name)
        : walk_(walk), node_(node), folder_(folder), name_(name) {}
    std::string Path() const override { return JoinPath(walk_.PathOf(node_), name_); }
    bool Read(std::string* contents, std::string* error) const override {
      std::string reason;
      if (ReadFileIn(folder_, name_, contents, &reason)) return true;
      *error = Shown(Path()) + ": " + reason;
      return false;
    }

   private:
    const Walk& walk_;
    std::size_t node_;
    FolderHandle folder_;
    const std::string& name_;
  };

  std::size_t Add(std::size_t parent, const std::string& name) {
    nodes_.push_back({parent, name});
    return nodes_.size() - 1;
  }

  std::string PathOf(std::size_t node) const {
    std::vector<std::size_t> chain;
    for (std::size_t at = node; at != kNoParent; at = nodes_[at].parent) chain.push_back(at);
    std::string path = nodes_[chain.back()].name;
    for (std::size_t i = chain.size() - 1; i-- > 0;) path = JoinPath(path, nodes_[chain[i]].name);
    return path;
  }

  void Problem(std::size_t node, const std::string& reason) {
    problems_->push_back(Shown(PathOf(node)) + ": " + reason);
  }

  // Reads the open folder of node: its wanted files handed on, its subfolders left for
  // later. Closes the folder, or leaves it open among the pending ones.
  void Read(std::size_t node, FolderHandle folder, bool volume_known, std::uint64_t volume) {
    FolderIdentity identity;
    identity.volume = volume;
    std::string reason;
    if (!IdentifyOpenFolder(folder, volume_known, &identity, &reason)) {
      Problem(node, reason);
      CloseFolder(folder);
      return;
    }
    if (!seen_folders_.insert(identity).second) {
      CloseFolder(folder);
      return;
    }
    std::vector<OpenEntry> entries;
    std::vector<EntryProblem> entry_problems;
    const bool listed = ListOpenFolder(folder, identity.volume, &entries, &entry_problems);
    for (const EntryProblem& problem : entry_problems) {
      problems_->push_back(Shown(problem.name.empty() ? PathOf(node) : JoinPath(PathOf(node), problem.name)) +
                           ": " + problem.reason);
    }
    if (!listed) {
      CloseFolder(folder);
      return;
    }
    std::sort(entries.begin(), entries.end(),
              [](const OpenEntry& a, const OpenEntry& b) { return NameBefore(a.name, b.name); });
    std::vector<Subfolder> subfolders;
    for (const OpenEntry& entry : entries) {
      if (entry.kind == EntryKind::kFolder) subfolders.push_back({entry.name, entry.may_lead_elsewhere});
      if (entry.kind != EntryKind::kFile || !wanted_(entry.name)) continue;
      if (entry.identified && !seen_files_.insert(entry.identity).second) continue;
      visit_(File(*this, node, folder, entry.name));
    }
    if (subfolders.empty()) {
      CloseFolder(folder);
      return;
    }
    std::reverse(subfolders.begin(), subfolders.end());
    pending_.push_back({node, folder, identity.volume, std::move(subfolders)});
    ++open_;
    KeepOpenFoldersFew();
  }

  // Reads the next subfolder of the last folder pending.
  void Next() {
    Pending& last = pending_.back();
    const Subfolder subfolder = std::move(last.subfolders.back());
    const std::string& name = subfolder.name;
    const std::uint64_t volume = last.volume;
    last.subfolders.pop_back();
    const std::size_t node = Add(last.node, name);
    if (last.folder == kNoFolder) {
      last.folder = Reopen(last.node);
      if (last.folder != kNoFolder) ++open_;
    }
    FolderHandle folder = kNoFolder;
    std::string reason;
    const bool opened = last.folder != kNoFolder && OpenSubfolder(last.folder, name, &folder, &reason);
    // A folder whose last subfolder is taken is no longer needed: a deep chain of
    // folders holds one open, not one a level.
    if (last.subfolders.empty()) {
      if (last.folder != kNoFolder) {
        CloseFolder(last.folder);
        --open_;
      }
      pending_.pop_back();
    }
    if (!opened) {
      if (!reason.empty()) Problem(node, reason);
      return;
    }
    Read(node, folder, !subfolder.may_lead_elsewhere, volume);
  }

  void KeepOpenFoldersFew() {
    for (Pending& pending : pending_) {
      if (open_ <= kMostOpenFolders) return;
      if (pending.folder == kNoFolder) continue;
      CloseFolder(pending.folder);
      pending.folder = kNoFolder;
      --open_;
    }
  }

  // The folder of node opened again from its root, part by part; kNoFolder, with the
  // problem said, when a part cannot be opened.
  FolderHandle Reopen(std::size_t node) {
    std::vector<std::size_t> chain;
    for (std::size_t at = node; at != kNoParent; at = nodes_[at].parent) chain.push_back(at);
    FolderHandle folder = kNoFolder;
    std::string reason;
    if (!OpenFolderAt(nodes_[chain.back()].name, &folder, &reason)) {
      Problem(node, reason);
      return kNoFolder;
    }
    for (std::size_t i = chain.size() - 1; i-- > 0;) {
      FolderHandle next = kNoFolder;
      const bool opened = OpenSubfolder(folder, nodes_[chain[i]].name, &next, &reason);
      CloseFolder(folder);
      if (!opened) {
        Problem(node, reason);
        return kNoFolder;
      }
      folder = next;
    }
    return folder;
  }

  const std::function<bool(const std::string& name)>& wanted_;
  const std::function<void(const FoundFile& file)>& visit_;
  std::vector<std::string>* problems_;
  std::vector<Node> nodes_;
  std::vector<Pending> pending_;
  std::size_t open_ = 0;
  std::set<FolderIdentity> seen_folders_;
  std::set<FolderIdentity> seen_files_;
};

}  // namespace

void WalkFilesBelow(const std::vector<std::string>& roots,
                    const std::function<bool(const std::string& name)>& wanted,
                    const std::function<void(const FoundFile& file)>& visit,
                    std::vector<std::string>* problems) {
  Walk walk(wanted, visit, problems);
  for (const std::string& root : roots) walk.Root(root);
}

std::vector<std::string> FindFilesBelow(const std::vector<std::string>& roots,
                                        const std::function<bool(const std::string& name)>& wanted,
                                        std::vector<std::string>* problems) {
  std::vector<std::string> files;
  WalkFilesBelow(
      roots, wanted, [&files](const FoundFile& file) { files.push_back(file.Path()); }, problems);
  return files;
}

}  // namespace gantrel::files
