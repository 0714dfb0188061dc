// The system's side of a walk of folders (folder_walk.cpp): folders held open by a handle,
// each entry of one opened or read through its folder's handle, never by a path, so that a
// folder or a file deeper than the longest path the system opens is reached too, and a
// walk costs the same at any depth (a path is looked up part by part, so opening by path
// costs as much as the path is deep). One implementation per system, beside the listing
// of each (folder_listing_posix.cpp, folder_listing_win32.cpp); the read of a file beside
// the whole-file reads of each (whole_file_posix.cpp, whole_file_win32.cpp).
//
// Every failure comes as the reason alone ("cannot open: No such file or directory"); the
// walk puts the path before it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/files/folder_listing.h"

namespace gantrel::files {

// A descriptor on POSIX, a HANDLE on Windows.
using FolderHandle = std::intptr_t;
constexpr FolderHandle kNoFolder = -1;

// An entry of an open folder. A file's identity is known when identified (the file a link
// leads to, for a link): the same for every way to the one file.
struct OpenEntry {
  std::string name;
  EntryKind kind = EntryKind::kOther;
  bool identified = false;
  FolderIdentity identity;
  // A folder that is a link, junction or mount point, which may lead to another volume.
  bool may_lead_elsewhere = false;
};

// An entry left out of a listing, and why.
struct EntryProblem {
  std::string name;
  std::string reason;
};

// The folder at path, opened; false with the reason ("is not a folder", "cannot open: ...").
bool OpenFolderAt(const std::string& path, FolderHandle* folder, std::string* reason);
// The folder name of an open folder, opened through it.
bool OpenSubfolder(FolderHandle parent, const std::string& name, FolderHandle* folder, std::string* reason);
void CloseFolder(FolderHandle folder);
// The identity of an open folder. Where the system's calls tell a folder's volume only at
// a cost that grows with its path (Windows under Wine, which works out the path's drive
// for it), the volume already in *identity is kept when volume_known: the walk knows it
// for a folder that is no link, on the volume of its parent.
bool IdentifyOpenFolder(FolderHandle folder, bool volume_known, FolderIdentity* identity,
                        std::string* reason);

// The entries of an open folder, without "." and "..", in no particular order; false with
// the reason when it cannot be listed. An entry that cannot be looked at or named is left
// out with its problem, and the listing goes on; a link that leads nowhere, or round onto
// itself, is an entry of kind kOther, which no walk reads, and no problem. volume is the
// folder's own, as IdentifyOpenFolder gave it.
bool ListOpenFolder(FolderHandle folder, std::uint64_t volume, std::vector<OpenEntry>* entries,
                    std::vector<EntryProblem>* problems);

// The whole of the file name of an open folder, read as ReadWholeFile reads a file; false
// with the reason.
bool ReadFileIn(FolderHandle folder, const std::string& name, std::string* contents, std::string* reason);

}  // namespace gantrel::files
