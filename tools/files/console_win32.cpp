// What a tool prints, on Windows: to a console through WriteConsoleW, to anything else as
// UTF-8 bytes through the C library's stream.
#include <windows.h>

#include <algorithm>
#include <string>

#include "tools/files/console.h"
#include "tools/files/wide_text.h"

namespace gantrel::files {
namespace {

// The most UTF-16 units one console write is handed: a console of Windows XP refuses a
// write larger than its buffer of 64 KiB.
constexpr std::size_t kConsoleChunk = 8192;

}  // namespace

void PrintText(std::FILE* stream, std::string_view utf8) {
  const HANDLE handle = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
    return;
  }
  std::fflush(stream);
  const std::wstring wide = WideFromUtf8(std::string(utf8));
  for (std::size_t at = 0; at < wide.size(); at += kConsoleChunk) {
    const std::size_t length = std::min(kConsoleChunk, wide.size() - at);
    DWORD written = 0;
    if (!WriteConsoleW(handle, wide.data() + at, static_cast<DWORD>(length), &written, nullptr)) return;
  }
}

}  // namespace gantrel::files
