#pragma once
// The keyed routine runner: starts routines under string keys, refuses or replaces a second
// routine under the same key, stops routines by key, and offers one-shot delayed actions.
//
//   CoroutineController::StartCoroutine(SpawnWave(), "wave", false,
//                                       [](bool isStopped) { ... });
//   CoroutineController::IsCoroutineRunning("wave");             // true until it ends
//   CoroutineController::StopCoroutine("wave");                  // key free at once
//   CoroutineController::DoAfterGivenTime(1, [] { ... });        // one second of real time
//
// Without a key a routine is registered under the key generated from the routine function
// (its declaring class followed by its name), so one routine function of one class runs only
// once at a time unless the caller gives distinct keys. A keyed routine takes its first own
// step on the frame after it was started, never inside the start call. A stopped routine takes
// no further step, but its finish callback comes at its next resumption, after the wait it
// last yielded; `CoroutineFinished(…, true)` and the free key come at once.
//
// Starting, stopping and finishing a keyed routine allocate nothing once the runner has warmed
// up: registry entries and handles that nobody holds any more are kept and reused, and the
// log texts below the threshold are never built. This holds for keys that fit std::string's
// own buffer (15 characters) and finish callbacks that fit std::function's (16 bytes that can
// be copied as plain memory: a function, or a lambda capturing one pointer or reference).
//
// Everything runs on the CoroutineWorker host (see there for its lifetime). Failures are logged
// through `Log` (tag "CoroutineController", threshold Warning, so its Debug and Info lines are
// never printed). All state is class-wide; main thread only.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/ZelCoroutine.h"
#include "kit/ZelLog.h"
#include "platform/ClassWideReset.h"
#include "platform/Event.h"
#include "platform/Routine.h"

namespace makiru {

// Thrown by the registering start when its key is still registered: DoAfterCondition and
// DoAfterFixedUpdate with a key skip the existence check, so the caller must pass a free key.
class DuplicateCoroutineKeyError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

class CoroutineController {
 public:
  CoroutineController() = delete;

  static void StartCoroutine(Routine routine, bool overrideIfExists = false,
                             CoroutineCallback onFinished = {});
  // A key of std::nullopt (or a null pointer) means "generate one from the routine".
  static void StartCoroutine(Routine routine, std::optional<std::string> key,
                             bool overrideIfExists = false, CoroutineCallback onFinished = {});
  // Keeps StartCoroutine(routine, "key") from choosing the bool overload.
  static void StartCoroutine(Routine routine, const char* key, bool overrideIfExists = false,
                             CoroutineCallback onFinished = {});

  static void StopCoroutine(const std::string& key);
  static void StopCoroutine(const Routine& routine);  // by generated key; nothing for an empty one
  static bool IsCoroutineRunning(const std::string& key);
  static bool IsCoroutineRunning(const Routine& routine);

  // Without a key the action's routine runs unregistered and its wait begins at once; with a
  // key it goes through the checked start and its wait begins one frame later.
  static void DoAfterGivenTime(float time, std::function<void()> actionToInvoke,
                               std::optional<std::string> key = std::nullopt,
                               bool overrideIfExists = false, bool ignoreTimeScale = true);
  static void DoAfterCondition(std::function<bool()> predicate,
                               std::function<void()> actionToInvoke,
                               std::optional<std::string> key = std::nullopt);
  // Waits the engine's fixed time step as read at the call.
  static void DoAfterFixedUpdate(std::function<void()> actionToInvoke,
                                 std::optional<std::string> key = std::nullopt,
                                 bool ignoreTimeScale = true);

  static std::string GenerateKey(const Routine& routine);

  // Runs `routine` on the worker without a key, as the delayed actions without a key run
  // theirs: its first step at once, nothing to stop it by.
  static void StartUnregistered(Routine routine);

  static Event<ZelCoroutine&> CoroutineStarted;
  static Event<ZelCoroutine&, bool> CoroutineFinished;

  // Keyed routines that have been started and have neither finished nor been stopped.
  static std::map<std::string, std::shared_ptr<ZelCoroutine>> Coroutines;
  static ZelLog Log;

  // The registering start, without the existence check; throws DuplicateCoroutineKeyError
  // when `key` is registered.
  static void StartCoroutine(const std::string& key, Routine routine,
                             CoroutineCallback onFinished = {});

  // The routines behind the delayed actions.
  static Routine Wait(float time, std::function<void()> actionToInvoke);
  static Routine WaitInRealtime(float time, std::function<void()> actionToInvoke);
  static Routine WaitUntil(std::function<bool()> predicate, std::function<void()> actionToInvoke);

 private:
  using Registry = std::map<std::string, std::shared_ptr<ZelCoroutine>>;

  // Hands a handle back to the pool once its last holder lets go of it.
  struct HandleReturn {
    void operator()(ZelCoroutine* coroutine) const noexcept;
  };

  static std::shared_ptr<ZelCoroutine> MakeHandle(const std::string& key, Routine routine,
                                                  CoroutineCallback onFinished);
  // Registers under a key that is free, in a kept registry entry where there is one.
  static void Register(const std::string& key, std::shared_ptr<ZelCoroutine> coroutine);
  // Takes the entry out of the registry, keeps it for the next Register and returns its handle.
  static std::shared_ptr<ZelCoroutine> Unregister(Registry::iterator entry);

  static void OnCoroutineFinished(ZelCoroutine& coroutine, bool isStopped);
  static BoundHandler<ZelCoroutine&, bool> FinishedHandler();
  // At most this many spare entries and handles are kept; beyond that they are freed.
  static constexpr std::size_t kKeptSpares = 64;
  static std::vector<std::unique_ptr<ZelCoroutine>> _spareHandles;
  static std::vector<Registry::node_type> _spareEntries;
  static const ClassWideReset _reset;
};

}  // namespace makiru
