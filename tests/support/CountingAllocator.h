#pragma once
// A replacement of the global allocation functions that counts every allocation of the
// program, so that a test or a benchmark can tell how many a stretch of code makes:
//
//   const long long before = CountingAllocator::Allocations();
//   engine.Step(1.0 / 30);
//   const long long made = CountingAllocator::Allocations() - before;
//
// Include this header in exactly one source file of a program: it defines the global
// operator new and delete of that program. Single-threaded counting is enough for the engine;
// the counter is atomic all the same, since libraries may allocate on threads of their own.

#include <atomic>
#include <cstdlib>
#include <new>

namespace makiru {

class CountingAllocator {
 public:
  static long long Allocations() { return _count.load(std::memory_order_relaxed); }
  static void Count() { _count.fetch_add(1, std::memory_order_relaxed); }

 private:
  static inline std::atomic<long long> _count{0};
};

namespace counting_allocator_detail {

inline void* Allocate(std::size_t size) {
  CountingAllocator::Count();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

inline void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  CountingAllocator::Count();
  const auto align = static_cast<std::size_t>(alignment);
  const std::size_t rounded = (size + align - 1) / align * align;
  if (void* p = std::aligned_alloc(align, rounded ? rounded : align)) return p;
  throw std::bad_alloc();
}

}  // namespace counting_allocator_detail
}  // namespace makiru

void* operator new(std::size_t size) {
  return makiru::counting_allocator_detail::Allocate(size);
}
void* operator new[](std::size_t size) {
  return makiru::counting_allocator_detail::Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return makiru::counting_allocator_detail::Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return makiru::counting_allocator_detail::Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return makiru::counting_allocator_detail::AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return makiru::counting_allocator_detail::AllocateAligned(size, alignment);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
