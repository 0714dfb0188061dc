// The stand-in offset server: a top-level window of class "UIPCMAIN" that carries out
// request blocks against an image of 64 KiB of offsets, as the real server does inside
// the simulator. It identifies itself at 0x3304 (version) and 0x3308 (0xFADE and the
// simulator), keeps the client word written at 0x330A apart from the image, logs every
// write, and can be told to answer something other than 1, to deliver nothing, or to
// be absent.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/platform.h"

namespace gantrel::sim {

class OffsetServer {
 public:
  static constexpr std::uint32_t kImageSize = 0x10000;
  static constexpr std::uint32_t kDefaultVersion = 0x19980005;
  static constexpr std::uint32_t kDefaultSimulatorWord = 0xFADE0004;

  struct Write {
    std::uint32_t offset;
    std::vector<std::uint8_t> bytes;
  };

  OffsetServer();
  ~OffsetServer();
  OffsetServer(const OffsetServer&) = delete;
  OffsetServer& operator=(const OffsetServer&) = delete;

  // Creates or destroys the server window; absent until attached.
  bool Attach();
  void Detach();
  bool attached() const { return window_ != nullptr; }

  // What the server answers to a block (1 when it carried it out).
  void set_answer(std::intptr_t answer) { answer_ = answer; }
  // When set, blocks are answered 1 but nothing is read or written.
  void set_deliver_nothing(bool deliver_nothing) { deliver_nothing_ = deliver_nothing; }
  void set_version(std::uint32_t version) { version_ = version; }
  void set_simulator_word(std::uint32_t word) { simulator_word_ = word; }
  std::uint16_t client_word() const { return client_word_; }

  // The offset image, little-endian.
  std::uint8_t* image() { return image_; }
  void Store(std::uint32_t offset, const void* bytes, std::uint32_t size);
  void StoreU8(std::uint32_t offset, std::uint8_t value) { Store(offset, &value, 1); }
  void StoreI16(std::uint32_t offset, std::int16_t value) { Store(offset, &value, 2); }
  void StoreU32(std::uint32_t offset, std::uint32_t value) { Store(offset, &value, 4); }
  void Load(std::uint32_t offset, void* bytes, std::uint32_t size) const;

  // Every write carried out, in order, until cleared.
  const std::vector<Write>& writes() const { return writes_; }
  void ClearWrites() { writes_.clear(); }
  // Called after each write is applied to the image.
  void set_write_observer(std::function<void(const Write&)> observer) { observer_ = std::move(observer); }

  std::uint32_t blocks_served() const { return blocks_served_; }
  std::uint32_t reads_served() const { return reads_served_; }

  // Carries out one block of `used` bytes (records only, the end word follows).
  std::intptr_t Serve(std::uint8_t* block, std::uint32_t used);

 private:
  static std::intptr_t WindowProcedure(void* context, std::uint32_t message, std::uintptr_t wparam,
                                       std::intptr_t lparam);
  void ReadInto(std::uint32_t offset, std::uint8_t* out, std::uint32_t size) const;

  WindowHandle window_ = nullptr;
  std::intptr_t answer_ = 1;
  bool deliver_nothing_ = false;
  std::uint32_t version_ = kDefaultVersion;
  std::uint32_t simulator_word_ = kDefaultSimulatorWord;
  std::uint16_t client_word_ = 0;
  std::uint8_t image_[kImageSize] = {};
  std::vector<Write> writes_;
  std::function<void(const Write&)> observer_;
  std::uint32_t blocks_served_ = 0;
  std::uint32_t reads_served_ = 0;
};

}  // namespace gantrel::sim
