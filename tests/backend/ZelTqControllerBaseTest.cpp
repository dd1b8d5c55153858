/*
 * Checks the readiness gate that holds back work until the client is ready. Callbacks given to
 * DoAfterInitialized wait on the Initialized event while the gate is closed and run immediately
 * once it is open. SetIsInitialized(true) opens it and runs the waiters before it returns.
 */
#include "backend/ZelTqControllerBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace makiru {
namespace {

// The gate is class-wide and never closes again; ctest runs each case in its own process,
// so every case here starts with the gate closed.
TEST(ReadinessGate, WaitersRunOnceEachInOrderInsideTheOpeningCall) {
  ASSERT_FALSE(ZelTqControllerBase::IsInitialized());
  std::vector<std::string> ran;
  ZelTqControllerBase::DoAfterInitialized([&] { ran.push_back("first"); });
  ZelTqControllerBase::DoAfterInitialized([&] { ran.push_back("second"); });
  EXPECT_TRUE(ran.empty());

  ZelTqControllerBase::SetIsInitialized(true);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(ZelTqControllerBase::Initialized.Count(), 0u) << "waiters remove themselves";

  ZelTqControllerBase::DoAfterInitialized([&] { ran.push_back("late"); });
  EXPECT_EQ(ran.back(), "late") << "a waiter added after opening runs at once";

  int raised = 0;
  // This subscribes to the event directly, bypassing the waiter logic, so a repeated raise would
  // show up here even with no waiters left.
  const ScopedConnection subscription1 = ZelTqControllerBase::Initialized.Add([&] { ++raised; });
  ZelTqControllerBase::SetIsInitialized(true);
  EXPECT_EQ(raised, 0) << "setting the same value raises nothing";
  EXPECT_EQ(ran.size(), 3u);
}

TEST(ReadinessGate, AWaiterQueuedByAnotherWaiterRunsAtOnce) {
  std::vector<std::string> ran;
  ZelTqControllerBase::DoAfterInitialized([&] {
    ran.push_back("outer");
    // This registration happens while the event is being raised. The gate must already read as
    // open by then, or the inner waiter would be queued on the event under way.
    ZelTqControllerBase::DoAfterInitialized([&] { ran.push_back("inner"); });
  });
  ZelTqControllerBase::SetIsInitialized(true);
  EXPECT_EQ(ran, (std::vector<std::string>{"outer", "inner"}));
}

}  // namespace
}  // namespace makiru
