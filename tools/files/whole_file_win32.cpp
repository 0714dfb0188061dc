// Whole-file reads and outputs on Windows. Paths come in UTF-8, as every text of the
// tools does (the command line's words are converted from the wide command line), and go
// to the wide calls, so that a folder named in any language is found.
//
// An output that is a device ("CON", "NUL", "COM1", "\\.\pipe\NAME") is found by opening
// what is there and asking its type, not by its name: which names are devices differs
// between versions of Windows, and the handle's type does not.
//
// Everything called here is in the kernel32 of Windows XP; the one later call, for
// following a symbolic link of Windows Vista, is looked up when it is needed.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "tools/files/nt_calls_win32.h"
#include "tools/files/open_folders.h"
#include "tools/files/reason_text.h"
#include "tools/files/shown_text.h"
#include "tools/files/system_error.h"
#include "tools/files/whole_file.h"
#include "tools/files/wide_text.h"

namespace gantrel::files {
namespace {

// A file larger than the memory there is to hold it (a 32-bit tool holds far less than
// the most it reads).
constexpr char kNoMemoryToRead[] = "not enough memory to read it";
constexpr DWORD kReadChunk = 64 * 1024;
constexpr DWORD kMaxWriteChunk = 1 << 20;
constexpr int kTemporaryNameAttempts = 100;
constexpr DWORD kMessageSize = 512;
constexpr DWORD kFinalPathSize = 32768;  // the longest path the wide calls take

// The system's own words, for a code the tools have none for.
std::string SystemReason(DWORD code) {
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

std::string Reason(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return kReasonNotFound;
    case ERROR_ACCESS_DENIED:
      return kReasonPermissionDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return kReasonNoSpace;
    case ERROR_FILE_TOO_LARGE:
      return kReasonTooLarge;
    case ERROR_IO_DEVICE:
    case ERROR_NOT_READY:
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
      return kReasonInputOutput;
    case ERROR_CANT_RESOLVE_FILENAME:
      return kReasonLinkLoop;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
      return kReasonNameTooLong;
    case ERROR_DIRECTORY:
      return kReasonNotAFolder;
    case ERROR_WRITE_PROTECT:
      return kReasonReadOnly;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return kReasonExists;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return kReasonBrokenPipe;
    case ERROR_INVALID_HANDLE:
      return kReasonBadHandle;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return kReasonInUse;
    case ERROR_INVALID_NAME:
      return kReasonBadName;
    default:
      return SystemReason(code);
  }
}

// The C library's errno in the same words as the system's codes.
std::string ErrnoReason(int number) {
  switch (number) {
    case ENOENT:
      return kReasonNotFound;
    case EACCES:
      return kReasonPermissionDenied;
    case ENOSPC:
      return kReasonNoSpace;
    case EFBIG:
      return kReasonTooLarge;
    case EIO:
      return kReasonInputOutput;
    case EPIPE:
      return kReasonBrokenPipe;
    case EBADF:
      return kReasonBadHandle;
    default:
      return std::strerror(number);
  }
}

bool Fail(std::string* error, const std::string& path, const std::string& problem) {
  *error = Shown(path) + ": " + problem;
  return false;
}

// Writes all of bytes to handle; 0 or the error of the failure.
DWORD WriteAll(HANDLE handle, const char* bytes, std::size_t size) {
  std::size_t written = 0;
  while (written < size) {
    const std::size_t left = size - written;
    const DWORD chunk = left < kMaxWriteChunk ? static_cast<DWORD>(left) : kMaxWriteChunk;
    DWORD got = 0;
    if (!WriteFile(handle, bytes + written, chunk, &got, nullptr)) return GetLastError();
    if (got == 0) return ERROR_WRITE_FAULT;
    written += got;
  }
  return 0;
}

bool SameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION first;
  BY_HANDLE_FILE_INFORMATION second;
  return GetFileInformationByHandle(a, &first) && GetFileInformationByHandle(b, &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

// The standard stream (STD_OUTPUT_HANDLE or STD_ERROR_HANDLE) whose file path is, or 0:
// writing on the stream keeps the output in its place in it (after what the tool printed
// before, or at the end of a file the shell appends to), where a replacement would take
// the stream's file away from under it.
DWORD StandardStreamAt(const std::wstring& path) {
  const HANDLE file =
      CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  DWORD found = 0;
  for (const DWORD stream : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    const HANDLE standard = GetStdHandle(stream);
    if (standard != nullptr && standard != INVALID_HANDLE_VALUE && SameFile(file, standard)) {
      found = stream;
      break;
    }
  }
  CloseHandle(file);
  return found;
}

bool WriteToStream(const std::string& path, DWORD stream, const char* bytes, std::size_t size,
                   std::string* error) {
  // What the tool printed before comes first.
  std::fflush(stream == STD_ERROR_HANDLE ? stderr : stdout);
  const DWORD failure = WriteAll(GetStdHandle(stream), bytes, size);
  if (failure != 0) {
    return Fail(error, path == kStandardStreamName ? "standard output" : path,
                "cannot write: " + Reason(failure));
  }
  return true;
}

// True when path's last part is one of the names Windows keeps for devices, with or
// without an extension ("NUL", "con.txt", "COM1:"), or path is in the device namespace
// ("\\.\pipe\NAME"). Such a path is never a file to create, even when the device
// cannot be opened.
bool IsDeviceName(const std::string& path) {
  if (path.rfind("\\\\.\\", 0) == 0) return true;
  std::string name = path;
  if (!name.empty() && name.back() == ':') name.pop_back();
  const std::size_t slash = name.find_last_of("\\/:");
  std::string stem = name.substr(slash == std::string::npos ? 0 : slash + 1);
  stem = stem.substr(0, stem.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (stem == device) return true;
  }
  const bool numbered = stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9';
  return numbered && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0);
}

// The device or pipe at path, opened for writing, or INVALID_HANDLE_VALUE when what is
// there is not one (or it cannot be opened, with the reason in *reason).
HANDLE OpenDevice(const std::wstring& path, DWORD* reason) {
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    *reason = GetLastError();
    return handle;
  }
  const DWORD type = GetFileType(handle);
  if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) return handle;
  CloseHandle(handle);
  *reason = 0;
  return INVALID_HANDLE_VALUE;
}

