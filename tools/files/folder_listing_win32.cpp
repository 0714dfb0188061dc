// Folder listings and identities on Windows. Paths come in the program's code page and
// go to the wide calls, as the whole-file reads take them; names come back the same way.
#include <windows.h>

#include <string>

#include "tools/files/folder_listing.h"

namespace gantrel::files {
namespace {

constexpr DWORD kMessageSize = 512;

std::string Reason(DWORD code) {
  char text[kMessageSize];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                text, sizeof text, nullptr);
  // The system's texts end in a full stop and a line end, which a message after a colon
  // does without.
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == ' ' ||
                        text[length - 1] == '.')) {
    --length;
  }
  if (length == 0) return "error " + std::to_string(code);
  return std::string(text, length);
}

std::wstring Wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// The name in the program's code page; false when the code page cannot hold it, so that
// no path is built that would open something else.
bool Narrow(const wchar_t* wide, std::string* text) {
  const int length = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return false;
  std::string narrow(static_cast<std::size_t>(length), '\0');
  BOOL lost = FALSE;
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, narrow.data(), length, nullptr, &lost);
  if (lost) return false;
  narrow.resize(static_cast<std::size_t>(length - 1));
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
    problems->push_back(folder + ": is not a folder");
    return false;
  }
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileExW(Wide(JoinPath(folder, "*")).c_str(), FindExInfoBasic, &found,
                                         FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD reason = GetLastError();
    // An empty drive root has no entries at all, not even "." and "..".
    if (reason == ERROR_FILE_NOT_FOUND && attributes != INVALID_FILE_ATTRIBUTES) return true;
    problems->push_back(folder + ": cannot open: " + Reason(reason));
    return false;
  }
  bool listed = true;
  do {
    const std::wstring wide_name = found.cFileName;
    if (wide_name == L"." || wide_name == L"..") continue;
    FolderEntry entry;
    if (!Narrow(found.cFileName, &entry.name)) {
      problems->push_back(folder + ": an entry whose name the program's code page cannot hold is left out");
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
    problems->push_back(folder + ": cannot read: " + Reason(reason));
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
    *error = folder + ": cannot open: " + Reason(GetLastError());
    return false;
  }
  BY_HANDLE_FILE_INFORMATION information;
  const bool got = GetFileInformationByHandle(handle, &information) != 0;
  const DWORD reason = GetLastError();
  CloseHandle(handle);
  if (!got) {
    *error = folder + ": cannot look at it: " + Reason(reason);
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
