// The browser display's settings: the [web] section of Gauges\Gantrel.ini beside the
// directory file. A missing file gives the defaults; a line that cannot be used is
// passed over, said in plain words in the notes for Gantrel.log, and the rest applies.
//
//   [web]
//   enabled=1          ; 0 (or no, off, false) turns the display off
//   address=127.0.0.1  ; 0.0.0.0 or one of the computer's own addresses opens it to the network
//   port=8204          ; 1 to 65535; 0 lets the system choose
#pragma once

#include <cstddef>
#include <cstdint>

namespace gantrel {

constexpr char kWebSettingsFile[] = "Gauges\\Gantrel.ini";  // below the simulator folder
constexpr std::uint32_t kLoopbackAddress = 0x7F000001;      // 127.0.0.1
constexpr std::uint16_t kDefaultWebPort = 8204;
// Of a larger file only this much is read; nobody writes three settings in more.
constexpr std::size_t kWebSettingsFileLimit = 8192;
constexpr std::size_t kWebSettingsLineLimit = 255;
constexpr std::size_t kWebSettingsNoteSize = 160;
constexpr std::size_t kWebSettingsNoteCapacity = 8;

struct WebSettings {
  bool enabled;
  std::uint32_t address;  // IPv4, host byte order; 0 listens on every address
  std::uint16_t port;     // 0: one the system chooses
};

// What could not be used, one note a line: `line 4: port "99999" is not a number from 0
// to 65535`. Past the capacity only the count goes on.
struct WebSettingsNotes {
  std::uint32_t count;  // notes made, kept or not
  char notes[kWebSettingsNoteCapacity][kWebSettingsNoteSize];
};

WebSettings DefaultWebSettings();

// Applies the [web] lines of an ini text (a byte order mark skipped; CR LF, LF or CR
// ending a line; `;` or `#` starting a comment line, ` ;` a comment after a value;
// sections and names in any case; blanks around names, `=` and values; a value in
// double quotes; of a setting given twice the last counts) to *settings.
void ReadWebSettings(const char* text, std::size_t size, WebSettings* settings, WebSettingsNotes* notes);

// The settings of the file at the Windows path: the defaults, with the file's lines
// applied when it exists. *file_found says whether it did.
WebSettings LoadWebSettings(const char* windows_path, WebSettingsNotes* notes, bool* file_found);

// The IPv4 address of a text: four decimal numbers of 0 to 255 joined by dots, or
// "localhost"; false for anything else.
bool ParseIpv4Address(const char* text, std::size_t length, std::uint32_t* address);

}  // namespace gantrel
