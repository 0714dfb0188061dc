// Text between UTF-8 and UTF-16 by the system's own conversions, which Windows XP has.
#include <windows.h>

#include "tools/files/wide_text.h"

namespace gantrel::files {

// Both directions ask the system twice: a call without a buffer gives the length, and a second
// call fills a string of exactly that size. Empty text returns early because the system calls
// treat a length of zero as an error.
std::wstring WideFromUtf8(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  UINT code_page = CP_UTF8;
  // With this flag a malformed sequence makes the call return 0, which is what starts the ANSI
  // reading below.
  DWORD flags = MB_ERR_INVALID_CHARS;
  int length = MultiByteToWideChar(code_page, flags, text.data(), size, nullptr, 0);
  if (length == 0) {
    code_page = CP_ACP;
    flags = 0;
    length = MultiByteToWideChar(code_page, flags, text.data(), size, nullptr, 0);
  }
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(code_page, flags, text.data(), size, wide.data(), length);
  return wide;
}

std::string Utf8FromWide(const wchar_t* text, std::size_t length) {
  if (length == 0) return std::string();
  const int size = static_cast<int>(length);
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, size, utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

}  // namespace gantrel::files
