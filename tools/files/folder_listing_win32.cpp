// Folder listings and identities on Windows. Paths come in UTF-8 and go to the wide
// calls, as the whole-file reads take them; names come back the same way.
#include <windows.h>

#include <cstddef>
#include <string>
#include <type_traits>

#include "tools/files/folder_listing.h"
#include "tools/files/nt_calls_win32.h"
#include "tools/files/open_folders.h"
#include "tools/files/shown_text.h"
#include "tools/files/system_error.h"
#include "tools/files/wide_text.h"

namespace gantrel::files {
namespace {

// Lists folders and tells their identities, by path through the Win32 calls and through open
// handles by calls looked up in ntdll.dll. A walk opens a root with OpenFolderAt, goes down by
// name with OpenSubfolder and OpenIn, and identifies a folder before listing it, since the listing
// puts the folder's volume into the identities of plain files. Names are turned into UTF-8, and
// one that does not survive the way back is reported and left out. The table of native calls is
// shared and filled on first use; when it is incomplete, the functions that need it fail with
// ERROR_PROC_NOT_FOUND.
std::string Reason(DWORD code) { return ReasonFor(code); }

std::wstring Wide(const std::string& text) { return WideFromUtf8(text); }

// The name in UTF-8; false for a name that is not Unicode text (a half of a pair of
// UTF-16 units alone), which no path built from it would open.
bool Narrow(const wchar_t* wide, std::string* text) {
  const std::size_t length = wcslen(wide);
  std::string narrow = Utf8FromWide(wide, length);
  // The way back must give the same units, or the UTF-8 name would stand for another entry. On
  // failure *text is left as it was.
  if (WideFromUtf8(narrow) != std::wstring(wide, length)) return false;
  *text = std::move(narrow);
  return true;
}

// The path must not be empty, as back() needs a character; JoinPath checks that first. A colon
// counts because "C:" means the current folder of that drive, while "C:\" would mean its root.
bool EndsInSeparator(const std::string& path) {
  const char last = path.back();
  return last == '\\' || last == '/' || last == ':';
}

}  // namespace

bool ListFolder(const std::string& folder, std::vector<FolderEntry>* entries,
                std::vector<std::string>* problems) {
  entries->clear();
  // Asked before the search for two reasons: to tell a file from a folder that cannot be opened,
  // and to tell an empty drive root from a missing folder when the search finds nothing.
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
  // FindFirstFileW has already filled in the first entry, so the test comes last. A continue in
  // the body still goes through FindNextFileW and so moves on.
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
  // Read before FindClose, which may change it. ERROR_NO_MORE_FILES is the ordinary end; another
  // code means the listing broke off, and the entries found so far stay in the vector.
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
  // Taken before CloseHandle can change it; it has a meaning only when the call above failed.
  const DWORD reason = GetLastError();
  CloseHandle(handle);
  if (!got) {
    *error = Shown(folder) + ": cannot look at it: " + Reason(reason);
    return false;
  }
  identity->volume = information.dwVolumeSerialNumber;
  // The cast comes before the shift, since a 32-bit value cannot be shifted by 32. A high part of
  // 1 and a low part of 2 give 4294967298.
  identity->index =
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  return true;
}

namespace {

// An entry of a listing of NtQueryDirectoryFile in the form FileIdBothDirectoryInformation
// gives, which Windows XP has: its attributes, its file id and its name.
struct IdBothDirectoryEntry {
  // In bytes from the start of this entry to the next; 0 in the last one of a buffer.
  ULONG next_entry_offset;
  ULONG file_index;
  LARGE_INTEGER creation_time;
  LARGE_INTEGER last_access_time;
  LARGE_INTEGER last_write_time;
  LARGE_INTEGER change_time;
  LARGE_INTEGER end_of_file;
  LARGE_INTEGER allocation_size;
  ULONG file_attributes;
  ULONG file_name_length;  // in bytes
  ULONG ea_size;
  CCHAR short_name_length;
  WCHAR short_name[12];
  LARGE_INTEGER file_id;
  // The first unit of the name, which runs on past the struct for file_name_length bytes with no
  // terminator to count on.
  WCHAR file_name[1];
};
// The system writes this layout, so the offsets must hold exactly. The short name starts at 70 and
// takes 24 bytes, up to 94; alignment to 8 moves file_id to 96, and its 8 bytes put the name at
// 104.
static_assert(offsetof(IdBothDirectoryEntry, file_id) == 96 &&
              offsetof(IdBothDirectoryEntry, file_name) == 104);

constexpr NTSTATUS kStatusNoMoreFiles = static_cast<NTSTATUS>(0x80000006L);
constexpr int kFileInternalInformation = 6;
constexpr ULONG kListingBufferSize = 64 * 1024;
// Listing needs the first right and identifying the second. SYNCHRONIZE is required by the
// synchronous mode in which OpenIn opens.
constexpr ACCESS_MASK kFolderAccess = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
// Lets other programs go on reading, writing, renaming and deleting while a walk holds its
// handles.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The number is the handle itself, and kNoFolder, -1, is the same value as INVALID_HANDLE_VALUE.
HANDLE AsHandle(FolderHandle folder) { return reinterpret_cast<HANDLE>(folder); }
FolderHandle AsFolder(HANDLE handle) { return reinterpret_cast<FolderHandle>(handle); }

// Also false when the handle cannot be queried.
bool IsFolder(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information;
  return GetFileInformationByHandle(handle, &information) &&
         (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A call that is not found stays null, which Nt() checks for. The module handle adds no reference,
// so there is nothing to free.
NtCalls LookUpNtCalls() {
  NtCalls calls = {};
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (ntdll == nullptr) return calls;
  // Takes the function type from the field it fills, so a field's declaration must match the named
  // call exactly; nothing checks it here.
  const auto look_up = [ntdll](auto* call, const char* name) {
    *call = reinterpret_cast<std::remove_pointer_t<decltype(call)>>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, name)));
  };
  look_up(&calls.open_file, "NtOpenFile");
  look_up(&calls.query_directory, "NtQueryDirectoryFile");
  look_up(&calls.query_information, "NtQueryInformationFile");
  look_up(&calls.error_of_status, "RtlNtStatusToDosError");
  return calls;
}

}  // namespace

