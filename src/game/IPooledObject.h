#pragma once
// Implemented by pooled components that want to hear when they are handed out and taken
// back (a sushi piece resets its rotation, a floating text its tween):
//
//   class FloatingTextBehaviour : public Component, public IPooledObject {
//     const std::string& Key() const override { return _key; }
//     void SetKey(std::string key) override { _key = std::move(key); }
//     GameObject& GO() override { return GetGameObject(); }
//     void OnSpawnFromPool() override {}
//     void OnReturnToPool() override { ... }
//   };
//
// The pool finds the interface with GetComponent<IPooledObject>() on the copy's root object
// and sets Key to the pool the copy belongs to, so the copy can return itself with
// ObjectPool::ReturnToPool(*this).

#include <string>

namespace makiru {

class GameObject;

class IPooledObject {
 public:
  virtual ~IPooledObject() = default;

  virtual const std::string& Key() const = 0;
  virtual void SetKey(std::string key) = 0;
  virtual GameObject& GO() = 0;
  virtual void OnSpawnFromPool() = 0;
  virtual void OnReturnToPool() = 0;
};

}  // namespace makiru
