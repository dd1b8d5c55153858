#pragma once
// Requests that reach the store at the same moment share one commit (one sync of the disk)
// instead of paying one each, and each is answered only once that commit is done.
//
//   CommitGroup group(transaction);
//   group.Submit([&] { answer = service.Handle(endpoint, body, now); },      // on many threads
//                [&](std::exception_ptr failure) { ... the answer may go ... });
//   group.Run([&] { answer = service.Handle(endpoint, body, now); });      // waits for it
//
// A caller that finds no group under way leads: it takes every call waiting at that moment
// (its own first) and runs them in one transaction, each in a savepoint of its own: a call
// that throws has its savepoint rolled back, and only its own changes go; the others are
// released into the transaction, which is committed once. Calls submitted while a group runs
// wait, holding no thread, and form the next group, which the same leader runs next; it stops
// leading once no call waits. When the transaction fails (its begin, a savepoint, the commit),
// every call of the group gets that failure and nothing of the group is kept.
//
// A group run is handed to the syncing thread, which makes every group committed since its
// last sync durable with one sync (Sync) while the leader already runs the next groups, and
// then tells each call of them its outcome (`done`: nullptr, or what its own call threw, or
// the failure of its group's transaction or of the sync), in the order the groups ran. So a
// call's thread never waits for others' calls or for the disk, the syncs come no oftener than
// the disk can make them, and a group's end wakes one thread, not one for each of its calls.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace makiru::tracker {

class CommitGroup {
 public:
  // The store's side: one transaction at a time, opened, savepointed and ended by the leader's
  // thread. Failures throw.
  class Transaction {
   public:
    virtual ~Transaction() = default;
    virtual void Begin() = 0;
    virtual void Savepoint() = 0;
    virtual void ReleaseSavepoint() = 0;
    // Undoes what was done since the savepoint; throws when the transaction itself was lost.
    virtual void RollBackSavepoint() = 0;
    // Ends the transaction, its changes kept; they need not be on disk yet.
    virtual void Commit() = 0;
    // Makes what every commit so far has written durable. Called after Commit on the syncing
    // thread, while the next group may already run on the leader's.
    virtual void Sync() = 0;
    // Ends the transaction, keeping nothing, after any failure (no-throw).
    virtual void RollBack() noexcept = 0;
  };

  // Told a call's outcome once its group is durable or has failed; must not throw, and may run
  // on any thread, the caller's included before Submit returns.
  using Done = std::function<void(std::exception_ptr failure)>;

  explicit CommitGroup(Transaction& transaction) : _transaction(transaction) {}
  // Waits until every call submitted has been told its outcome.
  ~CommitGroup();
  CommitGroup(const CommitGroup&) = delete;
  CommitGroup& operator=(const CommitGroup&) = delete;

  // Returns at once when a group is under way; else runs groups until no call waits.
  void Submit(std::function<void()> calls, Done done);

  // Queues the calls for the next group and returns true when a group is under way; else
  // returns false and takes nothing (the caller may Submit them where it can lead). Never
  // waits beyond a short lock.
  bool Join(std::function<void()>& calls, Done& done);

  // Returns once the calls' changes are durable; rethrows what the calls threw (nothing of
  // theirs kept), or the failure of the group's transaction or of its sync.
  void Run(const std::function<void()>& calls);

  // Calls waiting for a group (beyond those of the group under way): for tests that line up
  // callers behind a leader.
  std::size_t Waiting();

 private:
  struct Call {
    std::function<void()> calls;
    Done done;
    std::exception_ptr failure;
  };
  struct Ended {
    std::vector<Call> group;
    bool committed;
  };

  // True when the group's transaction was committed.
  bool RunGroup(std::vector<Call>& group);
  void HandOn(std::vector<Call> group, bool committed);
  void SyncGroups();

  Transaction& _transaction;
  std::mutex _mutex;
  std::vector<Call> _waiting;
  bool _leading = false;
  // Groups run, for the syncing thread (started with the first), in their order.
  std::mutex _endedMutex;
  std::condition_variable _endedChanged;
  std::deque<Ended> _ended;
  bool _stopping = false;
  std::thread _syncing;
};

}  // namespace makiru::tracker
