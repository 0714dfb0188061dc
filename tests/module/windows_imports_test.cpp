// The Windows files import only DLLs that Windows itself provides: Gantrel.gau goes into
// a simulator's Gauges folder alone, and gantrel-sim.exe runs in a bare Wine prefix,
// where no mingw runtime DLL (libgcc, libstdc++, libwinpthread) is found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "tests/support/pe_file.h"

namespace gantrel {
namespace {

// DLLs of every Windows from XP on, the simulator's own systems.
const char* const kWindowsSystemDlls[] = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "msvcrt.dll", "shell32.dll", "ole32.dll",
};

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool IsWindowsSystemDll(const std::string& name) {
  const std::string lower = Lower(name);
  return std::any_of(std::begin(kWindowsSystemDlls), std::end(kWindowsSystemDlls),
                     [&](const char* system) { return lower == system; });
}

struct WindowsFile {
  const char* path;
};

const WindowsFile kWindowsFiles[] = {{GANTREL_WINDOWS_MODULE}, {GANTREL_WINDOWS_SIM}};

TEST(WindowsImportsTest, EveryImportedDllIsOneWindowsProvides) {
  for (const WindowsFile& file : kWindowsFiles) {
    SCOPED_TRACE(file.path);
    testing::PeFile pe;
    std::string error;
    ASSERT_TRUE(pe.Load(file.path, &error)) << error;
    std::vector<std::string> imports;
    for (const std::string& name : pe.import_dlls()) imports.push_back(Lower(name));
    // Both reach the system through kernel32 and user32; an empty list would mean the
    // import table was not read at all.
    EXPECT_NE(std::find(imports.begin(), imports.end(), "kernel32.dll"), imports.end());
    EXPECT_NE(std::find(imports.begin(), imports.end(), "user32.dll"), imports.end());
    for (const std::string& name : pe.import_dlls()) {
      EXPECT_TRUE(IsWindowsSystemDll(name)) << name << " is not a DLL that Windows provides";
    }
  }
}

}  // namespace
}  // namespace gantrel
