// Counts the heap allocations a test program makes: every operator new and, in the
// program's own code and the libraries linked into it statically, every call of the
// malloc family. A program gets the counter by linking gantrel_allocation_counter.
#pragma once

#include <cstddef>

namespace gantrel::testing {

// Allocations made since the program started.
std::size_t AllocationCount();

// The allocations made while it lives.
class AllocationWatch {
 public:
  AllocationWatch() : start_(AllocationCount()) {}
  std::size_t allocations() const { return AllocationCount() - start_; }

 private:
  std::size_t start_;
};

}  // namespace gantrel::testing
