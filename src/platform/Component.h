#pragma once
// A component: behaviour attached to a scene object, called by the engine at fixed points of
// its life and of every frame.
//
// Lifecycle, in order (each hook at most once, except enable/disable and the frame hooks):
//   Awake       when the component is created on an active object (or when its object first
//               becomes active); template fields are already applied (Configure).
//   OnEnable    whenever it becomes enabled on an active object.
//   Start       once, before its first Update, at the start of the next frame.
//   FixedUpdate each fixed step; Update, LateUpdate each frame while active and enabled.
//   OnDisable   whenever it stops being enabled and active (also before destruction).
//   OnDestroy   once, when the engine destroys it at the end of the frame.
// Trigger enters (OnTriggerEnter) arrive after the fixed step in which they happened.
// Application notifications (pause, focus, quit) reach every live component.

#include "platform/JsonFwd.h"
#include "platform/Ref.h"

namespace makiru {

class Collider;
class Engine;
class GameObject;
class Transform;

class Component : public Object {
 public:
  ~Component() override = default;

  GameObject& GetGameObject() const { return *_gameObject; }
  Transform& GetTransform() const;
  Engine& GetEngine() const;

  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // Enabled, on an object that is active in the hierarchy, and not being destroyed.
  bool IsActiveAndEnabled() const;
  // Destroyed in this frame, on its own or with its object: gone at the frame's end.
  bool IsDestroyPending() const;

  // Applies a template's fields, before Awake. Unknown fields are ignored.
  virtual void Configure(const Json& /*fields*/) {}

  // A collider of this object and `other` began to overlap, one of them a trigger; called by
  // the physics world after the fixed step (platform/physics/Physics.h).
  virtual void OnTriggerEnter(Collider& /*other*/) {}

 protected:
  Component() = default;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class Engine;
  friend class GameObject;

  GameObject* _gameObject = nullptr;
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _enabledCalled = false;  // OnEnable ran and OnDisable has not yet
  bool _destroyPending = false;
};

}  // namespace makiru