using FinalPathNameCall = DWORD(WINAPI*)(HANDLE file, LPWSTR path, DWORD size, DWORD flags);

// GetFinalPathNameByHandleW, which came with the symbolic links of Windows Vista, or null
// on Windows XP. Imported by name, the tools would not start on Windows XP at all.
FinalPathNameCall FinalPathNameByHandle() {
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return nullptr;
  return reinterpret_cast<FinalPathNameCall>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "GetFinalPathNameByHandleW")));
}

// The file a symbolic link (or another reparse point) leads to. Windows XP has no links
// to files, only junctions and mount points of folders, which are refused as folders: its
// reparse points are their own targets.
bool FollowLink(const std::string& path, const std::wstring& link, std::wstring* target, std::string* error) {
  const FinalPathNameCall final_path_name = FinalPathNameByHandle();
  if (final_path_name == nullptr) {
    *target = link;
    return true;
  }
  const HANDLE handle = CreateFileW(link.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    return Fail(error, path, "cannot follow its link: " + Reason(GetLastError()));
  std::wstring final_path(kFinalPathSize, L'\0');
  const DWORD length =
      final_path_name(handle, final_path.data(), kFinalPathSize, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  const DWORD reason = GetLastError();
  CloseHandle(handle);
  if (length == 0 || length >= kFinalPathSize)
    return Fail(error, path, "cannot follow its link: " + Reason(reason));
  final_path.resize(length);
  *target = final_path;
  return true;
}

// A new file beside target, "TARGET.tmpNNNNNNNN", opened for writing; where that would not
// fit a name (255 characters) or a path of the calls (MAX_PATH), a name as long as
// target's, its end given to the ".tmpNNNNNNNN", which fits wherever target's name fits.
HANDLE CreateTemporary(const std::wstring& target, std::wstring* name, DWORD* reason) {
  constexpr std::size_t kSuffixLength = 12;  // ".tmp" and eight hexadecimal digits
  constexpr std::size_t kLongestName = 255;
  const std::size_t separator = target.find_last_of(L"\\/");
  const std::size_t name_length =
      separator == std::wstring::npos ? target.size() : target.size() - separator - 1;
  const bool fits = name_length + kSuffixLength <= kLongestName && target.size() + kSuffixLength < MAX_PATH;
  const std::wstring stem =
      fits || name_length <= kSuffixLength ? target : target.substr(0, target.size() - kSuffixLength);
  // Two tools writing beside the same file at once start from different names.
  const DWORD start = GetTickCount() ^ (GetCurrentProcessId() << 16);
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    wchar_t suffix[16];
    std::swprintf(suffix, sizeof suffix / sizeof suffix[0], L".tmp%08lx",
                  static_cast<unsigned long>(start + static_cast<DWORD>(attempt)));
    *name = stem + suffix;
    const HANDLE handle =
        CreateFileW(name->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return handle;
    *reason = GetLastError();
    if (*reason != ERROR_FILE_EXISTS && *reason != ERROR_ALREADY_EXISTS) break;
  }
  return INVALID_HANDLE_VALUE;
}

// The full path of path: ReplaceFileW of Wine takes no other.
std::wstring FullPath(const std::wstring& path) {
  const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return path;
  std::wstring full(length, L'\0');
  const DWORD written = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
  if (written == 0 || written >= length) return path;
  full.resize(written);
  return full;
}

// 0 when the file at target may be replaced, or why not: a file another program holds
// open without sharing its deletion (the simulator reading a traffic file) cannot be, and
// is told as in use before a new file is written beside it for nothing.
DWORD ReplaceRefusal(const std::wstring& target) {
  const HANDLE handle =
      CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return GetLastError();
  CloseHandle(handle);
  return 0;
}

// True when ReplaceFileW failed in a way that leaves a move to do: the old file gone and
// the new one still beside it, or a file system that cannot replace.
bool MoveAfterFailedReplace(DWORD reason) {
  return reason == ERROR_UNABLE_TO_MOVE_REPLACEMENT || reason == ERROR_INVALID_FUNCTION ||
         reason == ERROR_NOT_SUPPORTED;
}

// Writes a new file beside target, makes sure it is on the disk, and puts it in target's
// place: over a file that stands there with ReplaceFileW, which keeps the old file's
// attributes and permissions and refuses a read-only one as Windows refuses to delete it;
// where nothing stands yet, by a move.
bool ReplaceSafely(const std::string& path, const std::wstring& wide_path, const std::wstring& target_path,
                   bool exists, const char* bytes, std::size_t size, std::string* error) {
  const std::wstring target = FullPath(target_path);
  if (exists) {
    const DWORD refusal = ReplaceRefusal(target);
    if (refusal != 0) return Fail(error, path, "cannot replace: " + Reason(refusal));
  }
  std::wstring temporary;
  DWORD reason = 0;
  const HANDLE handle = CreateTemporary(target, &temporary, &reason);
  if (handle == INVALID_HANDLE_VALUE) {
    const std::string beside =
        target_path == wide_path ? "it" : Shown(Utf8FromWide(target_path.data(), target_path.size()));
    return Fail(error, path, "cannot create a temporary file beside " + beside + ": " + Reason(reason));
  }
  DWORD failure = WriteAll(handle, bytes, size);
  if (failure == 0 && !FlushFileBuffers(handle)) failure = GetLastError();
  if (!CloseHandle(handle) && failure == 0) failure = GetLastError();
  if (failure != 0) {
    DeleteFileW(temporary.c_str());
    return Fail(error, path, "cannot write: " + Reason(failure));
  }
  if (exists) {
    if (ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                     nullptr)) {
      return true;
    }
    failure = GetLastError();
    if (!MoveAfterFailedReplace(failure)) {
      DeleteFileW(temporary.c_str());
      return Fail(error, path, "cannot replace: " + Reason(failure));
    }
  }
  if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    failure = GetLastError();
    DeleteFileW(temporary.c_str());
    return Fail(error, path, "cannot replace: " + Reason(failure));
  }
  return true;
}

}  // namespace

