#pragma once
// A cache of small heap blocks for objects that are made and let go of all the time, so that a
// steady stream of them stops allocating once the cache holds as many as are alive at once:
// the frames of routines (a routine per money change, per drag, per delayed action) and the
// scheduler's entries for them.
//
//   void* frame = BlockCache::Allocate(size);   // a kept block of the size's class, or new
//   BlockCache::Release(frame, size);           // kept for the next Allocate of that class
//
//   auto entry = std::allocate_shared<Entry>(BlockAllocator<Entry>());
//
// Sizes are rounded up to classes of 64 bytes; blocks beyond the largest class, and blocks
// released while their class already keeps its most, go straight back to the heap. Blocks are
// aligned as operator new aligns. The kept blocks are freed when an engine ends (a class-wide
// reset), so an engine never hands its cache to the next. Under AddressSanitizer kept blocks
// are poisoned, so a use after release is still reported. Main thread only, like the routines
// that use it.

#include <cstddef>

namespace makiru {

class BlockCache {
 public:
  BlockCache() = delete;

  static constexpr std::size_t kClassBytes = 64;
  static constexpr std::size_t kLargestBlock = 2048;
  static constexpr int kKeptPerClass = 64;

  static void* Allocate(std::size_t size);
  static void Release(void* block, std::size_t size) noexcept;
  // Frees every kept block.
  static void Clear() noexcept;
  // How many blocks are kept, for tests.
  static std::size_t Kept() noexcept;
};

// A standard allocator over the cache, for std::allocate_shared and the like.
template <typename T>
class BlockAllocator {
 public:
  using value_type = T;

  BlockAllocator() = default;
  template <typename U>
  BlockAllocator(const BlockAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) { return static_cast<T*>(BlockCache::Allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { BlockCache::Release(p, n * sizeof(T)); }

  template <typename U>
  bool operator==(const BlockAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace makiru
