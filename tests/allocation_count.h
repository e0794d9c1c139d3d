#pragma once
// A counting operator new for the tests that check a steady frame allocates
// nothing. Every test file that includes this header gets the same weak
// definitions and the linker keeps one, so any subset of the test files
// builds. Left out under the sanitizers, which bring their own allocator.
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TURF_COUNT_ALLOCATIONS 0
#else
#define TURF_COUNT_ALLOCATIONS 1
#endif

namespace turf_test {
// Per thread, so a worker thread cannot spoil a figure.
inline thread_local bool countAllocations = false;
inline thread_local long allocations = 0;

// Counts this thread's allocations while it lives.
class AllocationCount {
 public:
  AllocationCount() {
    allocations = 0;
    countAllocations = true;
  }
  ~AllocationCount() { countAllocations = false; }
  long value() const {
    // clang takes an allocation for free of side effects and would hand back
    // the 0 stored above; the barrier makes it read the count again.
    asm volatile("" ::: "memory");
    return allocations;
  }
};

// Out of line, so the compiler cannot pair a new it knows with a free it sees.
[[gnu::noinline]] inline void ReleaseCounted(void* p) noexcept { std::free(p); }
[[gnu::noinline]] inline void* AllocateCounted(std::size_t size) noexcept {
  if (countAllocations) ++allocations;
  return std::malloc(size ? size : 1);
}
}  // namespace turf_test

#if TURF_COUNT_ALLOCATIONS
[[gnu::weak]] void* operator new(std::size_t size) {
  if (void* p = turf_test::AllocateCounted(size)) return p;
  throw std::bad_alloc();
}
[[gnu::weak]] void* operator new[](std::size_t size) {
  if (void* p = turf_test::AllocateCounted(size)) return p;
  throw std::bad_alloc();
}
[[gnu::weak]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return turf_test::AllocateCounted(size);
}
[[gnu::weak]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return turf_test::AllocateCounted(size);
}
[[gnu::weak]] void operator delete(void* p) noexcept { turf_test::ReleaseCounted(p); }
[[gnu::weak]] void operator delete[](void* p) noexcept { turf_test::ReleaseCounted(p); }
[[gnu::weak]] void operator delete(void* p, std::size_t) noexcept { turf_test::ReleaseCounted(p); }
[[gnu::weak]] void operator delete[](void* p, std::size_t) noexcept { turf_test::ReleaseCounted(p); }
[[gnu::weak]] void operator delete(void* p, const std::nothrow_t&) noexcept {
  turf_test::ReleaseCounted(p);
}
[[gnu::weak]] void operator delete[](void* p, const std::nothrow_t&) noexcept {
  turf_test::ReleaseCounted(p);
}
#endif
