#pragma once
// The base of scene components that exist once and are reached through a shared accessor.
//
//   class InputController : public SingletonBehaviour<InputController> {
//    protected:
//     void OnAwake() override { ... one-time set-up ... }
//   };
//   if (auto* input = InputController::Instance()) input->...;
//
// `Instance()` returns the live instance, looking it up in the scene (the first active
// component of type T) when there is none yet or the previous one has been destroyed. When the
// scene holds none it writes "An instance of <T> is needed in the scene, but there is none." on
// the console's error channel (always, not through a logger) and returns nullptr; callers must
// cope with that.
//
// `OnAwake()` replaces the engine's Awake for singletons (Awake is final here) and runs exactly
// once for the instance: at the first `Instance()` read or at the instance's own creation,
// whichever comes first. A second copy (for example one brought in by a newly loaded scene)
// destroys its own scene object when it is created and never runs `OnAwake()`.
//
// The instance is held through a Ref, so a destroyed instance is never returned. Main thread
// only; needs a live Engine.

#include <string>

#include "kit/TypeName.h"
#include "platform/ClassWideReset.h"
#include "platform/Component.h"
#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/Ref.h"

namespace makiru {

template <typename T>
class SingletonBehaviour : public Component {
 public:
  static T* Instance();
  // Stores the value as it is, without any check.
  static void SetInstance(T* instance) { _instance = instance; }

 protected:
  virtual void OnAwake() = 0;
  void Awake() final;

 private:
  static void ReportMissing() {
    Console::Error("An instance of " + FullTypeName<T>() +
                   " is needed in the scene, but there is none.");
  }
  // Through the base, so that a derived class may keep its override private.
  static void RunOnAwake(SingletonBehaviour& singleton) { singleton.OnAwake(); }

  static inline Ref<T> _instance;
  static inline const ClassWideReset _reset{[] { _instance = nullptr; }};
};

template <typename T>
T* SingletonBehaviour<T>::Instance() {
  static_cast<void>(&_reset);  // a template's static member exists only once it is used
  if (T* live = _instance.Get()) return live;
  T* found = Engine::Current().template FindObjectOfType<T>();
  _instance = found;
  if (!found) {
    ReportMissing();
    return nullptr;
  }
  RunOnAwake(*found);
  return found;
}

template <typename T>
void SingletonBehaviour<T>::Awake() {
  T* instance = Instance();
  if (!instance) {
    T* found = Engine::Current().template FindObjectOfType<T>();
    _instance = found;
    if (found)
      RunOnAwake(*this);
    else
      ReportMissing();
    return;
  }
  if (static_cast<SingletonBehaviour*>(instance) != this) GetEngine().Destroy(GetGameObject());
}

}  // namespace makiru
