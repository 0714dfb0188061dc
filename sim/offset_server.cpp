// The stand-in offset server.
#include "sim/offset_server.h"

#include <cstring>

#include "host/offset_link.h"
#include "platform/host_platform.h"

namespace gantrel::sim {
namespace {

// Copies the bytes because a word in a block may lie at an unaligned address.
std::uint32_t LoadWord(const std::uint8_t* at) {
  std::uint32_t value;
  std::memcpy(&value, at, 4);
  return value;
}

// The identification words live outside the image: 0x3304..0x330B.
constexpr std::uint32_t kIdentityStart = kOffsetServerVersion;
// One past the last byte, so the range spans eight bytes: the version word, then the simulator
// word.
constexpr std::uint32_t kIdentityEnd = kOffsetSimulatorWord + 4;

}  // namespace

OffsetServer::OffsetServer() = default;

// The window holds this object as its context, so it must be gone before the object is.
OffsetServer::~OffsetServer() { Detach(); }

bool OffsetServer::Attach() {
  if (window_) return true;
  window_ = host_platform::CreateHostWindow(kServerWindowClass, &OffsetServer::WindowProcedure, this);
  return window_ != nullptr;
}

void OffsetServer::Detach() {
  if (!window_) return;
  host_platform::DestroyHostWindow(window_);
  window_ = nullptr;
}

// A write that does not fit in the image is dropped whole, never cut short. Testing the offset
// first keeps the subtraction from wrapping below zero.
void OffsetServer::Store(std::uint32_t offset, const void* bytes, std::uint32_t size) {
  if (offset >= kImageSize || size > kImageSize - offset) return;
  std::memcpy(image_ + offset, bytes, size);
}

void OffsetServer::Load(std::uint32_t offset, void* bytes, std::uint32_t size) const {
  ReadInto(offset, static_cast<std::uint8_t*>(bytes), size);
}

// Works byte by byte, so one read may cross from the image into the identification words and out
// again. Bytes beyond both read as 0.
void OffsetServer::ReadInto(std::uint32_t offset, std::uint8_t* out, std::uint32_t size) const {
  for (std::uint32_t i = 0; i < size; ++i) {
    // Widened to 64 bits so that an offset near the top of the range can't wrap round to the start
    // of the image.
    const std::uint64_t at = std::uint64_t{offset} + i;
    std::uint8_t byte = 0;
    if (at >= kIdentityStart && at < kIdentityEnd) {
      std::uint8_t identity[8];
      std::memcpy(identity, &version_, 4);
      std::memcpy(identity + 4, &simulator_word_, 4);
      byte = identity[at - kIdentityStart];
    } else if (at < kImageSize) {
      byte = image_[at];
    }
    out[i] = byte;
  }
}

std::intptr_t OffsetServer::Serve(std::uint8_t* block, std::uint32_t used) {
  ++blocks_served_;
  // The block still counts as served, but its records are left untouched.
  if (answer_ != 1 || deliver_nothing_) return answer_;
  std::uint32_t position = 0;
  while (std::uint64_t{position} + 4 <= std::uint64_t{used} + 4) {
    const std::uint32_t kind = LoadWord(block + position);
    if (kind == kRecordRead) {
      if (position + kReadHeaderSize > used) break;
      const std::uint32_t offset = LoadWord(block + position + 4);
      const std::uint32_t size = LoadWord(block + position + 8);
      if (std::uint64_t{position} + kReadHeaderSize + size > used) break;
      // The answer goes into the block itself, right behind the record's header, where the caller
      // left room for it.
      ReadInto(offset, block + position + kReadHeaderSize, size);
      ++reads_served_;
      position += kReadHeaderSize + size;
    } else if (kind == kRecordWrite) {
      if (position + kWriteHeaderSize > used) break;
      const std::uint32_t offset = LoadWord(block + position + 4);
      const std::uint32_t size = LoadWord(block + position + 8);
      if (std::uint64_t{position} + kWriteHeaderSize + size > used) break;
      const std::uint8_t* data = block + position + kWriteHeaderSize;
      Write write{offset, std::vector<std::uint8_t>(data, data + size)};
      // Only a two-byte write at this offset sets the client word; any other size goes to the
      // image.
      if (offset == kOffsetClientWord && size == 2) {
        std::memcpy(&client_word_, data, 2);
      } else {
        Store(offset, data, size);
      }
      // The write is recorded even if Store dropped it, and the observer runs after the new value
      // is in place.
      writes_.push_back(write);
      if (observer_) observer_(writes_.back());
      position += kWriteHeaderSize + size;
    } else {
      // The length of an unknown record can't be told, so the walk ends here; records before it
      // stay served.
      break;
    }
  }
  return answer_;
}

// Gets the server back from the context given in Attach. lparam carries the block's address and
// wparam the number of bytes used.
std::intptr_t OffsetServer::WindowProcedure(void* context, std::uint32_t message, std::uintptr_t wparam,
                                            std::intptr_t lparam) {
  auto* server = static_cast<OffsetServer*>(context);
  if (message != kServerMessage || lparam == 0) return 0;
  return server->Serve(reinterpret_cast<std::uint8_t*>(lparam), static_cast<std::uint32_t>(wparam));
}

}  // namespace gantrel::sim