const NtCalls* Nt() {
  // Looked up once, by the first caller, with other threads waiting for it; an incomplete result
  // is kept as well.
  static const NtCalls calls = LookUpNtCalls();
  return calls.open_file && calls.query_directory && calls.query_information && calls.error_of_status
             ? &calls
             : nullptr;
}

bool OpenIn(HANDLE parent, const std::wstring& name, ACCESS_MASK access, ULONG options, HANDLE* opened,
            DWORD* code) {
  const NtCalls* nt = Nt();
  if (nt == nullptr) {
    *code = ERROR_PROC_NOT_FOUND;
    return false;
  }
  UNICODE_STRING object_name;
  // The structure wants a pointer to non-const, and it points into name, which has to outlive the
  // call.
  object_name.Buffer = const_cast<PWSTR>(name.c_str());
  // In bytes, without the terminator: a name of 3 units gives 6.
  object_name.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  object_name.MaximumLength = object_name.Length;
  OBJECT_ATTRIBUTES attributes = {};
  attributes.Length = sizeof attributes;
  // Makes the name relative to the open folder, so the path above it is not looked up again.
  attributes.RootDirectory = parent;
  attributes.ObjectName = &object_name;
  // Without this the native call could tell "A" from "a", unlike an ordinary open by path.
  attributes.Attributes = OBJ_CASE_INSENSITIVE;
  IO_STATUS_BLOCK status = {};
  // FILE_SYNCHRONOUS_IO_NONALERT makes calls on the handle wait for their result, and demands
  // SYNCHRONIZE in access. The backup intent plays the part FILE_FLAG_BACKUP_SEMANTICS plays for
  // CreateFileW.
  const NTSTATUS result = nt->open_file(opened, access, &attributes, &status, kShareAll,
                                        options | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_FOR_BACKUP_INTENT);
  // Error and warning statuses are negative; success and information are not.
  if (result >= 0) return true;
  *code = nt->error_of_status(result);
  return false;
}

bool OpenFolderAt(const std::string& path, FolderHandle* folder, std::string* reason) {
  const HANDLE handle = CreateFileW(Wide(path).c_str(), kFolderAccess, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    *reason = code == ERROR_DIRECTORY ? std::string("is not a folder") : "cannot open: " + Reason(code);
    return false;
  }
  // With FILE_FLAG_BACKUP_SEMANTICS CreateFileW opens plain files as well as folders, so the kind
  // has to be asked of the handle.
  if (!IsFolder(handle)) {
    CloseHandle(handle);
    *reason = "is not a folder";
    return false;
  }
  *folder = AsFolder(handle);
  return true;
}

bool OpenSubfolder(FolderHandle parent, const std::string& name, FolderHandle* folder, std::string* reason) {
  HANDLE handle = INVALID_HANDLE_VALUE;
  DWORD code = 0;
  // FILE_DIRECTORY_FILE makes the system refuse a plain file, with a status that turns into
  // ERROR_DIRECTORY, so IsFolder is not needed here.
  if (!OpenIn(AsHandle(parent), Wide(name), kFolderAccess, FILE_DIRECTORY_FILE, &handle, &code)) {
    *reason = code == ERROR_DIRECTORY ? std::string("is not a folder") : "cannot open: " + Reason(code);
    return false;
  }
  *folder = AsFolder(handle);
  return true;
}

void CloseFolder(FolderHandle folder) {
  if (folder != kNoFolder) CloseHandle(AsHandle(folder));
}

