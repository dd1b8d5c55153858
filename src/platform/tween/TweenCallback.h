#pragma once
// One callback slot of a tween (start, update, step complete, complete, kill).
//
// A callback may replace itself while it runs (an update callback that sets a new update
// callback on its own tween); the running function object must then stay intact until it
// returns, so the replacement waits in `_pending` and takes over afterwards.

#include <functional>
#include <utility>

namespace makiru {

class TweenCallback {
 public:
  void Set(std::function<void()> callback) {
    if (_running > 0) {
      _pending = std::move(callback);
      _hasPending = true;
    } else {
      _callback = std::move(callback);
    }
  }

  explicit operator bool() const { return static_cast<bool>(_callback); }

  // Runs the callback, if any. Exceptions pass through; the slot stays consistent.
  void Invoke() {
    if (!_callback) return;
    struct Running {
      TweenCallback& slot;
      explicit Running(TweenCallback& s) : slot(s) { ++slot._running; }
      ~Running() {
        if (--slot._running == 0 && slot._hasPending) {
          slot._callback = std::move(slot._pending);
          slot._pending = nullptr;
          slot._hasPending = false;
        }
      }
    } running(*this);
    _callback();
  }

 private:
  std::function<void()> _callback;
  std::function<void()> _pending;
  int _running = 0;
  bool _hasPending = false;
};

}  // namespace makiru
