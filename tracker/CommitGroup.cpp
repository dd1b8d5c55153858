/*
 * Calls pass through two stages, each with its own lock: _mutex guards who leads and which calls
 * wait, _endedMutex guards the queue of groups already run. A submitting thread that finds no
 * leader runs groups through the transaction, and HandOn passes each with its outcome to the
 * syncing thread, which calls done. Neither lock is held while a call, a transaction method or
 * done runs.
 */
#include "tracker/CommitGroup.h"

#include <algorithm>
#include <semaphore>

namespace makiru::tracker {

CommitGroup::~CommitGroup() {
  {
    std::lock_guard lock(_endedMutex);
    _stopping = true;
  }
  _endedChanged.notify_one();
  // The thread returns only once _ended is empty, so groups handed on before the stop are still
  // synced and answered. It is not joinable if no group was ever handed on.
  if (_syncing.joinable()) _syncing.join();
}

void CommitGroup::Submit(std::function<void()> calls, Done done) {
  Call call{std::move(calls), std::move(done), nullptr};
  std::vector<Call> group;
  {
    std::lock_guard lock(_mutex);
    if (_leading) {
      _waiting.push_back(std::move(call));
      return;
    }
    // Nothing waits while no group is under way: the last leader took it all.
    _leading = true;
  }
  group.push_back(std::move(call));
  for (;;) {
    bool committed = RunGroup(group);
    HandOn(std::move(group), committed);
    // A moved-from vector has no promised content; clearing it makes sure the swap below leaves
    // _waiting empty.
    group.clear();
    // Testing _waiting and clearing _leading under one lock leaves no gap: a call is either queued
    // before the test and run next, or finds _leading false and leads itself.
    std::lock_guard lock(_mutex);
    if (_waiting.empty()) {
      _leading = false;
      return;
    }
    group.swap(_waiting);
  }
}

bool CommitGroup::Join(std::function<void()>& calls, Done& done) {
  std::lock_guard lock(_mutex);
  // Tested before anything is moved, so on false the caller still holds both functions whole.
  if (!_leading) return false;
  _waiting.push_back({std::move(calls), std::move(done), nullptr});
  return true;
}

// Must not be called from inside a submitted call or a done: the leader or the syncing thread
// would then block on work that only it can finish.
void CommitGroup::Run(const std::function<void()>& calls) {
  std::binary_semaphore finished{0};
  std::exception_ptr failure;
  Submit([&calls] { calls(); },
         [&](std::exception_ptr outcome) {
           failure = std::move(outcome);
           finished.release();
         });
  finished.acquire();
  if (failure) std::rethrow_exception(failure);
}

std::size_t CommitGroup::Waiting() {
  std::lock_guard lock(_mutex);
  return _waiting.size();
}

void CommitGroup::HandOn(std::vector<Call> group, bool committed) {
  {
    std::lock_guard lock(_endedMutex);
    if (!_syncing.joinable()) _syncing = std::thread([this] { SyncGroups(); });
    _ended.push_back({std::move(group), committed});
  }
  _endedChanged.notify_one();
}

void CommitGroup::SyncGroups() {
  std::unique_lock lock(_endedMutex);
  for (;;) {
    _endedChanged.wait(lock, [this] { return _stopping || !_ended.empty(); });
    if (_ended.empty()) return;
    // One sync makes every group committed before it durable.
    std::deque<Ended> ended;
    // Takes the whole queue at once: if groups 4 and 5 end while 1 to 3 are being synced, the next
    // round covers both with one sync.
    ended.swap(_ended);
    lock.unlock();
    bool committed =
        std::any_of(ended.begin(), ended.end(), [](const Ended& group) { return group.committed; });
    std::exception_ptr syncFailure;
    if (committed) {
      try {
        _transaction.Sync();
      } catch (...) {
        syncFailure = std::current_exception();
      }
    }
    // A call told its outcome may be gone at once (Run returns): nothing of it is used after.
    for (Ended& group : ended) {
      for (Call& member : group.group) {
        // A failed sync outranks a call's own exception in a committed group; a call of a
        // rolled-back group keeps the failure RunGroup gave it.
        member.done(group.committed && syncFailure ? syncFailure : std::move(member.failure));
      }
    }
    lock.lock();
  }
}

bool CommitGroup::RunGroup(std::vector<Call>& group) {
  auto failAll = [&](std::exception_ptr failure) {
    _transaction.RollBack();
    // Overwrites earlier outcomes: if call 1 succeeded, call 2 threw and the commit then fails,
    // both report the commit's failure. RollBack above also runs after a failed Begin, so it must
    // cope with no open transaction.
    for (Call& member : group) member.failure = failure;
    return false;
  };
  try {
    _transaction.Begin();
  } catch (...) {
    return failAll(std::current_exception());
  }
  for (Call& member : group) {
    try {
      _transaction.Savepoint();
    } catch (...) {
      return failAll(std::current_exception());
    }
    try {
      member.calls();
    } catch (...) {
      member.failure = std::current_exception();
      try {
        _transaction.RollBackSavepoint();
      } catch (...) {
        return failAll(std::current_exception());
      }
      continue;
    }
    try {
      _transaction.ReleaseSavepoint();
    } catch (...) {
      return failAll(std::current_exception());
    }
  }
  try {
    _transaction.Commit();
  } catch (...) {
    return failAll(std::current_exception());
  }
  return true;
}

}  // namespace makiru::tracker
