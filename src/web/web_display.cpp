// Starting and stopping the browser display, and Gantrel.log.
#include "web/web_display.h"

#include "common/text.h"
#include "host/host_services.h"
#include "web/web_server.h"
#include "web/web_settings.h"

namespace gantrel {
namespace {

// Turns one start of the browser display into a report the user can read. The start loads the
// settings, opens the server if they allow it and then asks for its thread. Only then is the
// outcome put into words, followed by the notes on unusable settings lines. Each line is added to
// one shared buffer through a running length, and the buffer is written to disk in a single call
// at the end.
constexpr std::size_t kPathSize = kSimFolderSize + 32;
constexpr std::size_t kAddressSize = 16;
// Notepad of Windows XP, where users read the file, wants CR LF.
constexpr char kLineEnd[] = "\r\n";

char g_log[kWebLogSize];

// The highest byte comes first, so 0x7F000001 gives 127.0.0.1.
void FormatAddress(char* out, std::size_t size, std::uint32_t address) {
  FormatText(out, size, "%u.%u.%u.%u", static_cast<unsigned>(address >> 24),
             static_cast<unsigned>((address >> 16) & 0xFF), static_cast<unsigned>((address >> 8) & 0xFF),
             static_cast<unsigned>(address & 0xFF));
}

void Append(std::size_t* length, const char* text) {
  *length += FormatText(g_log + *length, sizeof g_log - *length, "%s%s", text, kLineEnd);
}

void DescribeStart(bool started, const WebSettings& settings, const char* reason, std::size_t* length) {
  char address[kAddressSize];
  FormatAddress(address, sizeof address, settings.address);
  char line[kWebLogSize];
  // Tested before started, which is false for a disabled display too and would otherwise be
  // reported as a port failure.
  if (!settings.enabled) {
    FormatText(line, sizeof line, "The flight display in a browser is off: Gantrel.ini sets enabled=0.");
  } else if (!started) {
    FormatText(line, sizeof line, "The flight display in a browser is off: port %u of %s cannot be had (%s).",
               static_cast<unsigned>(settings.port), address, reason);
  } else if (settings.address == 0) {
    // Address 0 listens on every interface and is nothing a browser can open, so loopback is named
    // instead. The port is the one the listener reported, not the one asked for.
    const unsigned port = g_web_server.port;
    FormatText(
        line, sizeof line,
        "The flight display in a browser is at http://127.0.0.1:%u/ on this computer, and at port %u of "
        "this computer's address on the network.",
        port, port);
  } else {
    FormatText(line, sizeof line, "The flight display in a browser is at http://%s:%u/", address,
               static_cast<unsigned>(g_web_server.port));
  }
  Append(length, line);
}

}  // namespace

void StartWebDisplay() {
  if (g_web_server.open) return;
  char settings_path[kPathSize];
  FormatText(settings_path, sizeof settings_path, "%s%s", g_host.sim_folder, kWebSettingsFile);
  WebSettingsNotes notes{};
  const WebSettings settings = LoadWebSettings(settings_path, &notes, nullptr);
  char reason[kSocketReasonSize] = {};
  const bool started = settings.enabled && StartWebServer(settings, reason, sizeof reason);
  // Off the simulator's thread where the system gives a thread; on its timer otherwise.
  if (started) StartWebServerThread();

  std::size_t length = 0;
  g_log[0] = '\0';
  DescribeStart(started, settings, reason, &length);
  char line[kWebLogSize];
  // The count can exceed the notes kept, so both limits are needed to stay inside the array.
  for (std::uint32_t i = 0; i < notes.count && i < kWebSettingsNoteCapacity; ++i) {
    FormatText(line, sizeof line, "Gantrel.ini %s; that line is passed over.", notes.notes[i]);
    Append(&length, line);
  }
  if (notes.count > kWebSettingsNoteCapacity) {
    FormatText(line, sizeof line, "Gantrel.ini has %u more lines that are passed over.",
               static_cast<unsigned>(notes.count - kWebSettingsNoteCapacity));
    Append(&length, line);
  }
  char log_path[kPathSize];
  FormatText(log_path, sizeof log_path, "%s%s", g_host.sim_folder, kWebLogFile);
  PlatformWriteFile(log_path, g_log, length);
}

// Does nothing when the server is not open, so repeated calls are harmless; the log text stays
// readable.
void StopWebDisplay() { StopWebServer(); }

const char* WebDisplayLog() { return g_log; }

}  // namespace gantrel
