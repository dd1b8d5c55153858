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

#include <cstdint>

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

  // Tells the engine that something the interface shows or lays out has changed.
  void MarkSceneChanged() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The frame hooks of a component that has none of its own only tell the engine so, which
  // then leaves the component out of that hook's walk for good.
  virtual void FixedUpdate() { _withoutHooks |= kFixedUpdateHook; }
  virtual void Update() { _withoutHooks |= kUpdateHook; }
  virtual void LateUpdate() { _withoutHooks |= kLateUpdateHook; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class Engine;
  friend class GameObject;

  enum FrameHook : std::uint8_t { kUpdateHook = 1, kLateUpdateHook = 2, kFixedUpdateHook = 4 };

  GameObject* _gameObject = nullptr;
  std::uint64_t _order = 0;        // creation number: the order of every frame walk
  std::size_t _index = 0;          // place in the engine's list of components
  std::uint8_t _withoutHooks = 0;  // frame hooks it turned out not to have
  std::uint8_t _listed = 0;        // frame hooks whose walk lists it now
  bool _queuedForStart = false;
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _enabledCalled = false;  // OnEnable ran and OnDisable has not yet
  bool _destroyPending = false;
};

}  // namespace makiru