std::string ReasonFor(unsigned long code) { return Reason(code); }

void ClearSystemError() {
  errno = 0;
  SetLastError(0);
}

std::string SystemErrorReason() {
  if (errno != 0) return ErrnoReason(errno);
  const DWORD code = GetLastError();
  return code != 0 ? Reason(code) : std::string();
}

namespace {

// The whole of what handle gives, or false with the problem.
bool ReadHandle(HANDLE handle, std::string* contents, std::string* problem) {
  std::string read;
  char chunk[kReadChunk];
  try {
    for (;;) {
      DWORD got = 0;
      if (!ReadFile(handle, chunk, sizeof chunk, &got, nullptr)) {
        const DWORD reason = GetLastError();
        // A pipe whose writer has closed it has simply ended.
        if (reason == ERROR_BROKEN_PIPE || reason == ERROR_HANDLE_EOF) break;
        *problem = "cannot read: " + Reason(reason);
        return false;
      }
      if (got == 0) break;
      if (read.size() + got > kMaxReadSize) {
        *problem = "holds more than the " + std::to_string(kMaxReadSize >> 20) + " MiB a tool reads";
        return false;
      }
      read.append(chunk, got);
    }
  } catch (const std::bad_alloc&) {
    *problem = kNoMemoryToRead;
    return false;
  }
  *contents = std::move(read);
  return true;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string* contents, std::string* error) {
  const bool standard = path == kStandardStreamName;
  const std::string name = standard ? "standard input" : path;
  HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
  if (!standard) {
    const std::wstring wide = WideFromUtf8(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return Fail(error, name, "is a folder, not a file");
    }
    handle = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return Fail(error, name, "cannot open: " + Reason(GetLastError()));
  }
  std::string problem;
  const bool read = ReadHandle(handle, contents, &problem);
  if (!standard) CloseHandle(handle);
  return read || Fail(error, name, problem);
}

bool ReadFileIn(FolderHandle folder, const std::string& name, std::string* contents, std::string* reason) {
  HANDLE handle = INVALID_HANDLE_VALUE;
  DWORD code = 0;
  if (!OpenIn(reinterpret_cast<HANDLE>(folder), WideFromUtf8(name), FILE_READ_DATA | SYNCHRONIZE,
              FILE_NON_DIRECTORY_FILE, &handle, &code)) {
    *reason = "cannot open: " + Reason(code);
    return false;
  }
  const bool read = ReadHandle(handle, contents, reason);
  CloseHandle(handle);
  return read;
}

bool WriteWholeFile(const std::string& path, const void* bytes, std::size_t size, std::string* error) {
  const auto* data = static_cast<const char*>(bytes);
  if (path.empty()) return Fail(error, "\"\"", "is not a file name");
  if (path == kStandardStreamName) return WriteToStream(path, STD_OUTPUT_HANDLE, data, size, error);
  const std::wstring wide = WideFromUtf8(path);
  const DWORD stream = StandardStreamAt(wide);
  if (stream != 0) return WriteToStream(path, stream, data, size, error);

  DWORD device_reason = 0;
  const HANDLE device = OpenDevice(wide, &device_reason);
  if (device != INVALID_HANDLE_VALUE) {
    const DWORD failure = WriteAll(device, data, size);
    CloseHandle(device);
    if (failure != 0) return Fail(error, path, "cannot write: " + Reason(failure));
    return true;
  }
  if (IsDeviceName(path)) return Fail(error, path, "cannot open: " + Reason(device_reason));

  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD reason = GetLastError();
    // A folder on the way that is not there is told when the new file cannot be made.
    if (reason != ERROR_FILE_NOT_FOUND && reason != ERROR_PATH_NOT_FOUND)
      return Fail(error, path, "cannot look at it: " + Reason(reason));
    return ReplaceSafely(path, wide, wide, false, data, size, error);
  }
  std::wstring target = wide;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && !FollowLink(path, wide, &target, error))
    return false;
  const DWORD target_attributes = GetFileAttributesW(target.c_str());
  if (target_attributes != INVALID_FILE_ATTRIBUTES && (target_attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return Fail(error, path, "is a folder, not a file");
  }
  return ReplaceSafely(path, wide, target, target_attributes != INVALID_FILE_ATTRIBUTES, data, size, error);
}

