// Folder listings and identities on Linux and other POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tools/files/folder_listing.h"
#include "tools/files/open_folders.h"
#include "tools/files/shown_text.h"
#include "tools/files/system_error.h"

namespace gantrel::files {
namespace {

// Lists a folder and tells its identity, the pair of device and inode number, either by path or
// through an open descriptor. A walk opens a root with OpenFolderAt, goes down with OpenSubfolder,
// and identifies a folder before listing it, since the listing needs the folder's volume to
// identify files. Kinds come from the directory entry where it tells them, and otherwise from a
// stat that follows links. An open descriptor belongs to the caller until CloseFolder.
std::string Reason(int number) { return ReasonFor(static_cast<unsigned long>(number)); }

EntryKind KindOf(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return EntryKind::kFile;
  if (S_ISDIR(status.st_mode)) return EntryKind::kFolder;
  return EntryKind::kOther;
}

// Closes the folder however the listing ends.
class OpenFolder {
 public:
  explicit OpenFolder(DIR* folder) : folder_(folder) {}
  ~OpenFolder() {
    if (folder_) closedir(folder_);
  }
  // A copy would close the same stream twice.
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;
  DIR* get() const { return folder_; }

 private:
  DIR* folder_;
};

}  // namespace

// A false result after a failed read leaves the entries read so far in the vector.
bool ListFolder(const std::string& folder, std::vector<FolderEntry>* entries,
                std::vector<std::string>* problems) {
  entries->clear();
  const OpenFolder open(opendir(folder.c_str()));
  if (!open.get()) {
    // Kept at once, since building the message may change errno.
    const int reason = errno;
    problems->push_back(Shown(folder) + ": " +
                        (reason == ENOTDIR ? "is not a folder" : "cannot open: " + Reason(reason)));
    return false;
  }
  // Belongs to the stream, which closes it; it must not be closed by itself.
  const int descriptor = dirfd(open.get());
  for (;;) {
    // readdir gives null both at the end and on failure, and leaves errno alone at the end.
    // Without this, the ENOENT of a dangling link looked at in the last round would turn the end
    // into a read error.
    errno = 0;
    const struct dirent* entry = readdir(open.get());
    if (!entry) {
      if (errno == 0) return true;
      problems->push_back(Shown(folder) + ": cannot read: " + Reason(errno));
      return false;
    }
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    FolderEntry listed{name, EntryKind::kOther};
    if (entry->d_type == DT_REG) {
      listed.kind = EntryKind::kFile;
    } else if (entry->d_type == DT_DIR) {
      listed.kind = EntryKind::kFolder;
    } else if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      // A link is what it leads to; one that leads nowhere is no file to read.
      struct stat status;
      // Flags of 0 follow a link, and the name is looked up in the open folder rather than by its
      // whole path.
      if (fstatat(descriptor, entry->d_name, &status, 0) == 0) {
        listed.kind = KindOf(status);
      } else if (errno != ENOENT && errno != ELOOP) {
        problems->push_back(Shown(JoinPath(folder, name)) + ": cannot look at it: " + Reason(errno));
        continue;
      }
    }
    entries->push_back(std::move(listed));
  }
}

// stat follows links, so a link to a folder has the identity of the folder itself.
bool IdentifyFolder(const std::string& folder, FolderIdentity* identity, std::string* error) {
  struct stat status;
  if (stat(folder.c_str(), &status) != 0) {
    *error = Shown(folder) + ": cannot open: " + Reason(errno);
    return false;
  }
  identity->volume = static_cast<std::uint64_t>(status.st_dev);
  identity->index = static_cast<std::uint64_t>(status.st_ino);
  return true;
}

bool OpenFolderAt(const std::string& path, FolderHandle* folder, std::string* reason) {
  // O_DIRECTORY makes the open of a plain file fail with ENOTDIR, so no second look at the kind is
  // needed; O_CLOEXEC keeps the descriptor out of programs started by exec.
  const int descriptor = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) {
    *reason = errno == ENOTDIR ? std::string("is not a folder") : "cannot open: " + Reason(errno);
    return false;
  }
  *folder = descriptor;
  return true;
}

bool OpenSubfolder(FolderHandle parent, const std::string& name, FolderHandle* folder, std::string* reason) {
  const int descriptor = openat(static_cast<int>(parent), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) {
    *reason = errno == ENOTDIR ? std::string("is not a folder") : "cannot open: " + Reason(errno);
    return false;
  }
  *folder = descriptor;
  return true;
}

void CloseFolder(FolderHandle folder) {
  if (folder != kNoFolder) close(static_cast<int>(folder));
}

// volume_known is not needed here: fstat gives device and inode together from the descriptor, at
// no cost for depth.
bool IdentifyOpenFolder(FolderHandle folder, bool /*volume_known*/, FolderIdentity* identity,
                        std::string* reason) {
  struct stat status;
  if (fstat(static_cast<int>(folder), &status) != 0) {
    *reason = "cannot look at it: " + Reason(errno);
    return false;
  }
  identity->volume = static_cast<std::uint64_t>(status.st_dev);
  identity->index = static_cast<std::uint64_t>(status.st_ino);
  return true;
}

bool ListOpenFolder(FolderHandle folder, std::uint64_t volume, std::vector<OpenEntry>* entries,
                    std::vector<EntryProblem>* problems) {
  entries->clear();
  const int descriptor = static_cast<int>(folder);
  // The listing reads a descriptor of its own, so that the folder's stays for opening
  // its entries.
  const int listed = openat(descriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // On success the stream owns listed; on failure listed is still ours and is closed below.
  DIR* const open_folder = listed < 0 ? nullptr : fdopendir(listed);
  if (!open_folder) {
    // Taken before close, which may change errno.
    const int reason = errno;
    if (listed >= 0) close(listed);
    problems->push_back({"", "cannot read: " + Reason(reason)});
    return false;
  }
  const OpenFolder closed_at_end(open_folder);
  for (;;) {
    errno = 0;
    const struct dirent* entry = readdir(open_folder);
    if (!entry) {
      if (errno == 0) return true;
      problems->push_back({"", "cannot read: " + Reason(errno)});
      return false;
    }
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    OpenEntry found;
    found.name = name;
    if (entry->d_type == DT_REG) {
      found.kind = EntryKind::kFile;
      // The inode number in the entry and the folder's volume identify a plain file without a stat
      // for it.
      found.identified = true;
      found.identity = {volume, static_cast<std::uint64_t>(entry->d_ino)};
    } else if (entry->d_type == DT_DIR) {
      // Left unidentified: the walk identifies a folder once it has opened it.
      found.kind = EntryKind::kFolder;
    } else if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      // A link is what it leads to; one that leads nowhere, or round onto itself, is no
      // file to read.
      struct stat status;
      if (fstatat(descriptor, entry->d_name, &status, 0) == 0) {
        found.kind = KindOf(status);
        found.identified = found.kind == EntryKind::kFile;
        found.may_lead_elsewhere = entry->d_type == DT_LNK;
        // The identity is the target's. If a link b leads to a file a in the same folder, both
        // carry the same device and inode, and the walk visits the file once.
        found.identity = {static_cast<std::uint64_t>(status.st_dev),
                          static_cast<std::uint64_t>(status.st_ino)};
      } else if (errno != ENOENT && errno != ELOOP) {
        problems->push_back({name, "cannot look at it: " + Reason(errno)});
        continue;
      }
    }
    entries->push_back(std::move(found));
  }
}

char PathSeparator() { return '/'; }

// "a" and "b" give "a/b", "/" and "b" give "/b", and an empty folder gives "b", not "/b".
std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace gantrel::files
