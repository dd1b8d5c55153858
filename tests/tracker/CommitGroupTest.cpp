#include "tracker/CommitGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "TempStore.h"

namespace makiru::tracker_test {
namespace {

using tracker::CommitGroup;
using tracker::SecretDigest;

// A transaction that writes down what the group asks of it, and fails where a test says.
class RecordedTransaction : public CommitGroup::Transaction {
 public:
  void Begin() override { Note("begin"); }
  void Savepoint() override { Note("savepoint"); }
  void ReleaseSavepoint() override { Note("release"); }
  void RollBackSavepoint() override {
    Note("rollback to");
    if (loseTransactionOnRollBack) throw std::runtime_error("the transaction was lost");
  }
  void Commit() override {
    Note("commit");
    if (failCommit) throw std::runtime_error("the disk is full");
  }
  void Sync() override {
    Note("sync");
    if (failSync) throw std::runtime_error("the disk did not sync");
  }
  void RollBack() noexcept override { Note("rollback"); }

  void Note(const std::string& step) {
    std::lock_guard lock(_mutex);
    _steps.push_back(step);
  }
  std::vector<std::string> Steps() {
    std::lock_guard lock(_mutex);
    return _steps;
  }

  bool failCommit = false;
  bool failSync = false;
  bool loseTransactionOnRollBack = false;

 private:
  std::mutex _mutex;
  std::vector<std::string> _steps;
};

// Callers queued one by one behind a leader whose call waits, so that the next group is known
// to be exactly them, in their order.
struct QueuedGroup {
  explicit QueuedGroup(RecordedTransaction& recorded) : transaction(recorded), group(recorded) {}

  // The leader's call runs (and waits) before `calls` are queued behind it; each caller's
  // outcome is "ok" or what its call threw.
  std::vector<std::string> Run(const std::vector<std::function<void()>>& calls) {
    std::promise<void> leading, release;
    std::shared_future<void> released = release.get_future().share();
    std::thread leader([&] {
      try {
        group.Run([&] {
          transaction.Note("leader");
          leading.set_value();
          released.wait();
        });
      } catch (const std::exception&) {
        // The leader's group fails only where a test makes every sync fail.
      }
    });
    leading.get_future().wait();
    std::vector<std::string> outcomes(calls.size());
    std::vector<std::thread> callers;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      callers.emplace_back([&, i] {
        try {
          group.Run(calls[i]);
          outcomes[i] = "ok";
        } catch (const std::exception& error) {
          outcomes[i] = error.what();
        }
      });
      while (group.Waiting() < i + 1) std::this_thread::yield();
    }
    release.set_value();
    leader.join();
    for (auto& caller : callers) caller.join();
    return outcomes;
  }

