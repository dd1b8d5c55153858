/*
 * Checks a queue that reuses its storage in a ring, both for the order of its elements and for
 * what it costs. One test runs it beside a std::deque and compares them step by step. Others use
 * shared_ptr counts to see when an element is released, and an allocation counter to see when
 * storage grows.
 */
#include "platform/RingQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <random>
#include <vector>

#include "platform/AllocationCounter.h"

namespace makiru {
namespace {

std::vector<int> Contents(const RingQueue<int>& queue) {
  return std::vector<int>(queue.begin(), queue.end());
}

// Pushes and pops in a random mix, across wrap-arounds and growth, and compares every step
// with a std::deque doing the same.
TEST(RingQueue, KeepsFirstInFirstOutOrderAcrossWrapsAndGrowth) {
  // The fixed seed makes each run take the same steps, so a failing step number can be reproduced.
  std::mt19937 random(15);
  RingQueue<int> queue;
  std::deque<int> model;
  int next = 0;
  for (int step = 0; step < 2000; ++step) {
    // Pushes win slightly more often, so the queue grows through several sizes.
    if (model.empty() || random() % 100 < 55) {
      queue.push_back(next);
      model.push_back(next);
      ++next;
    } else {
      ASSERT_EQ(queue.front(), model.front()) << "step " << step;
      queue.pop_front();
      model.pop_front();
    }
    ASSERT_EQ(queue.size(), model.size()) << "step " << step;
    if (!model.empty()) {
      ASSERT_EQ(queue.back(), model.back()) << "step " << step;
    }
  }
  EXPECT_EQ(Contents(queue), std::vector<int>(model.begin(), model.end()));
  EXPECT_GT(model.size(), 100u) << "the run grew the queue several times";
  EXPECT_NE(std::find(queue.begin(), queue.end(), model[50]), queue.end());
}

TEST(RingQueue, APoppedOrClearedElementLetsGoOfWhatItHeld) {
  const auto held = std::make_shared<int>(1);
  RingQueue<std::shared_ptr<int>> queue;
  queue.push_back(held);
  queue.push_back(held);
  // The local pointer and the two queued copies make 3. Popping must drop its copy at once, not
  // when the slot is next overwritten.
  EXPECT_EQ(held.use_count(), 3);
  queue.pop_front();
  EXPECT_EQ(held.use_count(), 2);
  queue.clear();
  EXPECT_EQ(held.use_count(), 1);
  EXPECT_TRUE(queue.empty());
}

TEST(RingQueue, PushingAndPoppingInTurnAllocatesNothingOnceGrown) {
  RingQueue<int> queue;
  // Growing to 20 first leaves room for the 16 elements that the loop below holds at its peak.
  for (int i = 0; i < 20; ++i) queue.push_back(i);
  for (int i = 0; i < 20; ++i) queue.pop_front();
  const long long before = test::AllocationCount();
  for (int i = 0; i < 1000; ++i) {
    queue.push_back(i);
    if (queue.size() > 15) queue.pop_front();
  }
  EXPECT_EQ(test::AllocationCount() - before, 0);
  // Once the size reaches 16 a push is followed by a pop, leaving 15. After the last push those
  // are 985 to 999.
  EXPECT_EQ(queue.front(), 1000 - 15);
  EXPECT_EQ(queue.back(), 999);
}

TEST(RingQueue, AQueueMadeWithRoomTakesThatManyWithoutAllocating) {
  RingQueue<int> queue(10);
  const long long before = test::AllocationCount();
  for (int i = 0; i < 10; ++i) queue.push_back(i);
  EXPECT_EQ(test::AllocationCount() - before, 0);
  queue.push_back(10);
  EXPECT_GT(test::AllocationCount() - before, 0) << "the eleventh grows the storage";
  EXPECT_EQ(Contents(queue), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

}  // namespace
}  // namespace makiru
