// The offset server link. The block the server sees keeps the 32-bit record layout on
// every build; the real destination of each queued read is also kept beside the block,
// so that on a 64-bit build, where a pointer does not fit the record's 32-bit field,
// the value still reaches the caller. The walk over the answered block checks every
// record against what was queued and against the block's end, so a server that
// rewrites sizes or kinds can neither make us copy out of the block nor into a
// destination larger than the one queued.
#include "host/offset_link.h"

#include <cstring>

#include "platform/platform.h"

namespace gantrel {
namespace {

constexpr std::uint32_t kMaxQueuedReads = kMaxLinkCapacity / kReadHeaderSize;

struct QueuedRead {
  std::uint32_t position;  // of the record, from the base
  std::uint32_t size;
  void* destination;
};

struct OffsetLink {
  WindowHandle window;
  std::uint8_t* base;
  std::uint32_t next;  // bytes used; 0 = empty
  std::uint32_t capacity;
  std::uint32_t server_version;
  std::uint32_t simulator_word;
  QueuedRead reads[kMaxQueuedReads];
  std::uint32_t read_count;
};

OffsetLink g_link;

void StoreWord(std::uint8_t* at, std::uint32_t value) {
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                 static_cast<std::uint8_t>(value >> 16),
                                 static_cast<std::uint8_t>(value >> 24)};
  std::memcpy(at, bytes, sizeof bytes);
}

std::uint32_t LoadWord(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

// The address as the 32-bit field carries it. A 64-bit address whose low half is 0
// still has to read as "a destination" to the server.
std::uint32_t DestinationField(const void* destination) {
  const auto address = reinterpret_cast<std::uintptr_t>(destination);
  const auto field = static_cast<std::uint32_t>(address);
  return (address != 0 && field == 0) ? 1u : field;
}

bool Fits(std::uint32_t header, std::uint32_t size) {
  const std::uint64_t needed = std::uint64_t{g_link.next} + header + size + kEndWordSize;
  return needed <= g_link.capacity;
}

void EmptyBlock() {
  g_link.next = 0;
  g_link.read_count = 0;
}

// Copies the answered values out. Stops at the end word, at a kind it does not know,
// at a record that would run past the block, or at a read that is not the one queued
// at that place with that size.
void CopyReadValues() {
  std::uint32_t position = 0;
  std::uint32_t read_index = 0;
  while (std::uint64_t{position} + kEndWordSize <= g_link.capacity) {
    const std::uint8_t* record = g_link.base + position;
    const std::uint32_t kind = LoadWord(record);
    if (kind == kRecordRead) {
      if (std::uint64_t{position} + kReadHeaderSize > g_link.capacity) return;
      const std::uint32_t size = LoadWord(record + 8);
      if (std::uint64_t{position} + kReadHeaderSize + size > g_link.capacity) return;
      if (read_index == g_link.read_count) return;
      const QueuedRead& queued = g_link.reads[read_index++];
      if (queued.position != position || queued.size != size) return;
      if (LoadWord(record + 12) != 0 && size != 0 && queued.destination) {
        std::memcpy(queued.destination, record + kReadHeaderSize, size);
      }
      position += kReadHeaderSize + size;
    } else if (kind == kRecordWrite) {
      if (std::uint64_t{position} + kWriteHeaderSize > g_link.capacity) return;
      const std::uint32_t size = LoadWord(record + 8);
      if (std::uint64_t{position} + kWriteHeaderSize + size > g_link.capacity) return;
      position += kWriteHeaderSize + size;
    } else {
      return;
    }
  }
}

}  // namespace

alignas(4) std::uint8_t g_request_block[kRequestBlockSize];
std::uint32_t g_link_result;

bool LinkIsOpen() { return g_link.base != nullptr; }

void CloseLink() {
  g_link.window = nullptr;
  g_link.base = nullptr;
  EmptyBlock();
}

bool OpenLink(std::uint32_t requested_simulator, std::uint32_t* result, std::uint8_t* buffer,
              std::uint32_t size) {
  if (g_link.base) {
    *result = LinkAlreadyOpen;
    return false;
  }
  if (!buffer || size < kMinLinkBuffer) {
    *result = LinkNoBuffer;
    return false;
  }
  g_link.server_version = 0;
  g_link.simulator_word = 0;
  g_link.window = PlatformFindWindow(kServerWindowClass);
  if (!g_link.window) {
    *result = LinkNoServer;
    return false;
  }
  g_link.capacity = size < kMaxLinkCapacity ? size : kMaxLinkCapacity;
  g_link.base = buffer;
  EmptyBlock();

  const std::uint16_t client_word = kClientWord;
  if (!QueueRead(kOffsetServerVersion, 4, &g_link.server_version, result) ||
      !QueueRead(kOffsetSimulatorWord, 4, &g_link.simulator_word, result) ||
      !QueueWrite(kOffsetClientWord, 2, &client_word, result) || !ProcessRequests(result)) {
    CloseLink();
    return false;
  }
  if (g_link.server_version < kServerMinVersion || (g_link.simulator_word >> 16) != kSimulatorMark) {
    *result = LinkWrongServer;
    CloseLink();
    return false;
  }
  const std::uint32_t simulator = g_link.simulator_word & 0xFFFF;
  if (requested_simulator != 0 && requested_simulator != simulator) {
    *result = LinkOtherSimulator;
    CloseLink();
    return false;
  }
  *result = LinkOk;
  return true;
}

bool QueueRead(std::uint32_t offset, std::uint32_t size, void* destination, std::uint32_t* result) {
  if (!g_link.base) {
    *result = LinkNotOpen;
    return false;
  }
  if (!Fits(kReadHeaderSize, size) || g_link.read_count == kMaxQueuedReads) {
    *result = LinkNoRoom;
    return false;
  }
  std::uint8_t* record = g_link.base + g_link.next;
  StoreWord(record, kRecordRead);
  StoreWord(record + 4, offset);
  StoreWord(record + 8, size);
  StoreWord(record + 12, DestinationField(destination));
  std::memset(record + kReadHeaderSize, 0, size);
  g_link.reads[g_link.read_count++] = QueuedRead{g_link.next, size, destination};
  g_link.next += kReadHeaderSize + size;
  *result = LinkOk;
  return true;
}

bool QueueWrite(std::uint32_t offset, std::uint32_t size, const void* source, std::uint32_t* result) {
  if (!g_link.base) {
    *result = LinkNotOpen;
    return false;
  }
  if (!Fits(kWriteHeaderSize, size)) {
    *result = LinkNoRoom;
    return false;
  }
  std::uint8_t* record = g_link.base + g_link.next;
  StoreWord(record, kRecordWrite);
  StoreWord(record + 4, offset);
  StoreWord(record + 8, size);
  if (size != 0) {
    if (source) {
      std::memcpy(record + kWriteHeaderSize, source, size);
    } else {
      std::memset(record + kWriteHeaderSize, 0, size);
    }
  }
  g_link.next += kWriteHeaderSize + size;
  *result = LinkOk;
  return true;
}

bool ProcessRequests(std::uint32_t* result) {
  if (!g_link.base) {
    *result = LinkNotOpen;
    return false;
  }
  if (g_link.next == 0) {
    *result = LinkNothingQueued;
    return false;
  }
  StoreWord(g_link.base + g_link.next, kRecordEnd);
  const std::intptr_t answer = PlatformSendMessage(g_link.window, kServerMessage, g_link.next,
                                                   reinterpret_cast<std::intptr_t>(g_link.base));
  if (answer != 1) {
    EmptyBlock();
    *result = LinkNoAnswer;
    return false;
  }
  // A block of writes alone, such as every follow step, has nothing to copy back.
  if (g_link.read_count > 0) CopyReadValues();
  EmptyBlock();
  *result = LinkOk;
  return true;
}

}  // namespace gantrel
