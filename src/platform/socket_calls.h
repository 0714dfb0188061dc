// The socket calls of each platform, behind the module's platform table: the Windows
// ones over winsock (sockets_win32.cpp), the POSIX ones for the native module
// (sockets_posix.cpp). Only the platform sources include this.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace gantrel::platform_sockets {

bool Start(char* reason, std::size_t reason_size);
void Stop();
SocketHandle Listen(std::uint32_t address, std::uint16_t port, std::uint16_t* bound_port, char* reason,
                    std::size_t reason_size);
SocketHandle Accept(SocketHandle listener);
std::intptr_t Receive(SocketHandle socket, void* out, std::size_t size);
std::intptr_t Send(SocketHandle socket, const void* data, std::size_t size);
void Close(SocketHandle socket);
int Poll(SocketPoll* entries, std::size_t count);
int Wait(SocketPoll* entries, std::size_t count, std::uint32_t wait_ms);

}  // namespace gantrel::platform_sockets
