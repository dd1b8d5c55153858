#pragma once
// Requests that reach the store at the same moment share one commit (one sync of the disk)
// instead of paying one each, and each is answered only once that commit is done.
//
//   CommitGroup group(transaction);
//   group.Run([&] { answer = service.Handle(endpoint, body, now); });   // on many threads
//
// Leader and followers: a caller that finds no group under way leads one, taking every call
// waiting at that moment (its own first). The leader runs them in one transaction, each in a
// savepoint of its own: a call that throws has its savepoint rolled back, and only its own
// changes go; the others are released into the transaction, which is committed once. Then
// every caller of the group returns, or rethrows what its own call threw. Calls that arrive
// while a group runs wait for it to end and form the next group. When the transaction fails
// (its begin, a savepoint, the commit), every call of the group gets that failure and nothing
// of the group is kept.
//
// The commit is made durable (Sync) after the next group has been handed on, so that the next
// group's calls run while the disk syncs this one's; the callers return after the sync.
//
// The leader runs the calls of the others on its own thread, one after the other. Each caller
// is woken once: when its group has ended, or when it is to lead the next one (the first of
// those waiting), so a group's end wakes no thread in vain.

#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <semaphore>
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
    // Makes what every commit so far has written durable. Called after Commit on the leader's
    // thread, while the next group may already run on another.
    virtual void Sync() = 0;
    // Ends the transaction, keeping nothing, after any failure (no-throw).
    virtual void RollBack() noexcept = 0;
  };

  explicit CommitGroup(Transaction& transaction) : _transaction(transaction) {}

  // Returns once the calls' changes are committed; rethrows what the calls threw (nothing of
  // theirs kept), or the failure of the group's transaction.
  void Run(const std::function<void()>& calls);

  // Calls waiting for a group (beyond those of the group under way): for tests that line up
  // callers behind a leader.
  std::size_t Waiting();

 private:
  struct Call {
    const std::function<void()>* calls;
    std::exception_ptr failure;
    bool leads = false;
    std::binary_semaphore woken{0};
  };

  void Lead(Call& self);
  // True when the group's transaction was committed.
  bool RunGroup(const std::vector<Call*>& group);

  Transaction& _transaction;
  std::mutex _mutex;
  std::vector<Call*> _waiting;
  bool _leading = false;
};

}  // namespace makiru::tracker
