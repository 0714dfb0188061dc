// The allocation counter: operator new replaced for the whole program, and malloc,
// calloc, realloc, aligned_alloc and posix_memalign wrapped by the linker
// (--wrap=NAME sends the program's calls to __wrap_NAME, which reaches the real one as
// __real_NAME).
#include "tests/support/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Keeps two running totals, requests and bytes asked for, that the replaced operators and the
// wrapped C functions all add to through one helper. Each entry point counts first and then calls
// the real allocator under its __real_ name, so a request is counted once and a failed one is
// counted too. Freeing subtracts nothing, so a caller measures a stretch of code by the difference
// between two readings. Both totals are constant-initialised, so allocations made by static
// constructors are counted as well.
std::atomic<std::size_t> g_allocations{0};
std::atomic<std::size_t> g_allocated_bytes{0};

// Relaxed order is enough for totals that guard no other data. The two additions are separate, so
// a reader on another thread may see the first without the second.
void Count(std::size_t bytes) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  g_allocated_bytes.fetch_add(bytes, std::memory_order_relaxed);
}

}  // namespace

extern "C" {
// Declared with C linkage because the linker matches these by their plain, unmangled names.
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* pointer, std::size_t size);
void* __real_aligned_alloc(std::size_t alignment, std::size_t size);
int __real_posix_memalign(void** out, std::size_t alignment, std::size_t size);

void* __wrap_malloc(std::size_t size) {
  Count(size);
  return __real_malloc(size);
}
void* __wrap_calloc(std::size_t count, std::size_t size) {
  Count(count * size);
  return __real_calloc(count, size);
}
// A resize counts as a new allocation of the whole new size, not of the growth: malloc(100)
// followed by realloc to 150 adds two allocations and 250 bytes.
void* __wrap_realloc(void* pointer, std::size_t size) {
  Count(size);
  return __real_realloc(pointer, size);
}
void* __wrap_aligned_alloc(std::size_t alignment, std::size_t size) {
  Count(size);
  return __real_aligned_alloc(alignment, size);
}
// Failure comes back as the return value, which is handed on unchanged.
int __wrap_posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  Count(size);
  return __real_posix_memalign(out, alignment, size);
}
}

namespace {

// Calls the real malloc directly, since plain malloc would go through the wrapper and count the
// request twice. A size of 0 is counted as 0 bytes but asks for 1, because malloc(0) may return
// null and operator new must not.
void* Allocate(std::size_t size) {
  Count(size);
  void* pointer = __real_malloc(size == 0 ? 1 : size);
  if (!pointer) throw std::bad_alloc();
  return pointer;
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  Count(size);
  void* pointer = nullptr;
  const std::size_t align = static_cast<std::size_t>(alignment);
  // posix_memalign refuses an alignment smaller than a pointer, so with 8-byte pointers an
  // alignment of 4 is raised to 8.
  if (__real_posix_memalign(&pointer, align < sizeof(void*) ? sizeof(void*) : align, size == 0 ? 1 : size) !=
      0)
    throw std::bad_alloc();
  return pointer;
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// Does not go through Allocate, whose exception would end the program on leaving a noexcept
// function; null reports the failure instead.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  Count(size);
  return __real_malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  Count(size);
  return __real_malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment);
}
// Every form of delete can use free, because both malloc and posix_memalign give blocks that free
// accepts. The size and alignment arguments are not needed.
void operator delete(void* pointer) noexcept { std::free(pointer); }
void operator delete[](void* pointer) noexcept { std::free(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { std::free(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { std::free(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { std::free(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { std::free(pointer); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept { std::free(pointer); }
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept { std::free(pointer); }

namespace gantrel::testing {

std::size_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
std::size_t AllocatedBytes() { return g_allocated_bytes.load(std::memory_order_relaxed); }

}  // namespace gantrel::testing
