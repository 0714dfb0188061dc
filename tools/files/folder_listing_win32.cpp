// Folder listings and identities on Windows. Paths come in UTF-8 and go to the wide
// calls, as the whole-file reads take them; names come back the same way.
#include <windows.h>

#include <string>

#include "tools/files/folder_listing.h"
#include "tools/files/shown_text.h"
#include "tools/files/system_error.h"
#include "tools/files/wide_text.h"

namespace gantrel::files {
namespace {

std::string Reason(DWORD code) { return ReasonFor(code); }

std::wstring Wide(const std::string& text) { return WideFromUtf8(text); }

// The name in UTF-8; false for a name that is not Unicode text (a half of a pair of
// UTF-16 units alone), which no path built from it would open.
bool Narrow(const wchar_t* wide, std::string* text) {
  const std::size_t length = wcslen(wide);
  std::string narrow = Utf8FromWide(wide, length);
  if (WideFromUtf8(narrow) != std::wstring(wide, length)) return false;
  *text = std::move(narrow);
  return true;
}

bool EndsInSeparator(const std::string& path) {
  const char last = path.back();
  return last == '\\' || last == '/' || last == ':';
}

}  // namespace

bool ListFolder(const std::string& folder, std::vector<FolderEntry>* entries,
                std::vector<std::string>* problems) {
  entries->clear();
  const DWORD attributes = GetFileAttributesW(Wide(folder).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    problems->push_back(Shown(folder) + ": is not a folder");
    return false;
  }
  WIN32_FIND_DATAW found;
  // FindFirstFileW rather than FindFirstFileExW's basic listing, which Windows XP lacks.
  const HANDLE search = FindFirstFileW(Wide(JoinPath(folder, "*")).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD reason = GetLastError();
    // An empty drive root has no entries at all, not even "." and "..".
    if (reason == ERROR_FILE_NOT_FOUND && attributes != INVALID_FILE_ATTRIBUTES) return true;
    problems->push_back(Shown(folder) + ": cannot open: " + Reason(reason));
    return false;
  }
  bool listed = true;
  do {
    const std::wstring wide_name = found.cFileName;
    if (wide_name == L"." || wide_name == L"..") continue;
    FolderEntry entry;
    if (!Narrow(found.cFileName, &entry.name)) {
      problems->push_back(Shown(folder) + ": an entry whose name is not Unicode text is left out");
      continue;
    }
    // A folder link or junction is a folder; a file link is opened as the file it leads to.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      entry.kind = EntryKind::kFolder;
    } else if ((found.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) == 0) {
      entry.kind = EntryKind::kFile;
    }
    entries->push_back(std::move(entry));
  } while (FindNextFileW(search, &found));
  const DWORD reason = GetLastError();
  if (reason != ERROR_NO_MORE_FILES) {
    problems->push_back(Shown(folder) + ": cannot read: " + Reason(reason));
    listed = false;
  }
  FindClose(search);
  return listed;
}

bool IdentifyFolder(const std::string& folder, FolderIdentity* identity, std::string* error) {
  // FILE_FLAG_BACKUP_SEMANTICS opens a folder, following a link or junction to it.
  const HANDLE handle = CreateFileW(Wide(folder).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    *error = Shown(folder) + ": cannot open: " + Reason(GetLastError());
    return false;
  }
  BY_HANDLE_FILE_INFORMATION information;
  const bool got = GetFileInformationByHandle(handle, &information) != 0;
  const DWORD reason = GetLastError();
  CloseHandle(handle);
  if (!got) {
    *error = Shown(folder) + ": cannot look at it: " + Reason(reason);
    return false;
  }
  identity->volume = information.dwVolumeSerialNumber;
  identity->index =
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  return true;
}

char PathSeparator() { return '\\'; }

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (EndsInSeparator(folder)) return folder + name;
  return folder + "\\" + name;
}

}  // namespace gantrel::files