bool IdentifyOpenFolder(FolderHandle folder, bool volume_known, FolderIdentity* identity,
                        std::string* reason) {
  // When the volume is known, identity->volume must already hold it, and it is left untouched.
  if (!volume_known) {
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(AsHandle(folder), &information)) {
      *reason = "cannot look at it: " + Reason(GetLastError());
      return false;
    }
    identity->volume = information.dwVolumeSerialNumber;
  }
  // The file's index alone, which FileInternalInformation gives without the path that
  // GetFileInformationByHandle works out beside it.
  const NtCalls* nt = Nt();
  LARGE_INTEGER index = {};
  IO_STATUS_BLOCK status = {};
  // A missing table counts as the failure -1, and the message below then avoids calling through
  // the null pointer.
  const NTSTATUS result =
      nt == nullptr ? -1
                    : nt->query_information(AsHandle(folder), &status, &index, sizeof index,
                                            static_cast<FILE_INFORMATION_CLASS>(kFileInternalInformation));
  if (result < 0) {
    *reason =
        "cannot look at it: " + Reason(nt == nullptr ? ERROR_PROC_NOT_FOUND : nt->error_of_status(result));
    return false;
  }
  identity->index = static_cast<std::uint64_t>(index.QuadPart);
  return true;
}

bool ListOpenFolder(FolderHandle folder, std::uint64_t volume, std::vector<OpenEntry>* entries,
                    std::vector<EntryProblem>* problems) {
  entries->clear();
  const NtCalls* nt = Nt();
  if (nt == nullptr) {
    problems->push_back({"", "cannot read: " + Reason(ERROR_PROC_NOT_FOUND)});
    return false;
  }
  // ULONGLONG keeps the buffer aligned for the entries' LARGE_INTEGERs.
  std::vector<ULONGLONG> buffer(kListingBufferSize / sizeof(ULONGLONG));
  // Each round fetches as many entries as fit. The first restarts the scan, so a handle listed
  // before begins again; later rounds go on from the position the handle keeps.
  for (bool first = true;; first = false) {
    IO_STATUS_BLOCK status = {};
    const NTSTATUS result = nt->query_directory(
        AsHandle(folder), nullptr, nullptr, nullptr, &status, buffer.data(), kListingBufferSize,
        FileIdBothDirectoryInformation, FALSE, nullptr, first ? TRUE : FALSE);
    if (result == kStatusNoMoreFiles) return true;
    if (result < 0) {
      problems->push_back({"", "cannot read: " + Reason(nt->error_of_status(result))});
      return false;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
    // Steps from entry to entry by byte offset: with a next_entry_offset of 120 in the first, the
    // second is read at 120.
    for (ULONG at = 0;;) {
      const auto* entry = reinterpret_cast<const IdBothDirectoryEntry*>(bytes + at);
      // The length is in bytes, so 6 of them make 3 units. The copy also supplies the terminator
      // Narrow relies on.
      const std::wstring wide_name(entry->file_name, entry->file_name_length / sizeof(wchar_t));
      if (wide_name != L"." && wide_name != L"..") {
        OpenEntry found;
        if (!Narrow(wide_name.c_str(), &found.name)) {
          problems->push_back({"", "an entry whose name is not Unicode text is left out"});
        } else {
          const ULONG attributes = entry->file_attributes;
          if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            // A folder link or junction is a folder, which the walk opens through it.
            found.kind = EntryKind::kFolder;
            // Tells the walk not to assume the parent's volume but to have it asked for when the
            // folder is opened.
            found.may_lead_elsewhere = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
          } else if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) {
            found.kind = EntryKind::kOther;
          } else if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            // A file link is the file it leads to; one that leads nowhere is no file.
            HANDLE target = INVALID_HANDLE_VALUE;
            DWORD code = 0;
            BY_HANDLE_FILE_INFORMATION information;
            // Opens through the link, as no option asks for the link itself. If the open or the
            // query fails, the entry is still listed, as kOther and unidentified.
            if (OpenIn(AsHandle(folder), wide_name, FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                       FILE_NON_DIRECTORY_FILE, &target, &code)) {
              if (GetFileInformationByHandle(target, &information)) {
                found.kind = EntryKind::kFile;
                found.identified = true;
                found.identity = {information.dwVolumeSerialNumber,
                                  (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) |
                                      information.nFileIndexLow};
              }
              // Closed whether or not the query succeeded.
              CloseHandle(target);
            }
          } else {
            found.kind = EntryKind::kFile;
            found.identified = true;
            // Volume and id from the listing spare opening each plain file. The pair has the same
            // form as a link target's above, because the walk compares the two to visit a file
            // once.
            found.identity = {volume, static_cast<std::uint64_t>(entry->file_id.QuadPart)};
          }
          entries->push_back(std::move(found));
        }
      }
      // The next round overwrites the buffer, so nothing kept may point into it; names and
      // identities have been copied by now.
      if (entry->next_entry_offset == 0) break;
      at += entry->next_entry_offset;
    }
  }
}

char PathSeparator() { return '\\'; }

// "a" and "b" give "a\b", while "C:" and "b" give "C:b", still relative to the drive's current
// folder.
std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (EndsInSeparator(folder)) return folder + name;
  return folder + "\\" + name;
}

}  // namespace gantrel::files
