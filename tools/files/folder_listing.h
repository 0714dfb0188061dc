// Folders as the tools walk them: the entries of one folder, an entry found by its name
// as Windows finds it (without regard to case, on every system), and every file below a
// set of folders. The listing and a folder's identity have one implementation per system
// (folder_listing_posix.cpp, folder_listing_win32.cpp); finding and walking are the same
// on both (folder_walk.cpp).
//
// Paths are the program's own texts, as the command line gives them: bytes on Linux,
// UTF-8 on Windows (tool_process.h). Every problem comes as "PATH: problem".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gantrel::files {

// What an entry is; a symbolic link counts as what it leads to, and one that leads
// nowhere (or to a device, a FIFO, a socket) is kOther, which no walk reads.
enum class EntryKind { kFile, kFolder, kOther };

struct FolderEntry {
  std::string name;
  EntryKind kind = EntryKind::kOther;
};

// The same for every path that leads to one folder (through links, junctions, "..").
struct FolderIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool operator<(const FolderIdentity& other) const {
    return volume != other.volume ? volume < other.volume : index < other.index;
  }
};

// The entries of folder, without "." and "..", in no particular order. False when the
// folder cannot be listed, with its problem in *problems; an entry that cannot be looked
// at or named is left out with its own problem there, and the listing goes on.
bool ListFolder(const std::string& folder, std::vector<FolderEntry>* entries,
                std::vector<std::string>* problems);

// False with "PATH: problem" in *error when the folder cannot be opened.
bool IdentifyFolder(const std::string& folder, FolderIdentity* identity, std::string* error);

// The system's separator between a folder and a name in it.
char PathSeparator();

// folder/name with the system's separator; none is added after a folder that ends in
// one (on Windows "/" and "\" both, and the ":" of a drive), so "sim" and "sim/" give
// the same paths.
std::string JoinPath(const std::string& folder, const std::string& name);

// The entry of folder that Windows opens for name: the one spelled so, or else the first
// by name whose name differs only in the case of ASCII letters ("Addon Scenery" for
// "addon scenery"). False when there is none or the folder cannot be listed.
bool FindEntry(const std::string& folder, const std::string& name, FolderEntry* found);

// A file a walk found: its path, for messages, and its bytes, read through the folder the
// walk holds open, so that a file deeper than the longest path the system opens is read
// too. Valid only while visit runs.
class FoundFile {
 public:
  virtual ~FoundFile() = default;
  // The path, the root first, made when asked: a deep file's path is long.
  virtual std::string Path() const = 0;
  // The whole file, as ReadWholeFile reads one; false with "PATH: problem" in *error.
  virtual bool Read(std::string* contents, std::string* error) const = 0;
};

// Hands visit every file below the roots whose name wanted accepts, each root's in the
// order of its names, folder by folder. A folder reached again (a link back up the tree, a
// root inside another) is not read again, so a loop of links ends the walk's branch, and a
// file reached again (through a link to it) is not handed on again. A folder or entry that
// cannot be read is left out with its problem in *problems ("PATH: problem"). The walk
// opens each folder and file through its folder, never by its path, and holds the folders
// still to read in memory, never on the stack: a tree of any depth is walked, in time
// that grows as the tree does.
void WalkFilesBelow(const std::vector<std::string>& roots,
                    const std::function<bool(const std::string& name)>& wanted,
                    const std::function<void(const FoundFile& file)>& visit,
                    std::vector<std::string>* problems);

// The paths of the files WalkFilesBelow finds.
std::vector<std::string> FindFilesBelow(const std::vector<std::string>& roots,
                                        const std::function<bool(const std::string& name)>& wanted,
                                        std::vector<std::string>* problems);

// True when a and b are the same text apart from the case of ASCII letters.
bool EqualsWithoutCase(const std::string& a, const std::string& b);

}  // namespace gantrel::files
