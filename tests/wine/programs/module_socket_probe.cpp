// A probe of the sockets Gantrel.gau leaves behind when the simulator lets go of it, run
// under Wine: it gives the module a simulator folder (its own) whose Gantrel.ini lets the
// system choose the display's port, starts the board gauge, reads the port from
// Gantrel.log and connects to it, lets the module go one of three ways, then connects
// again and takes the thread's messages for more than one period of the display's timer.
// The port must refuse the second connection, the first must have been closed from the
// module's side, no timer message may come, and the process must have the threads it
// had before the module was loaded (the display's server has one of its own while it
// runs). Timer messages are counted, never dispatched.
//   module_socket_probe MODULE shutdown   service code 12, Linkage's deinit, the unload
//   module_socket_probe MODULE deinit     Linkage's deinit, then the unload
//   module_socket_probe MODULE detach     the unload alone
// winsock2.h before windows.h, which would otherwise bring in the old winsock.h.
#include <winsock2.h>
// Only after winsock2.h.
#include <windows.h>
// Only after windows.h.
#include <tlhelp32.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "host/gauge_interface.h"
#include "host/panel_interface.h"
#include "platform/host_platform.h"

namespace {

using namespace gantrel;

// Past one idle period of the display's timer, with room for a slow machine.
constexpr std::uint32_t kWaitMs = 2500;

int Fail(const std::string& what) {
  std::fprintf(stderr, "module_socket_probe: %s\n", what.c_str());
  return 1;
}

std::string ProgramFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string folder = path;
  return folder.substr(0, folder.find_last_of('\\') + 1);
}

// A connection to the port on 127.0.0.1; INVALID_SOCKET when the port refuses it.
SOCKET Connect(unsigned port) {
  const SOCKET client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(static_cast<u_short>(port));
  where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(client, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0) {
    closesocket(client);
    return INVALID_SOCKET;
  }
  return client;
}

// The threads of this process now; 0 when the system cannot tell.
std::size_t ThreadCount() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  std::size_t count = 0;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
    entry.dwSize = sizeof entry;
  }
  CloseHandle(snapshot);
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string way = argc == 3 ? argv[2] : "";
  if (way != "shutdown" && way != "deinit" && way != "detach") {
    return Fail("usage: module_socket_probe MODULE shutdown|deinit|detach");
  }
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return Fail("no winsock");
  const std::string folder = ProgramFolder();
  CreateDirectoryA((folder + "Gauges").c_str(), nullptr);
  std::ofstream(folder + "Gauges\\Gantrel.ini", std::ios::binary) << "[web]\r\nport=0\r\n";
  DeleteFileA((folder + "Gauges\\Gantrel.log").c_str());

  host_platform::EchoMessageBoxes(false);
  const std::size_t threads_before = ThreadCount();
  if (threads_before == 0) return Fail("the system tells no thread of this process");
  char error[512] = {};
  host_platform::LoadedModule* module = host_platform::LoadModule(argv[1], error, sizeof error);
  if (!module) return Fail(error);
  auto* linkage = static_cast<ModuleLinkage*>(host_platform::FindModuleExport(module, kLinkageExport));
  if (!linkage) return Fail("the module exports no Linkage");
  GaugeHeader* board = nullptr;
  for (GaugeHeader* const* gauge = linkage->gauge_table; *gauge; ++gauge) {
    if (std::strcmp((*gauge)->name, "Gantrel") == 0) board = *gauge;
  }
  if (!board || !board->gauge_callback) return Fail("the module has no board gauge with a callback");
  board->gauge_callback(board, kServiceGaugeInitialised, 0);

  std::ifstream log(folder + "Gauges\\Gantrel.log", std::ios::binary);
  std::stringstream text;
  text << log.rdbuf();
  const std::string line = text.str();
  const std::string start = "http://127.0.0.1:";
  const std::size_t at = line.find(start);
  if (at == std::string::npos) return Fail("Gantrel.log names no address: " + line);
  const unsigned port = static_cast<unsigned>(std::stoul(line.substr(at + start.size())));
  const SOCKET held = Connect(port);
  if (held == INVALID_SOCKET) return Fail("the display's port refuses a connection while the module runs");
  const std::size_t threads_running = ThreadCount();
  std::printf("started: the display listens on port %u; %zu threads, %zu before the module\n", port,
              threads_running, threads_before);
  if (threads_running <= threads_before) return Fail("the display's server has no thread of its own");

  if (way == "shutdown") {
    for (GaugeHeader* const* gauge = linkage->gauge_table; *gauge; ++gauge) {
      if ((*gauge)->gauge_callback) (*gauge)->gauge_callback(*gauge, kServiceGaugeUnloaded, 0);
    }
  }
  if (way != "detach" && linkage->module_deinit) linkage->module_deinit();
  host_platform::UnloadModule(module);

  const std::size_t ticks = host_platform::CountRealTimerMessages(kWaitMs);
  const SOCKET again = Connect(port);
  char first = 0;
  const int closed = recv(held, &first, 1, 0);
  const std::size_t threads_after = ThreadCount();
  std::printf("unloaded (%s): %s, the held connection %s, %zu timer messages in %u ms, %zu threads\n",
              way.c_str(),
              again == INVALID_SOCKET ? "the port refuses connections" : "the port still takes connections",
              closed == 0 ? "closed by the module" : "still open", ticks, kWaitMs, threads_after);
  if (again != INVALID_SOCKET) return Fail("a socket of the module outlived it");
  if (closed != 0) return Fail("a connection of the module outlived it");
  if (ticks != 0) return Fail("a timer of the module outlived it");
  if (threads_after != threads_before) return Fail("a thread of the module outlived it");
  return 0;
}
