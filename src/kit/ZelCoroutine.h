#pragma once
// The handle of one keyed routine: its key, the wrapped routine, the starter's finish callback
// and whether it still runs.
//
// `Start()` schedules the wrapper routine on the CoroutineWorker host. The wrapper waits one
// frame, then advances the wrapped routine step by step, passing each of its wait instructions
// through unchanged. `Stop()` only marks the handle; the wrapper notices at its next
// resumption, after the wait the routine last asked for, and only then calls `Callback(true)`
// and raises `Finished`. A routine that runs to its end gets `Callback(false)`; so does one
// whose body throws (the failure is written on the console's exception channel), so that its
// key is released either way.
//
// Handles are shared: the registry holds one while the key is registered and the running
// wrapper holds it until it ends. Create them with std::make_shared (the registry keeps its
// own in a pool, see CoroutineController); `Start()` on a handle that is not owned by a
// shared_ptr throws std::bad_weak_ptr. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "platform/Event.h"
#include "platform/Routine.h"

namespace makiru {

using CoroutineCallback = std::function<void(bool isStopped)>;

class ZelCoroutine : public std::enable_shared_from_this<ZelCoroutine> {
 public:
  ZelCoroutine(std::string key, Routine iEnumerator, CoroutineCallback callback = {});

  std::string Key;
  CoroutineCallback Callback;
  // Raised by the wrapper when it ends, with whether the routine was stopped.
  Event<ZelCoroutine&, bool> Finished;

  bool Running() const { return _running; }

  void Start();
  void Stop();

  // For a pool of handles: `Release()` lets go of what the routine, the callback and any
  // remaining Finished handlers hold, as destruction would, but keeps the storage (the key's
  // characters, the event's slots) for `Reuse`, which arms the handle for a new routine. Only
  // for a handle that nobody holds any more.
  void Release();
  void Reuse(const std::string& key, Routine iEnumerator, CoroutineCallback callback);

 private:
  static Routine CallWrapper(std::shared_ptr<ZelCoroutine> self);

  Routine _iEnumerator;
  bool _running = false;
  bool _stopped = false;
};

}  // namespace makiru
