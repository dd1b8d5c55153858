#pragma once
// A readiness gate: something that becomes ready once, and actions that wait for it.
//
//   static Event<> Initialized;
//   static ReadinessGate<> Gate{Initialized};
//   Gate.DoAfterReady([] { StartTheGame(); });   // now if ready, else on the next ready raise
//   if (Gate.SetReady(true)) Initialized.Raise();
//
// An action runs at once when the gate is ready; otherwise it waits as a handler of the ready
// event and runs exactly once, in the order the actions were added, inside the first raise of
// that event that finds the gate ready. The gate owns the connections of its waiters, so a
// waiter never outlives the gate, and an action holds no receiver of the gate's making: an
// action that needs an object binds it weakly (platform/WeakBind.h). Reset closes the gate and
// drops every waiter, for a gate that is class-wide and must not carry over to the next engine.
// Main thread only.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/Event.h"

namespace makiru {

template <typename... Args>
class ReadinessGate {
 public:
  explicit ReadinessGate(Event<Args...>& ready) : _ready(ready) {}
  ReadinessGate(const ReadinessGate&) = delete;
  ReadinessGate& operator=(const ReadinessGate&) = delete;

  bool IsReady() const { return _isReady; }
  // Stores the value; true when it changed, and the owner should raise its ready event.
  bool SetReady(bool value) {
    if (value == _isReady) return false;
    _isReady = value;
    return true;
  }

  void DoAfterReady(std::function<void()> action) {
    if (_isReady) {
      action();
      return;
    }
    const std::uint64_t id = ++_lastId;
    Waiter& waiter = _waiters.emplace_back(Waiter{id, std::move(action), {}});
    waiter.connection = _ready.Add([this, id](Args...) { Release(id); });
  }

  std::size_t WaitingCount() const { return _waiters.size(); }

  void Reset() {
    _isReady = false;
    _waiters.clear();
  }

 private:
  struct Waiter {
    std::uint64_t id;
    std::function<void()> action;
    ScopedConnection connection;
  };

  // The handler's `this` is safe: the connection that calls it ends with the gate.
  void Release(std::uint64_t id) {
    if (!_isReady) return;
    for (auto it = _waiters.begin(); it != _waiters.end(); ++it) {
      if (it->id != id) continue;
      std::function<void()> action = std::move(it->action);
      _waiters.erase(it);  // ends the connection first, so the action runs once
      action();
      return;
    }
  }

  Event<Args...>& _ready;
  std::vector<Waiter> _waiters;
  std::uint64_t _lastId = 0;
  bool _isReady = false;
};

}  // namespace makiru
