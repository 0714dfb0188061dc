// A tool's process on Windows: its command line read wide and converted to UTF-8, and the
// module's file calls opening the tools' UTF-8 paths.
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include "platform/platform.h"
#include "tools/files/tool_process.h"
#include "tools/files/wide_text.h"

namespace gantrel::files {
namespace {

PlatformFile* (*g_module_open_file)(const char* windows_path) = nullptr;

std::string Ansi(const std::wstring& wide, bool* complete) {
  BOOL lacking = FALSE;
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0, nullptr, &lacking);
  std::string ansi(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, ansi.data(), length, nullptr,
                      &lacking);
  *complete = !lacking;
  return ansi;
}

// The path in the ANSI code page; where the code page lacks one of its characters, its
// short form ("C:\ELLINI~1\Gantrel.dat"), which has none but those of the code page. A
// path that has neither is given with "?" for what is lacking, and is not found, as it
// would not be by the module in the simulator.
std::string AnsiPath(const std::string& utf8) {
  const std::wstring wide = WideFromUtf8(utf8);
  bool complete = false;
  std::string ansi = Ansi(wide, &complete);
  if (complete) return ansi;
  const DWORD length = GetShortPathNameW(wide.c_str(), nullptr, 0);
  if (length == 0) return ansi;
  std::wstring short_path(length, L'\0');
  const DWORD written = GetShortPathNameW(wide.c_str(), short_path.data(), length);
  if (written == 0 || written >= length) return ansi;
  short_path.resize(written);
  std::string short_ansi = Ansi(short_path, &complete);
  return complete ? short_ansi : ansi;
}

PlatformFile* OpenByToolPath(const char* path) { return g_module_open_file(AnsiPath(path).c_str()); }

// The 32-bit tick count that every Windows has, carried on past its wrap every 49.7 days.
ULONGLONG WINAPI TickCount64() {
  static DWORD last = 0;
  static ULONGLONG wraps = 0;
  const DWORD now = GetTickCount();
  if (now < last) wraps += ULONGLONG{1} << 32;
  last = now;
  return wraps + now;
}

}  // namespace

// The threads library of mingw's C++ runtime (winpthreads), which the C++ library brings
// into every tool, measures its waits with GetTickCount64, a call the kernel32 of Windows
// XP lacks: imported from there, the tools would not start on Windows XP at all. The
// import is answered here instead. The tools wait on no clock, so the count only has to
// go on.
extern "C" ULONGLONG(WINAPI* const kTickCount64Import)() __asm__("__imp__GetTickCount64@0") = TickCount64;

std::vector<std::string> StartTool(int argc, char** argv) {
  if (g_module_open_file == nullptr) {
    g_module_open_file = g_platform_calls.open_file;
    g_platform_calls.open_file = OpenByToolPath;
  }
  int count = 0;
  wchar_t** wide_words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide_words == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> words;
  for (int i = 0; i < count; ++i) words.push_back(Utf8FromWide(wide_words[i], wcslen(wide_words[i])));
  LocalFree(wide_words);
  return words;
}

}  // namespace gantrel::files
