/*
 * Keeps running routines in a map from key to shared handle and tells listeners when they start
 * and end. The public starts settle the key and any clash, then meet in the registering start,
 * which makes a handle, starts it, registers it and raises CoroutineStarted. An entry leaves
 * either through StopCoroutine or, at a natural end, through OnCoroutineFinished, and each path
 * raises CoroutineFinished once. Emptied map nodes and released handles go to two spare pools that
 * later starts draw from. Delayed actions without a key bypass all of this and run straight on the
 * worker.
 */
#include "kit/CoroutineController.h"

#include <new>

#include "kit/CoroutineWorker.h"
#include "platform/BlockCache.h"
#include "platform/Engine.h"

namespace makiru {

// The spares come first so that they outlive the registry, whose handles return to them.
std::vector<std::unique_ptr<ZelCoroutine>> CoroutineController::_spareHandles;
std::vector<CoroutineController::Registry::node_type> CoroutineController::_spareEntries;
Event<ZelCoroutine&> CoroutineController::CoroutineStarted;
Event<ZelCoroutine&, bool> CoroutineController::CoroutineFinished;
std::map<std::string, std::shared_ptr<ZelCoroutine>> CoroutineController::Coroutines;
ZelLog CoroutineController::Log("CoroutineController", DebugLevels::Warning);
const ClassWideReset CoroutineController::_reset([] {
  // The registry is cleared before the handle pool, because handles it lets go of return to that
  // pool; in the opposite order they would survive the reset.
  Coroutines.clear();
  _spareEntries.clear();
  _spareHandles.clear();
  CoroutineStarted.Clear();
  CoroutineFinished.Clear();
  Log = ZelLog("CoroutineController", DebugLevels::Warning);
});

void CoroutineController::StartCoroutine(Routine routine, bool overrideIfExists,
                                         CoroutineCallback onFinished) {
  StartCoroutine(std::move(routine), std::optional<std::string>(), overrideIfExists,
                 std::move(onFinished));
}

void CoroutineController::StartCoroutine(Routine routine, const char* key, bool overrideIfExists,
                                         CoroutineCallback onFinished) {
  // Building a std::string from a null pointer is undefined, so null is turned into "no key"
  // first.
  StartCoroutine(std::move(routine), key ? std::optional<std::string>(key) : std::nullopt,
                 overrideIfExists, std::move(onFinished));
}

void CoroutineController::StartCoroutine(Routine routine, std::optional<std::string> key,
                                         bool overrideIfExists, CoroutineCallback onFinished) {
  // The key is generated while the routine is still intact; it is moved away only in the final
  // call.
  const std::string resolved = key ? std::move(*key) : GenerateKey(routine);
  if (Coroutines.contains(resolved)) {
    if (!overrideIfExists) {
      Log.Error("Coroutine ALREADY exists! Key: " + resolved +
                "\nHint: You can override it or if you want multiple instances then give this "
                "coroutine a key!");
      // The refused routine is dropped here, and its onFinished is not called.
      return;
    }
    if (Log.DebugLevel() <= DebugLevels::Info)
      Log.Info("Coroutine already exists! It will be OVERRIDEN! Key: " + resolved);
    // Frees the key, which the registering start below requires.
    StopCoroutine(resolved);
  }
  StartCoroutine(resolved, std::move(routine), std::move(onFinished));
}

void CoroutineController::StartCoroutine(const std::string& key, Routine routine,
                                         CoroutineCallback onFinished) {
  if (Coroutines.contains(key))
    throw DuplicateCoroutineKeyError("CoroutineController: the key \"" + key +
                                     "\" is still registered; pass a free key, or start through "
                                     "StartCoroutine(routine, key, overrideIfExists)");
  if (Log.DebugLevel() <= DebugLevels::Debug) Log.Debug("Coroutine will be started. Key: " + key);
  std::shared_ptr<ZelCoroutine> coroutine =
      MakeHandle(key, std::move(routine), std::move(onFinished));
  // The coroutine owns the event and the handler is class-wide, so nothing can dangle; the
  // handler takes itself out by identity when the coroutine finishes.
  static_cast<void>(coroutine->Finished.Add(FinishedHandler()));
  // The finish handler is attached before the start, and the key is registered after it. That
  // order works because a keyed routine takes no step of its own inside this call, so it cannot
  // finish before its entry exists. If Start throws, the key stays free.
  coroutine->Start();
  Register(key, coroutine);
  CoroutineStarted.Raise(*coroutine);
}

void CoroutineController::StopCoroutine(const std::string& key) {
  const auto it = Coroutines.find(key);
  if (it == Coroutines.end()) {
    Log.Error("Coroutine does NOT exist! Key: " + key);
    return;
  }
  it->second->Stop();
  // The entry goes before the event is raised, so a listener can already start a new routine under
  // this key. The local pointer keeps the handle alive for the listeners.
  const std::shared_ptr<ZelCoroutine> coroutine = Unregister(it);
  CoroutineFinished.Raise(*coroutine, true);
  if (Log.DebugLevel() <= DebugLevels::Debug) Log.Debug("Coroutine is STOPPED! Key: " + key);
}

// Matches by generated key, not by instance: a fresh routine from the same function stops the
// running one, while a routine started under an explicit key is not found.
void CoroutineController::StopCoroutine(const Routine& routine) {
  if (!routine) return;
  StopCoroutine(GenerateKey(routine));
}

bool CoroutineController::IsCoroutineRunning(const std::string& key) {
  const auto it = Coroutines.find(key);
  return it != Coroutines.end() && it->second->Running();
}

bool CoroutineController::IsCoroutineRunning(const Routine& routine) {
  return IsCoroutineRunning(GenerateKey(routine));
}

// Runs for both kinds of ending, but only a natural end still has an entry to remove and an event
// to raise. StartCoroutine adds the handler anew at each start, so it is taken out here before the
// handle can be reused.
void CoroutineController::OnCoroutineFinished(ZelCoroutine& coroutine, bool isStopped) {
  coroutine.Finished.Remove(FinishedHandler());
  // A stop has already released the key, which may by now belong to a newer routine.
  if (isStopped) return;
  const auto it = Coroutines.find(coroutine.Key);
  if (it == Coroutines.end()) {
    Log.Error("Coroutine does NOT exist! Key: " + coroutine.Key);
    return;
  }
  // Keep the handle alive for the listeners even though the registry lets go of it.
  const std::shared_ptr<ZelCoroutine> keep = Unregister(it);
  CoroutineFinished.Raise(coroutine, false);
}

std::shared_ptr<ZelCoroutine> CoroutineController::MakeHandle(const std::string& key,
                                                              Routine routine,
                                                              CoroutineCallback onFinished) {
  std::unique_ptr<ZelCoroutine> handle;
  if (_spareHandles.empty()) {
    handle = std::make_unique<ZelCoroutine>(key, std::move(routine), std::move(onFinished));
  } else {
    handle = std::move(_spareHandles.back());
    _spareHandles.pop_back();
    handle->Reuse(key, std::move(routine), std::move(onFinished));
  }
  // Every start gets a control block of its own, so that weak pointers to an earlier use of
  // the handle stay expired.
  return std::shared_ptr<ZelCoroutine>(handle.release(), HandleReturn{},
                                       BlockAllocator<ZelCoroutine>());
}

void CoroutineController::HandleReturn::operator()(ZelCoroutine* coroutine) const noexcept {
  // Owned again at once, so every way out of this function either pools the handle or frees it.
  std::unique_ptr<ZelCoroutine> handle(coroutine);
  handle->Release();
  // With 64 spares held, returning here frees the handle.
  if (_spareHandles.size() >= kKeptSpares) return;
  try {
    _spareHandles.push_back(std::move(handle));
  } catch (const std::bad_alloc&) {
    // Not kept, then: the handle is freed.
  }
}

void CoroutineController::Register(const std::string& key,
                                   std::shared_ptr<ZelCoroutine> coroutine) {
  if (_spareEntries.empty()) {
    Coroutines.emplace(key, std::move(coroutine));
    return;
  }
  // A node's key can be changed only while it is outside the map, which is why it is filled in
  // before the insert. The key must be free, or the insert would not take the node.
  Registry::node_type entry = std::move(_spareEntries.back());
  _spareEntries.pop_back();
  entry.key() = key;
  entry.mapped() = std::move(coroutine);
  Coroutines.insert(std::move(entry));
}

std::shared_ptr<ZelCoroutine> CoroutineController::Unregister(Registry::iterator entry) {
  // Extracting keeps the node's memory for reuse, where an erase would free it. The handle is
  // moved out, so a spare node keeps no coroutine alive.
  Registry::node_type node = Coroutines.extract(entry);
  std::shared_ptr<ZelCoroutine> coroutine = std::move(node.mapped());
  if (_spareEntries.size() < kKeptSpares) _spareEntries.push_back(std::move(node));
  return coroutine;
}

// Builds an equal handler on each call, which lets Remove find what Add put in.
BoundHandler<ZelCoroutine&, bool> CoroutineController::FinishedHandler() {
  return EventHandler<ZelCoroutine&, bool>::Bind<&CoroutineController::OnCoroutineFinished>();
}

// Joins class and name without a separator: class "Spawner" and routine "SpawnWave" give
// "SpawnerSpawnWave". An empty routine, or one without a declaring class, gives an empty key.
std::string CoroutineController::GenerateKey(const Routine& routine) {
  if (!routine) return {};
  const std::string declaringClass = routine.DeclaringClass();
  if (declaringClass.empty()) return {};
  return declaringClass + routine.Name();
}

void CoroutineController::DoAfterGivenTime(float time, std::function<void()> actionToInvoke,
                                           std::optional<std::string> key, bool overrideIfExists,
                                           bool ignoreTimeScale) {
  Routine routine = ignoreTimeScale ? WaitInRealtime(time, std::move(actionToInvoke))
                                    : Wait(time, std::move(actionToInvoke));
  // Without a key there is nothing to clash with, so overrideIfExists has no effect.
  if (!key) {
    StartUnregistered(std::move(routine));
    return;
  }
  StartCoroutine(std::move(routine), std::move(key), overrideIfExists);
}

void CoroutineController::DoAfterCondition(std::function<bool()> predicate,
                                           std::function<void()> actionToInvoke,
                                           std::optional<std::string> key) {
  Routine routine = WaitUntil(std::move(predicate), std::move(actionToInvoke));
  if (!key) {
    StartUnregistered(std::move(routine));
    return;
  }
  // Passing the key first selects the registering start, which throws on a taken key;
  // DoAfterGivenTime uses the checked start, which logs and refuses.
  StartCoroutine(*key, std::move(routine));
}

void CoroutineController::DoAfterFixedUpdate(std::function<void()> actionToInvoke,
                                             std::optional<std::string> key, bool ignoreTimeScale) {
  // Waits for the length of one fixed step counted from the start of the wait, not for the
  // engine's fixed update itself.
  const float step = Engine::Current().Time().FixedDeltaTime();
  Routine routine = ignoreTimeScale ? WaitInRealtime(step, std::move(actionToInvoke))
                                    : Wait(step, std::move(actionToInvoke));
  if (!key) {
    StartUnregistered(std::move(routine));
    return;
  }
  StartCoroutine(*key, std::move(routine));
}

// The routine never enters Coroutines, so IsCoroutineRunning does not see it and neither
// class-wide event is raised for it.
void CoroutineController::StartUnregistered(Routine routine) {
  Engine::Current().Routines().Start(std::move(routine), &CoroutineWorker::Instance());
}

// Parameters are taken by value so that the coroutine frame owns them across the wait; references
// could dangle by the time it resumes. The action must not be empty, since calling an empty
// std::function throws.
Routine CoroutineController::Wait(float time, std::function<void()> actionToInvoke) {
  co_yield ::makiru::Wait::Seconds(time);
  actionToInvoke();
}

Routine CoroutineController::WaitInRealtime(float time, std::function<void()> actionToInvoke) {
  co_yield ::makiru::Wait::RealSeconds(time);
  actionToInvoke();
}

Routine CoroutineController::WaitUntil(std::function<bool()> predicate,
                                       std::function<void()> actionToInvoke) {
  co_yield ::makiru::Wait::Until(std::move(predicate));
  // Unlike the timed waits, this one accepts an empty action and then simply ends once the
  // predicate holds.
  if (actionToInvoke) actionToInvoke();
}

}  // namespace makiru
