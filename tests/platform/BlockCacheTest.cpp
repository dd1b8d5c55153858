/*
 * Checks which requests the block cache serves from released blocks and which go to the heap. The
 * proof is the difference between two readings of the allocation counter, taken close around the
 * call under test. The cache is shared by the whole program, so the fixture empties it before and
 * after each test. Later tests reach it indirectly, through shared objects and through coroutine
 * frames.
 */
#include "platform/BlockCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/AllocationCounter.h"
#include "platform/Engine.h"
#include "platform/Routine.h"
#include "platform/RoutineScheduler.h"

namespace makiru {
namespace {

class BlockCacheTest : public ::testing::Test {
 protected:
  BlockCacheTest() { BlockCache::Clear(); }
  ~BlockCacheTest() override { BlockCache::Clear(); }
};

TEST_F(BlockCacheTest, AReleasedBlockServesTheNextRequestOfItsClassOnly) {
  struct Case {
    std::size_t released;
    std::size_t requested;
    bool reused;
  };
  // A released block of 100 bytes serves requests of 65 and 128, but neither 64 nor 129. At 4096
  // even a request of equal size goes to the heap again.
  const Case cases[] = {
      {100, 100, true},  {100, 65, true}, {100, 128, true},   {100, 64, false},
      {100, 129, false}, {1, 64, true},   {2048, 2000, true}, {4096, 4096, false},
  };
  for (const Case& c : cases) {
    void* block = BlockCache::Allocate(c.released);
    BlockCache::Release(block, c.released);
    const long long before = test::AllocationCount();
    void* next = BlockCache::Allocate(c.requested);
    // Read before the checks, whose messages may allocate themselves.
    const long long made = test::AllocationCount() - before;
    // A block from the heap may happen to have the same address, so only the count tells.
    EXPECT_EQ(made, c.reused ? 0 : 1) << c.released << " then " << c.requested;
    if (c.reused) {
      EXPECT_EQ(next, block) << c.released << " then " << c.requested;
    }
    BlockCache::Release(next, c.requested);
    // Without this, a block kept from one case could serve the next one.
    BlockCache::Clear();
  }
}

TEST_F(BlockCacheTest, EachClassKeepsAtMostItsLimitAndClearFreesThemAll) {
  std::vector<void*> blocks;
  for (int i = 0; i < BlockCache::kKeptPerClass + 10; ++i)
    blocks.push_back(BlockCache::Allocate(200));
  // All blocks are out at once, so the ten beyond the limit find their class full when they come
  // back.
  for (void* block : blocks) BlockCache::Release(block, 200);
  EXPECT_EQ(BlockCache::Kept(), static_cast<std::size_t>(BlockCache::kKeptPerClass));
  BlockCache::Clear();
  EXPECT_EQ(BlockCache::Kept(), 0u);
}

TEST_F(BlockCacheTest, SharedObjectsMadeWithItsAllocatorReuseTheirBlocks) {
  struct Entry {
    double values[6];
  };
  // The temporary shared pointer dies with this statement and ends the Entry, but object and
  // control block are one allocation, which the weak pointer still holds.
  std::weak_ptr<Entry> watcher = std::allocate_shared<Entry>(BlockAllocator<Entry>());
  EXPECT_EQ(BlockCache::Kept(), 0u) << "the block stays while a weak pointer holds it";
  watcher.reset();
  EXPECT_EQ(BlockCache::Kept(), 1u);
  const long long before = test::AllocationCount();
  const auto again = std::allocate_shared<Entry>(BlockAllocator<Entry>());
  EXPECT_EQ(test::AllocationCount() - before, 0);
}

#if defined(__SANITIZE_ADDRESS__)
TEST_F(BlockCacheTest, TouchingAKeptBlockIsReportedUnderAddressSanitizer) {
  EXPECT_DEATH(
      {
        auto* block = static_cast<volatile char*>(BlockCache::Allocate(100));
        BlockCache::Release(const_cast<char*>(block), 100);
        block[40] = 1;
      },
      "use-after-poison");
}
#endif

Routine WaitAFrame(int& steps) {
  ++steps;
  co_yield Wait::NextFrame();
  ++steps;
}

// A routine started after another one ended runs in that one's frame and scheduler entry.
TEST_F(BlockCacheTest, ARoutineStartedAfterAnotherEndedAllocatesNothing) {
  Engine engine;
  int steps = 0;
  engine.Routines().Start(WaitAFrame(steps));
  engine.Step(1.0 / 30);
  engine.Step(1.0 / 30);
  ASSERT_EQ(steps, 2);
  const long long before = test::AllocationCount();
  engine.Routines().Start(WaitAFrame(steps));
  EXPECT_EQ(test::AllocationCount() - before, 0);
  engine.Step(1.0 / 30);
  engine.Step(1.0 / 30);
  EXPECT_EQ(steps, 4);
  EXPECT_EQ(engine.Routines().Count(), 0u);
}

}  // namespace
}  // namespace makiru