bool LookAt(const std::string& path, PathKind* kind, std::string* error) {
  if (path == kStandardStreamName || IsDeviceName(path)) {
    *kind = PathKind::kStream;
    return true;
  }
  const std::wstring wide = WideFromUtf8(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD reason = GetLastError();
    if (reason != ERROR_FILE_NOT_FOUND && reason != ERROR_PATH_NOT_FOUND)
      return Fail(error, path, "cannot look at it: " + Reason(reason));
    *kind = PathKind::kNothing;
    return true;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    *kind = PathKind::kFolder;
    return true;
  }
  // A file link is what it leads to; a device or a pipe reached by another name is told
  // by the type of what opens.
  const HANDLE handle =
      CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD reason = GetLastError();
    if (reason == ERROR_FILE_NOT_FOUND || reason == ERROR_PATH_NOT_FOUND) {
      *kind = PathKind::kNothing;
      return true;
    }
    return Fail(error, path, "cannot look at it: " + Reason(reason));
  }
  const DWORD type = GetFileType(handle);
  CloseHandle(handle);
  *kind = type == FILE_TYPE_DISK ? PathKind::kFile : PathKind::kStream;
  return true;
}

namespace {

// The identity of the file at path, or that of the standard stream for "-"; false when
// it is no file on a disk, or cannot be opened.
bool IdentifyFile(const std::string& path, DWORD standard, BY_HANDLE_FILE_INFORMATION* information) {
  HANDLE handle = GetStdHandle(standard);
  const bool stream = path == kStandardStreamName;
  if (!stream) {
    handle = CreateFileW(WideFromUtf8(path).c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  }
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  const bool identified = GetFileType(handle) == FILE_TYPE_DISK &&
                          GetFileInformationByHandle(handle, information) &&
                          (information->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  if (!stream) CloseHandle(handle);
  return identified;
}

}  // namespace

bool IsSameFile(const std::string& input, const std::string& output) {
  BY_HANDLE_FILE_INFORMATION in;
  BY_HANDLE_FILE_INFORMATION out;
  return IdentifyFile(input, STD_INPUT_HANDLE, &in) && IdentifyFile(output, STD_OUTPUT_HANDLE, &out) &&
         in.dwVolumeSerialNumber == out.dwVolumeSerialNumber && in.nFileIndexHigh == out.nFileIndexHigh &&
         in.nFileIndexLow == out.nFileIndexLow;
}

const char* TextLineEnd() { return "\r\n"; }

}  // namespace gantrel::files
