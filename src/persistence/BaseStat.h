#pragma once
// A stat: one typed, named value of the player's save data, with change tracking.
//
//   IntStat level(1, 99);
//   level.Set<int>(5);          // true; the stat is now dirty and raised Changed
//   level.Get<int>();           // 5
//   level.Get<float>();         // throws InvalidCastException
//
// A value can only be read and written as the stat's own type (GetStatType); every Get and
// Set goes through ValidateType first. Collections and models are handed out as the live
// object (a reference that stays valid for the life of the stat); plain values as copies.
// Dirty means "changed since it was last saved"; turning dirty raises Changed every time.
// Stats are not copyable: the table and the collections' handlers refer to them by address.

#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "persistence/StatExceptions.h"
#include "persistence/StatType.h"
#include "platform/Event.h"

namespace makiru {

class BaseStat {
 public:
  Event<> Changed;

  virtual ~BaseStat() = default;
  BaseStat(const BaseStat&) = delete;
  BaseStat& operator=(const BaseStat&) = delete;

  bool IsDirty() const { return _isDirty; }
  void SetIsDirty(bool isDirty);

  template <typename T>
  StatResult<T> Get() {
    ValidateType(TypeOf<T>());
    const ValueRef value = GetValue();
    // A collection stat accepts any collection type by name, so the exact type is checked too.
    if (value.type != std::type_index(typeid(T))) throw InvalidCastException();
      // GCC cannot see that the type check above throws on every mismatched path and warns about
      // reading a wider type through the address; the read only happens for the matching type.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
    return *static_cast<T*>(value.address);
#pragma GCC diagnostic pop
  }

  // True when the stored value changed.
  template <typename T>
  bool Set(const std::type_identity_t<T>& value) {
    return SetValue(TypeOf<T>(), &value);
  }

  virtual const StatType& GetStatType() const = 0;
  virtual void ValidateType(const StatType& type) const;

 protected:
  struct ValueRef {
    void* address;
    std::type_index type;
  };

  BaseStat() = default;

  virtual ValueRef GetValue() = 0;
  // `value` points to an object of `type`. Kinds validate the type before reading it; the
  // base version only marks the stat dirty and reports a change.
  virtual bool SetValue(const StatType& type, const void* value);

  template <typename T>
  static ValueRef RefTo(T& value) {
    return {&value, std::type_index(typeid(T))};
  }

 private:
  bool _isDirty = false;
};

}  // namespace makiru
