// Fuzzes the offset-server link against a server that answers with arbitrary blocks:
// the input queues reads and writes of arbitrary sizes, then the server overwrites the
// block with input bytes and answers an input value. Whatever comes back, the link may
// copy only into the destinations it queued, within their sizes, and never read or
// write outside the block; and every block it sends is announced with the bytes of the
// records queued into it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "host/offset_link.h"
#include "platform/standin_os.h"

namespace {

using namespace gantrel;

constexpr std::uint8_t kGuardByte = 0xA5;
constexpr std::size_t kMaxReads = 64;
constexpr std::size_t kGuardSize = 8;

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at;

  std::uint8_t Byte() { return at < size ? data[at++] : 0; }
  std::uint32_t Word() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | Byte();
    return value;
  }
};

struct Server {
  Input* input;
  std::uint32_t capacity;
  std::uint32_t queued_bytes;  // of the records queued since the last block
};

Server g_server;

// The answer block: the server's own bytes over the whole capacity it may touch.
std::intptr_t AnswerArbitrarily(void* context, std::uint32_t message, std::uintptr_t wparam,
                                std::intptr_t lparam) {
  auto* server = static_cast<Server*>(context);
  if (message != kServerMessage || lparam == 0) return 0;
  if (wparam != server->queued_bytes) std::abort();
  auto* block = reinterpret_cast<std::uint8_t*>(lparam);
  const std::uint32_t overwrite = server->input->Word() % (server->capacity + 1);
  for (std::uint32_t i = 0; i < overwrite; ++i) block[i] = server->input->Byte();
  return server->input->Byte() & 1 ? 1 : static_cast<std::intptr_t>(server->input->Word());
}

// A destination with guard bytes on both sides.
struct Destination {
  std::uint8_t* storage;
  std::uint32_t size;
  std::uint8_t* value() { return storage + kGuardSize; }
};

bool GuardsIntact(const Destination& destination) {
  for (std::size_t i = 0; i < kGuardSize; ++i) {
    if (destination.storage[i] != kGuardByte) return false;
    if (destination.storage[kGuardSize + destination.size + i] != kGuardByte) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input{data, size, 0};
  standin::Reset();
  CloseLink();
  // The opening exchange: two reads of 4 bytes and a write of 2.
  g_server = Server{&input, kRequestBlockSize, 2 * (kReadHeaderSize + 4) + kWriteHeaderSize + 2};

  // Open against an honest identity first: the identity exchange is read from the
  // input like every other answer, so prepend what an honest server would say.
  WindowHandle window = standin::CreateWindow(kServerWindowClass, AnswerArbitrarily, &g_server);
  Destination reads[kMaxReads] = {};
  std::size_t read_count = 0;
  std::uint32_t result = 0;
  OpenLink(0, &result, g_request_block, kRequestBlockSize);
  if (!LinkIsOpen()) {
    // Most inputs fail the identity check; open for real so the walk itself is fuzzed.
    standin::DestroyWindow(window);
    window = nullptr;
    struct Identity {
      static std::intptr_t Answer(void*, std::uint32_t, std::uintptr_t, std::intptr_t lparam) {
        auto* block = reinterpret_cast<std::uint8_t*>(lparam);
        const std::uint32_t version = 0x19980005;
        const std::uint32_t word = 0xFADE0004;
        std::memcpy(block + 16, &version, 4);
        std::memcpy(block + 36, &word, 4);
        return 1;
      }
    };
    WindowHandle honest = standin::CreateWindow(kServerWindowClass, Identity::Answer, nullptr);
    OpenLink(0, &result, g_request_block, kRequestBlockSize);
    standin::DestroyWindow(honest);
    window = standin::CreateWindow(kServerWindowClass, AnswerArbitrarily, &g_server);
  }
  if (!LinkIsOpen()) return 0;

  const std::uint8_t batches = input.Byte() % 4 + 1;
  for (std::uint8_t batch = 0; batch < batches; ++batch) {
    g_server.queued_bytes = 0;
    const std::uint8_t records = input.Byte() % 24;
    for (std::uint8_t r = 0; r < records; ++r) {
      const std::uint8_t kind = input.Byte();
      const std::uint32_t offset = input.Word() & 0xFFFF;
      const std::uint32_t record_size = input.Byte() % 64;
      if (kind & 1) {
        std::uint8_t source[64] = {};
        if (QueueWrite(offset, record_size, source, &result))
          g_server.queued_bytes += kWriteHeaderSize + record_size;
      } else if (read_count < kMaxReads) {
        Destination& destination = reads[read_count];
        destination.size = record_size;
        destination.storage = static_cast<std::uint8_t*>(std::malloc(record_size + 2 * kGuardSize));
        std::memset(destination.storage, kGuardByte, record_size + 2 * kGuardSize);
        if (QueueRead(offset, record_size, destination.value(), &result)) {
          g_server.queued_bytes += kReadHeaderSize + record_size;
          ++read_count;
        } else {
          std::free(destination.storage);
          destination.storage = nullptr;
        }
      }
    }
    ProcessRequests(&result);
    for (std::size_t i = 0; i < read_count; ++i) {
      if (!GuardsIntact(reads[i])) std::abort();
    }
  }
  for (std::size_t i = 0; i < read_count; ++i) std::free(reads[i].storage);
  CloseLink();
  if (window) standin::DestroyWindow(window);
  return 0;
}
