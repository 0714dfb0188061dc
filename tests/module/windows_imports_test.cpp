// The Windows files import only DLLs that Windows itself provides: Gantrel.gau goes into
// a simulator's Gauges folder alone, gantrel-dat.exe and gantrel-traffic.exe run from any
// folder of a user's machine, and gantrel-sim.exe runs in a bare Wine prefix, where no
// mingw runtime DLL (libgcc, libstdc++, libwinpthread) is found. And the files a user
// installs import no function that the systems of the simulator's era lack.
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
    "kernel32.dll", "user32.dll",  "gdi32.dll", "advapi32.dll",
    "msvcrt.dll",   "shell32.dll", "ole32.dll", "ws2_32.dll",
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

// Functions of kernel32 that came after Windows XP and that a mingw program picks up: its
// threads library, its C++ library's locks and clocks, or a call of our own. A file that
// imports one does not start on Windows XP ("The procedure entry point ... could not be
// located").
const char* const kKernelCallsAfterXp[] = {
    "GetTickCount64",
    "GetFinalPathNameByHandleA",
    "GetFinalPathNameByHandleW",
    "CreateSymbolicLinkA",
    "CreateSymbolicLinkW",
    "GetFileInformationByHandleEx",
    "SetFileInformationByHandle",
    "InitializeSRWLock",
    "AcquireSRWLockExclusive",
    "AcquireSRWLockShared",
    "ReleaseSRWLockExclusive",
    "ReleaseSRWLockShared",
    "TryAcquireSRWLockExclusive",
    "TryAcquireSRWLockShared",
    "InitializeConditionVariable",
    "SleepConditionVariableCS",
    "SleepConditionVariableSRW",
    "WakeConditionVariable",
    "WakeAllConditionVariable",
    "InitOnceBeginInitialize",
    "InitOnceComplete",
    "InitOnceExecuteOnce",
    "InitializeCriticalSectionEx",
    "FlsAlloc",
    "FlsFree",
    "FlsGetValue",
    "FlsSetValue",
    "GetSystemTimePreciseAsFileTime",
    "CompareStringEx",
    "LCMapStringEx",
    "GetLocaleInfoEx",
    "LocaleNameToLCID",
    "LCIDToLocaleName",
    "GetUserDefaultLocaleName",
    "GetCurrentProcessorNumber",
    "GetThreadId",
    "CancelIoEx",
    "CreateEventExW",
    "CreateMutexExW",
    "CreateSemaphoreExW",
    "QueryFullProcessImageNameW",
    "GetErrorMode",
    "SetThreadErrorMode",
    "AddDllDirectory",
    "SetDefaultDllDirectories",
    "CreateFile2",
    "CopyFile2",
};

// Functions of ws2_32 that came after Windows XP: the module's server uses select, not
// WSAPoll, and parses addresses itself.
const char* const kSocketCallsAfterXp[] = {
    "WSAPoll",           "inet_pton",  "inet_ntop",      "InetPtonW",           "InetNtopW",
    "InetPtonA",         "InetNtopA",  "GetAddrInfoExA", "GetAddrInfoExW",      "WSAConnectByNameA",
    "WSAConnectByNameW", "WSASendMsg", "FreeAddrInfoEx", "GetAddrInfoExCancel",
};

struct WindowsFile {
  const char* path;
  std::vector<std::string> reached_through;  // DLLs it must import, so the table was read
  bool installed;                            // by a user, from the release zip
};

const WindowsFile kWindowsFiles[] = {
    {GANTREL_WINDOWS_MODULE, {"kernel32.dll", "user32.dll"}, true},
    {GANTREL_WINDOWS_DAT_TOOL, {"kernel32.dll", "shell32.dll"}, true},
    {GANTREL_WINDOWS_TRAFFIC_TOOL, {"kernel32.dll", "shell32.dll"}, true},
    {GANTREL_WINDOWS_SIM, {"kernel32.dll", "user32.dll"}, false},
};

TEST(WindowsImportsTest, EveryImportedDllIsOneWindowsProvides) {
  for (const WindowsFile& file : kWindowsFiles) {
    SCOPED_TRACE(file.path);
    testing::PeFile pe;
    std::string error;
    ASSERT_TRUE(pe.Load(file.path, &error)) << error;
    std::vector<std::string> imports;
    for (const std::string& name : pe.import_dlls()) imports.push_back(Lower(name));
    // A list without them would mean the import table was not read at all.
    for (const std::string& dll : file.reached_through) {
      EXPECT_NE(std::find(imports.begin(), imports.end(), dll), imports.end()) << dll;
    }
    for (const std::string& name : pe.import_dlls()) {
      EXPECT_TRUE(IsWindowsSystemDll(name)) << name << " is not a DLL that Windows provides";
    }
  }
}

TEST(WindowsImportsTest, WhatAUserInstallsStartsOnWindowsXp) {
  for (const WindowsFile& file : kWindowsFiles) {
    if (!file.installed) continue;
    SCOPED_TRACE(file.path);
    testing::PeFile pe;
    std::string error;
    ASSERT_TRUE(pe.Load(file.path, &error)) << error;
    std::size_t kernel_calls = 0;
    for (const testing::PeImport& import : pe.imports()) {
      if (Lower(import.dll) != "kernel32.dll") continue;
      ++kernel_calls;
      EXPECT_TRUE(std::none_of(std::begin(kKernelCallsAfterXp), std::end(kKernelCallsAfterXp),
                               [&](const char* later) { return import.function == later; }))
          << import.function << " is not in the kernel32 of Windows XP";
    }
    // Every one reads files through kernel32: none would mean its functions were not read.
    EXPECT_GT(kernel_calls, 0u);
    for (const testing::PeImport& import : pe.imports()) {
      if (Lower(import.dll) != "ws2_32.dll") continue;
      EXPECT_TRUE(std::none_of(std::begin(kSocketCallsAfterXp), std::end(kSocketCallsAfterXp),
                               [&](const char* later) { return import.function == later; }))
          << import.function << " is not in the ws2_32 of Windows XP";
    }
  }
}

// The module's server never asks for a name to be looked up nor connects anywhere: such
// calls can wait seconds on the network, inside the simulator.
TEST(WindowsImportsTest, TheModuleMakesNoSocketCallThatCanWait) {
  const char* const waiting_calls[] = {"gethostbyname", "gethostbyaddr",        "getaddrinfo", "GetAddrInfoW",
                                       "getnameinfo",   "GetNameInfoW",         "connect",     "WSAConnect",
                                       "gethostname",   "WSAAsyncGetHostByName"};
  testing::PeFile pe;
  std::string error;
  ASSERT_TRUE(pe.Load(GANTREL_WINDOWS_MODULE, &error)) << error;
  std::size_t socket_calls = 0;
  for (const testing::PeImport& import : pe.imports()) {
    if (Lower(import.dll) != "ws2_32.dll") continue;
    ++socket_calls;
    EXPECT_TRUE(std::none_of(std::begin(waiting_calls), std::end(waiting_calls), [&](const char* call) {
      return import.function == call;
    })) << import.function;
  }
  // None would mean the module's socket calls were not read at all.
  EXPECT_GT(socket_calls, 0u);
}

}  // namespace
}  // namespace gantrel
