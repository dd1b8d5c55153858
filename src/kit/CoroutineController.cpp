#include "kit/CoroutineController.h"

#include "kit/CoroutineWorker.h"
#include "platform/Engine.h"

namespace makiru {

Event<ZelCoroutine&> CoroutineController::CoroutineStarted;
Event<ZelCoroutine&, bool> CoroutineController::CoroutineFinished;
std::map<std::string, std::shared_ptr<ZelCoroutine>> CoroutineController::Coroutines;
ZelLog CoroutineController::Log("CoroutineController", DebugLevels::Warning);
const ClassWideReset CoroutineController::_reset([] {
  Coroutines.clear();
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
  StartCoroutine(std::move(routine), key ? std::optional<std::string>(key) : std::nullopt,
                 overrideIfExists, std::move(onFinished));
}

void CoroutineController::StartCoroutine(Routine routine, std::optional<std::string> key,
                                         bool overrideIfExists, CoroutineCallback onFinished) {
  const std::string resolved = key ? std::move(*key) : GenerateKey(routine);
  if (Coroutines.contains(resolved)) {
    if (!overrideIfExists) {
      Log.Error("Coroutine ALREADY exists! Key: " + resolved +
                "\nHint: You can override it or if you want multiple instances then give this "
                "coroutine a key!");
      return;
    }
    Log.Info("Coroutine already exists! It will be OVERRIDEN! Key: " + resolved);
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
  Log.Debug("Coroutine will be started. Key: " + key);
  auto coroutine = std::make_shared<ZelCoroutine>(key, std::move(routine), std::move(onFinished));
  // The coroutine owns the event and the handler is class-wide, so nothing can dangle; the
  // handler takes itself out by identity when the coroutine finishes.
  static_cast<void>(coroutine->Finished.Add(FinishedHandler()));
  coroutine->Start();
  Coroutines.emplace(key, coroutine);
  CoroutineStarted.Raise(*coroutine);
}

void CoroutineController::StopCoroutine(const std::string& key) {
  const auto it = Coroutines.find(key);
  if (it == Coroutines.end()) {
    Log.Error("Coroutine does NOT exist! Key: " + key);
    return;
  }
  const std::shared_ptr<ZelCoroutine> coroutine = it->second;
  coroutine->Stop();
  Coroutines.erase(it);
  CoroutineFinished.Raise(*coroutine, true);
  Log.Debug("Coroutine is STOPPED! Key: " + key);
}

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
  const std::shared_ptr<ZelCoroutine> keep = it->second;
  Coroutines.erase(it);
  CoroutineFinished.Raise(coroutine, false);
}

BoundHandler<ZelCoroutine&, bool> CoroutineController::FinishedHandler() {
  return EventHandler<ZelCoroutine&, bool>::Bind<&CoroutineController::OnCoroutineFinished>();
}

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
  StartCoroutine(*key, std::move(routine));
}

void CoroutineController::DoAfterFixedUpdate(std::function<void()> actionToInvoke,
                                             std::optional<std::string> key, bool ignoreTimeScale) {
  const float step = Engine::Current().Time().FixedDeltaTime();
  Routine routine = ignoreTimeScale ? WaitInRealtime(step, std::move(actionToInvoke))
                                    : Wait(step, std::move(actionToInvoke));
  if (!key) {
    StartUnregistered(std::move(routine));
    return;
  }
  StartCoroutine(*key, std::move(routine));
}

void CoroutineController::StartUnregistered(Routine routine) {
  Engine::Current().Routines().Start(std::move(routine), &CoroutineWorker::Instance());
}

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
  if (actionToInvoke) actionToInvoke();
}

}  // namespace makiru
