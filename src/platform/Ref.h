#pragma once
// Handles to engine objects that know when they are stale.
//
// Every Object carries a lifetime token; a Ref<T> holds the object's address together with a
// weak reference to that token. Once the engine has destroyed the object (at the end of the
// frame in which Destroy was called) every Ref to it tests empty, Get() returns nullptr and
// operator-> throws DestroyedObjectError instead of touching freed memory.
//
//   Ref<LevelBehaviour> level = ...;
//   if (level) level->Complete(true, 0);

#include <memory>
#include <stdexcept>
#include <string>

namespace makiru {

class DestroyedObjectError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { *_alive = false; }

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }

  // The token that Refs watch; false once the engine has destroyed the object.
  std::weak_ptr<const bool> LifetimeToken() const { return _alive; }

 private:
  std::string _name;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : _object(object) {
    if (object) _alive = static_cast<const Object*>(object)->LifetimeToken();
  }
  Ref(T& object) : Ref(&object) {}
  template <typename U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

  explicit operator bool() const { return Get() != nullptr; }

  T* Get() const {
    const auto alive = _alive.lock();
    return alive && *alive ? _object : nullptr;
  }

  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }

  // Two Refs are equal when they reach the same live object, or are both empty.
  template <typename U>
  bool operator==(const Ref<U>& other) const {
    return static_cast<const void*>(Get()) == static_cast<const void*>(other.Get());
  }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

 private:
  T& Checked() const {
    T* object = Get();
    if (!object) throw DestroyedObjectError("the object behind this handle has been destroyed");
    return *object;
  }

  T* _object = nullptr;
  std::weak_ptr<const bool> _alive;
};

}  // namespace makiru
