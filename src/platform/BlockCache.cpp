#include "platform/BlockCache.h"

#include <new>

#include "platform/ClassWideReset.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace makiru {
namespace {

constexpr std::size_t kClasses = BlockCache::kLargestBlock / BlockCache::kClassBytes;

// A kept block holds the link to the next one of its class.
struct KeptBlock {
  KeptBlock* next;
};

// Plain data, so that it outlives every object that may release a block at exit.
struct Classes {
  KeptBlock* first[kClasses];
  int count[kClasses];
};
constinit Classes classes{};

// The class of a size that the cache serves; kClasses for one it does not.
std::size_t ClassOf(std::size_t size) {
  if (size == 0) size = 1;
  return size > BlockCache::kLargestBlock ? kClasses : (size - 1) / BlockCache::kClassBytes;
}

const ClassWideReset reset([] { BlockCache::Clear(); });

// Under AddressSanitizer a kept block is poisoned past its link, so that touching a released
// routine frame is still reported as the use after free it is.
void Poison(KeptBlock* block, std::size_t c) {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_POISON_MEMORY_REGION(block + 1, (c + 1) * BlockCache::kClassBytes - sizeof(KeptBlock));
#else
  (void)block;
  (void)c;
#endif
}
void Unpoison(KeptBlock* block, std::size_t c) {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_UNPOISON_MEMORY_REGION(block + 1, (c + 1) * BlockCache::kClassBytes - sizeof(KeptBlock));
#else
  (void)block;
  (void)c;
#endif
}

}  // namespace

void* BlockCache::Allocate(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (c == kClasses) return ::operator new(size);
  if (KeptBlock* block = classes.first[c]) {
    classes.first[c] = block->next;
    --classes.count[c];
    Unpoison(block, c);
    return block;
  }
  return ::operator new((c + 1) * kClassBytes);
}

void BlockCache::Release(void* block, std::size_t size) noexcept {
  if (!block) return;
  const std::size_t c = ClassOf(size);
  if (c == kClasses || classes.count[c] >= kKeptPerClass) {
    ::operator delete(block);
    return;
  }
  KeptBlock* kept = ::new (block) KeptBlock{classes.first[c]};
  Poison(kept, c);
  classes.first[c] = kept;
  ++classes.count[c];
}

void BlockCache::Clear() noexcept {
  for (std::size_t c = 0; c < kClasses; ++c) {
    while (KeptBlock* block = classes.first[c]) {
      classes.first[c] = block->next;
      Unpoison(block, c);
      ::operator delete(block);
    }
    classes.count[c] = 0;
  }
}

std::size_t BlockCache::Kept() noexcept {
  std::size_t kept = 0;
  for (std::size_t c = 0; c < kClasses; ++c) kept += static_cast<std::size_t>(classes.count[c]);
  return kept;
}

}  // namespace makiru
