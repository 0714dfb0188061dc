// Counts the heap allocations a test program makes: every operator new and, in the
// program's own code and the libraries linked into it statically, every call of the
// malloc family. A program gets the counter by linking gantrel_allocation_counter.
#pragma once

#include <cstddef>

namespace gantrel::testing {

// Allocations made since the program started.
std::size_t AllocationCount();
// The bytes they asked for.
std::size_t AllocatedBytes();

// The allocations made while it lives.
class AllocationWatch {
 public:
  AllocationWatch() : start_(AllocationCount()), start_bytes_(AllocatedBytes()) {}
  std::size_t allocations() const { return AllocationCount() - start_; }
  std::size_t bytes() const { return AllocatedBytes() - start_bytes_; }

 private:
  std::size_t start_;
  std::size_t start_bytes_;
};

}  // namespace gantrel::testing
