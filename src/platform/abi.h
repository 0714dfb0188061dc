// Calling conventions and symbol markers for the interfaces shared with the host.
// The simulator calls the module and is called by it with stdcall on 32-bit Windows;
// elsewhere the platform's default convention serves. This is the only header outside
// the platform sources that names a platform, and it names only compilers.
#pragma once

#if defined(_WIN32) && defined(__i386__)
#define GANTREL_STDCALL __attribute__((stdcall))
#else
#define GANTREL_STDCALL
#endif

#if defined(_WIN32)
#define GANTREL_EXPORT __declspec(dllexport)
#define GANTREL_IMPORT __declspec(dllimport)
#else
#define GANTREL_EXPORT __attribute__((visibility("default")))
#define GANTREL_IMPORT
#endif

// Every formatting helper carries this so the compiler checks each call's arguments.
// mingw-w64 formats with its own C99 printf (the same rules as glibc), hence gnu_printf.
#if defined(__MINGW32__)
#define GANTREL_PRINTF(format_index, first_argument) \
  __attribute__((format(gnu_printf, format_index, first_argument)))
#else
#define GANTREL_PRINTF(format_index, first_argument) \
  __attribute__((format(printf, format_index, first_argument)))
#endif
