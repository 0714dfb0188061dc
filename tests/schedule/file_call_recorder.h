// A platform file table for tests: it passes every file call on to the platform's own
// calls, counts opens (those that failed apart), reads and closes, and can make one
// chosen read come up short.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace gantrel::testing {

class FileCallRecorder {
 public:
  // Installs the recording calls in g_platform_calls; the destructor puts the old ones back.
  FileCallRecorder();
  ~FileCallRecorder();
  FileCallRecorder(const FileCallRecorder&) = delete;
  FileCallRecorder& operator=(const FileCallRecorder&) = delete;

  // Read number n (counted from 1 since the last Reset) returns `missing` bytes fewer
  // than it got (nothing at all when it got no more); 0 fails none.
  void FailRead(std::size_t n, std::size_t missing = 1) {
    fail_read_ = n;
    missing_ = missing;
  }
  void Reset();

  std::size_t opens() const { return opens_; }
  std::size_t failed_opens() const { return failed_opens_; }
  std::size_t reads() const { return reads_; }
  std::size_t closes() const { return closes_; }

 private:
  static PlatformFile* Open(const char* windows_path);
  static std::size_t Read(PlatformFile* file, std::uint64_t offset, void* out, std::size_t size);
  static void Close(PlatformFile* file);

  static FileCallRecorder* active_;
  PlatformCalls saved_;
  std::size_t fail_read_ = 0;
  std::size_t missing_ = 1;
  std::size_t opens_ = 0;
  std::size_t failed_opens_ = 0;
  std::size_t reads_ = 0;
  std::size_t closes_ = 0;
};

inline FileCallRecorder* FileCallRecorder::active_ = nullptr;

inline FileCallRecorder::FileCallRecorder() : saved_(g_platform_calls) {
  active_ = this;
  g_platform_calls.open_file = Open;
  g_platform_calls.read_file = Read;
  g_platform_calls.close_file = Close;
}

inline FileCallRecorder::~FileCallRecorder() {
  g_platform_calls = saved_;
  active_ = nullptr;
}

inline void FileCallRecorder::Reset() {
  fail_read_ = 0;
  missing_ = 1;
  opens_ = failed_opens_ = reads_ = closes_ = 0;
}

inline PlatformFile* FileCallRecorder::Open(const char* windows_path) {
  PlatformFile* file = active_->saved_.open_file(windows_path);
  ++(file ? active_->opens_ : active_->failed_opens_);
  return file;
}

inline std::size_t FileCallRecorder::Read(PlatformFile* file, std::uint64_t offset, void* out,
                                          std::size_t size) {
  const std::size_t got = active_->saved_.read_file(file, offset, out, size);
  if (++active_->reads_ == active_->fail_read_ && got > 0)
    return got > active_->missing_ ? got - active_->missing_ : 0;
  return got;
}

inline void FileCallRecorder::Close(PlatformFile* file) {
  ++active_->closes_;
  active_->saved_.close_file(file);
}

}  // namespace gantrel::testing
