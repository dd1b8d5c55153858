#include "tracker/CommitGroup.h"

namespace makiru::tracker {

void CommitGroup::Run(const std::function<void()>& calls) {
  Call call{&calls, nullptr, false};
  std::unique_lock lock(_mutex);
  _waiting.push_back(&call);
  _ended.wait(lock, [&] { return call.done || !_leading; });
  if (!call.done) {
    _leading = true;
    std::vector<Call*> group;
    group.swap(_waiting);
    lock.unlock();
    RunGroup(group);
    lock.lock();
    for (Call* member : group) member->done = true;
    _leading = false;
    lock.unlock();
    _ended.notify_all();
  }
  if (call.failure) std::rethrow_exception(call.failure);
}

std::size_t CommitGroup::Waiting() {
  std::lock_guard lock(_mutex);
  return _waiting.size();
}

void CommitGroup::RunGroup(const std::vector<Call*>& group) {
  auto failAll = [&](std::exception_ptr failure) {
    _transaction.RollBack();
    for (Call* member : group) member->failure = failure;
  };
  try {
    _transaction.Begin();
  } catch (...) {
    return failAll(std::current_exception());
  }
  for (Call* member : group) {
    try {
      _transaction.Savepoint();
    } catch (...) {
      return failAll(std::current_exception());
    }
    try {
      (*member->calls)();
    } catch (...) {
      member->failure = std::current_exception();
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
    failAll(std::current_exception());
  }
}

}  // namespace makiru::tracker
