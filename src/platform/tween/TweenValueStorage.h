#pragma once
// Where a tween record keeps its value object: inside the record when it fits, on the heap
// otherwise. Records are pooled and reused, so a tween created in a steady frame costs no
// allocation as long as its value kind and its getter and setter fit the inline bytes.
//
//   TweenValueStorage storage;
//   storage.Emplace<ValueTween<float>>(getter, setter, 1.0f);  // built in place
//   storage->Apply(0.5f, 0, false);
//   storage.Reset();                                           // destroyed, empty again
//
// The storage owns what it holds and destroys it on Reset, on the next Emplace or Adopt and
// with itself. It neither copies nor moves: a record stays where its slot is.

#include <concepts>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#include "platform/tween/TweenValue.h"

namespace makiru {

class TweenValueStorage {
 public:
  // Room for every value kind of the engine (rotations, punches, jumps, paths) with getters
  // and setters that capture a pointer or two.
  static constexpr std::size_t kInlineBytes = 192;
  // The value's bytes follow the pointer to it directly, so that a record can place the
  // pointer at the end of one cache line and the value's first bytes at the start of the
  // next. Every value kind of the engine needs no more than a pointer's alignment.
  static constexpr std::size_t kInlineAlignment = alignof(void*);

  TweenValueStorage() = default;
  ~TweenValueStorage() { Reset(); }
  TweenValueStorage(const TweenValueStorage&) = delete;
  TweenValueStorage& operator=(const TweenValueStorage&) = delete;

  template <std::derived_from<TweenValue> V, typename... Args>
  V& Emplace(Args&&... args) {
    Reset();
    if constexpr (sizeof(V) <= kInlineBytes && alignof(V) <= kInlineAlignment) {
      V* value = ::new (static_cast<void*>(_buffer)) V(std::forward<Args>(args)...);
      _value = value;
      _inline = true;
      return *value;
    } else {
      auto owned = std::make_unique<V>(std::forward<Args>(args)...);
      V& value = *owned;
      Adopt(std::move(owned));
      return value;
    }
  }

  void Adopt(std::unique_ptr<TweenValue> value) {
    Reset();
    _value = value.release();
    _inline = false;
  }

  // The value is unlinked before it is destroyed, so a destructor that calls back in finds
  // the storage empty.
  void Reset() {
    TweenValue* value = std::exchange(_value, nullptr);
    if (!value) return;
    if (_inline)
      value->~TweenValue();
    else
      delete value;
  }

  explicit operator bool() const { return _value != nullptr; }
  TweenValue* operator->() const { return _value; }
  TweenValue* Get() const { return _value; }

 private:
  TweenValue* _value = nullptr;
  alignas(kInlineAlignment) std::byte _buffer[kInlineBytes];
  bool _inline = false;
};

}  // namespace makiru
