#pragma once
// The scene component that hosts every routine of the routine runner, keyed or not, so that
// they survive scene changes and end only by themselves or by being stopped.
//
// `Instance()` creates the host on first use: an object named "_CoroutineWorker", kept across
// scene loads, in Engine::Current(). Its `ActiveCoroutines()` mirrors the keys of the
// registered routines, for inspection in a debugger or a debug panel.
//
// When the host is destroyed (in practice: when the engine is torn down) its routines end
// with it, so the runner's registry is emptied, without events, and the next engine starts
// clean.

#include <string>
#include <vector>
#include "platform/ClassWideReset.h"
#include "platform/Event.h"

#include "platform/Component.h"
#include "platform/Ref.h"

namespace makiru {

class ZelCoroutine;

class CoroutineWorker : public Component {
 public:
  CoroutineWorker();
  ~CoroutineWorker() override;

  static CoroutineWorker& Instance();

  const std::vector<std::string>& ActiveCoroutines() const { return _activeCoroutines; }

 protected:
  void OnDestroy() override;

 private:
  void OnCoroutineStarted(ZelCoroutine& coroutine);
  void OnCoroutineFinished(ZelCoroutine& coroutine, bool isStopped);

  static Ref<CoroutineWorker> _instance;
  std::vector<std::string> _activeCoroutines;
  ScopedConnections _subscriptions;
  static const ClassWideReset _reset;
};

}  // namespace makiru
