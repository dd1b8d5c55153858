#include "kit/CoroutineWorker.h"

#include <algorithm>

#include "kit/CoroutineController.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace makiru {

Ref<CoroutineWorker> CoroutineWorker::_instance;
const ClassWideReset CoroutineWorker::_reset([] { _instance = nullptr; });

// Subscribed from construction to destruction rather than in Awake and OnDestroy, so the list
// stays right even for a host created while a template is being built (whose Awake waits).
CoroutineWorker::CoroutineWorker() {
  _subscriptions += CoroutineController::CoroutineStarted.Add(
      EventHandler<ZelCoroutine&>::Bind<&CoroutineWorker::OnCoroutineStarted>(this));
  _subscriptions += CoroutineController::CoroutineFinished.Add(
      EventHandler<ZelCoroutine&, bool>::Bind<&CoroutineWorker::OnCoroutineFinished>(this));
}

CoroutineWorker::~CoroutineWorker() {
  _subscriptions.Clear();
}

CoroutineWorker& CoroutineWorker::Instance() {
  if (CoroutineWorker* live = _instance.Get()) return *live;
  GameObject& object = Engine::Current().CreateGameObject("_CoroutineWorker");
  CoroutineWorker& worker = object.AddComponent<CoroutineWorker>();
  _instance = &worker;
  object.MarkDontDestroyOnLoad();
  return worker;
}

void CoroutineWorker::OnDestroy() {
  // The routines hosted here end with the host, so no registered key would ever be released.
  if (_instance.Get() == this) CoroutineController::Coroutines.clear();
}

void CoroutineWorker::OnCoroutineStarted(ZelCoroutine& coroutine) {
  _activeCoroutines.push_back(coroutine.Key);
}

void CoroutineWorker::OnCoroutineFinished(ZelCoroutine& coroutine, bool /*isStopped*/) {
  if (const auto it = std::find(_activeCoroutines.begin(), _activeCoroutines.end(), coroutine.Key);
      it != _activeCoroutines.end())
    _activeCoroutines.erase(it);
}

}  // namespace makiru
