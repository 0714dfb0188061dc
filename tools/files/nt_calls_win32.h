// The calls of Windows' native layer by which the tools open a folder's entries through
// the folder's handle (open_folders.h): every Windows from NT on has them in ntdll.dll,
// and they are looked up there when first needed rather than imported, so that the tools
// import only what every Windows provides by name.
#pragma once

#include <windows.h>
// After windows.h, whose types it uses.
#include <winternl.h>

#include <string>

namespace gantrel::files {

struct NtCalls {
  NTSTATUS(NTAPI* open_file)
  (PHANDLE file, ACCESS_MASK access, POBJECT_ATTRIBUTES attributes, PIO_STATUS_BLOCK status, ULONG share,
   ULONG options);
  NTSTATUS(NTAPI* query_directory)
  (HANDLE file, HANDLE event, PIO_APC_ROUTINE routine, PVOID context, PIO_STATUS_BLOCK status, PVOID buffer,
   ULONG length, FILE_INFORMATION_CLASS information, BOOLEAN single, PUNICODE_STRING name, BOOLEAN restart);
  NTSTATUS(NTAPI* query_information)
  (HANDLE file, PIO_STATUS_BLOCK status, PVOID buffer, ULONG length, FILE_INFORMATION_CLASS information);
  ULONG(NTAPI* error_of_status)(NTSTATUS status);
};

// The calls, or null when ntdll.dll lacks one.
const NtCalls* Nt();

// Opens name in the open folder parent with access and options (FILE_DIRECTORY_FILE,
// FILE_NON_DIRECTORY_FILE), every other program's sharing allowed; false with the
// system's error code in *code.
bool OpenIn(HANDLE parent, const std::wstring& name, ACCESS_MASK access, ULONG options, HANDLE* opened,
            DWORD* code);

}  // namespace gantrel::files