  RecordedTransaction& transaction;
  CommitGroup group;
};

TEST(CommitGroupTest, CallsWaitingBehindAGroupShareOneCommitAndAFailingOneUndoesOnlyItself) {
  RecordedTransaction transaction;
  QueuedGroup queued(transaction);
  std::vector<std::string> outcomes = queued.Run({
      [&] { transaction.Note("b"); },
      [&] {
        transaction.Note("c");
        throw std::runtime_error("c failed");
      },
      [&] { transaction.Note("d"); },
  });
  EXPECT_EQ(outcomes, (std::vector<std::string>{"ok", "c failed", "ok"}));
  // The syncs come after the commits, while the next group is on its way: they may come
  // between the next group's steps, and one may make both groups durable. The callers were
  // told after the last.
  std::vector<std::string> steps = transaction.Steps();
  auto syncs = std::count(steps.begin(), steps.end(), "sync");
  EXPECT_TRUE(syncs == 1 || syncs == 2) << syncs;
  EXPECT_LT(std::find(steps.begin(), steps.end(), "commit"),
            std::find(steps.begin(), steps.end(), "sync"));
  EXPECT_EQ(steps.back(), "sync");
  steps.erase(std::remove(steps.begin(), steps.end(), "sync"), steps.end());
  const std::vector<std::string> expected = {
      "begin",       "savepoint", "leader", "release", "commit",          // the leader
      "begin",       "savepoint", "b",      "release", "savepoint", "c",  // the three
      "rollback to", "savepoint", "d",      "release", "commit"};
  EXPECT_EQ(steps, expected);
}

// A commit that fails, a transaction lost under a savepoint, or a sync that fails, fails every
// call of the group: none may be told that its report was kept.
TEST(CommitGroupTest, AFailedTransactionOrSyncFailsEveryCallOfItsGroup) {
  struct Case {
    bool failCommit;
    bool loseTransaction;
    bool failSync;
    std::string failure;
    std::string lastStep;  // of the queued group, the syncs left out (they may come later)
  };
  const std::vector<Case> cases = {
      {true, false, false, "the disk is full", "rollback"},
      {false, true, false, "the transaction was lost", "rollback"},
      {false, false, true, "the disk did not sync", "commit"},
  };
  for (const Case& c : cases) {
    RecordedTransaction transaction;
    QueuedGroup queued(transaction);
    transaction.loseTransactionOnRollBack = c.loseTransaction;
    transaction.failSync = c.failSync;
    std::vector<std::string> outcomes = queued.Run({
        [&] {
          // The leader's group has committed by now: only the queued group fails.
          transaction.failCommit = c.failCommit;
          transaction.Note("b");
        },
        [&] { throw std::runtime_error("c failed"); },
    });
    EXPECT_EQ(outcomes, (std::vector<std::string>{c.failure, c.failure}));
    std::vector<std::string> steps = transaction.Steps();
    auto syncs = std::count(steps.begin(), steps.end(), "sync");
    // The leader's group is synced, maybe with the queued one where it committed.
    EXPECT_TRUE(c.failSync ? syncs == 1 || syncs == 2 : syncs == 1) << syncs;
    steps.erase(std::remove(steps.begin(), steps.end(), "sync"), steps.end());
    EXPECT_EQ(steps.back(), c.lastStep);
  }
}

// A call submitted behind a group under way returns at once, holding no thread, and is run by
// the leader; its outcome comes after its group's sync.
TEST(CommitGroupTest, ASubmittedCallWaitsForItsGroupWithoutItsThread) {
  RecordedTransaction transaction;
  CommitGroup group(transaction);
  std::promise<void> leading, release;
  std::shared_future<void> released = release.get_future().share();
  std::thread leader([&] {
    group.Run([&] {
      leading.set_value();
      released.wait();
    });
  });
  leading.get_future().wait();
  std::promise<std::string> told;
  group.Submit([&] { transaction.Note("queued"); },
               [&](std::exception_ptr failure) {
                 transaction.Note("told");
                 told.set_value(failure ? "failed" : "ok");
               });
  EXPECT_EQ(group.Waiting(), 1u);
  release.set_value();
  EXPECT_EQ(told.get_future().get(), "ok");
  leader.join();
  std::vector<std::string> steps = transaction.Steps();
  auto queued = std::find(steps.begin(), steps.end(), "queued");
  auto toldAt = std::find(steps.begin(), steps.end(), "told");
  ASSERT_NE(queued, steps.end());
  EXPECT_NE(std::find(queued, toldAt, "commit"), toldAt);
  EXPECT_NE(std::find(std::find(queued, toldAt, "commit"), toldAt, "sync"), toldAt);
}

using SharedCommitTest = TempStoreTest;

// On the SQLite store: a request that throws keeps none of its changes, nested store
// transactions included, and the requests before and after it keep theirs.
TEST_F(SharedCommitTest, AFailingRequestKeepsNothingAndTheOthersKeepTheirs) {
  store->InSharedCommit([&] { store->AddGame(1, SecretDigest::Make("a")); });
  EXPECT_THROW(store->InSharedCommit([&] {
    store->AddGame(2, SecretDigest::Make("b"));
    store->AddGame(1, SecretDigest::Make("again"));  // throws: game 1 exists
  }),
               tracker::StoreError);
  store->InSharedCommit([&] { store->AddGame(3, SecretDigest::Make("c")); });
  EXPECT_TRUE(store->FindGame(1).has_value());
  EXPECT_FALSE(store->FindGame(2).has_value());
  EXPECT_TRUE(store->FindGame(3).has_value());
  store.reset();
  tracker::SqliteStore reopened(path);
  EXPECT_TRUE(reopened.FindGame(3).has_value());
}

}  // namespace
}  // namespace makiru::tracker_test
