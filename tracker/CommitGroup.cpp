#include "tracker/CommitGroup.h"

namespace makiru::tracker {

void CommitGroup::Run(const std::function<void()>& calls) {
  Call call{&calls, nullptr};
  {
    std::lock_guard lock(_mutex);
    if (_leading) {
      _waiting.push_back(&call);
    } else {
      _leading = call.leads = true;
    }
  }
  // Set before the wake: by the leader for a member, under the lock for the next leader.
  if (!call.leads) call.woken.acquire();
  if (call.leads) Lead(call);
  if (call.failure) std::rethrow_exception(call.failure);
}

void CommitGroup::Lead(Call& self) {
  std::vector<Call*> group{&self};
  {
    std::lock_guard lock(_mutex);
    group.insert(group.end(), _waiting.begin(), _waiting.end());
    _waiting.clear();
  }
  bool committed = RunGroup(group);
  Call* next = nullptr;
  {
    std::lock_guard lock(_mutex);
    if (_waiting.empty()) {
      _leading = false;
    } else {
      next = _waiting.front();
      _waiting.erase(_waiting.begin());
      next->leads = true;
    }
  }
  if (next != nullptr) next->woken.release();
  if (committed) {
    try {
      _transaction.Sync();
    } catch (...) {
      for (Call* member : group) member->failure = std::current_exception();
    }
  }
  // A member woken returns and its Call is gone: nothing of it is touched after its wake.
  for (std::size_t i = 1; i < group.size(); ++i) group[i]->woken.release();
}

std::size_t CommitGroup::Waiting() {
  std::lock_guard lock(_mutex);
  return _waiting.size();
}

bool CommitGroup::RunGroup(const std::vector<Call*>& group) {
  auto failAll = [&](std::exception_ptr failure) {
    _transaction.RollBack();
    for (Call* member : group) member->failure = failure;
    return false;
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
    return failAll(std::current_exception());
  }
  return true;
}

}  // namespace makiru::tracker
