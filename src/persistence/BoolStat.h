/*
 * Adds one bool to BaseStat's change tracking: a write is type-checked first, then dropped without
 * an event when it equals the stored value.
 */
#pragma once
// A yes/no stat ("SoundEnabled"). Stored as a bool.

#include "persistence/BaseStat.h"

namespace makiru {

class BoolStat : public BaseStat {
 public:
  explicit BoolStat(bool current) : _current(current) {}

  bool Current() const { return _current; }
  const StatType& GetStatType() const override { return TypeOf<bool>(); }

 protected:
  ValueRef GetValue() override { return RefTo(_current); }
  bool SetValue(const StatType& type, const void* value) override {
    ValidateType(type);
    const bool next = *static_cast<const bool*>(value);
    if (next == _current) return false;
    // Stored before SetIsDirty, so that Changed handlers read the new value.
    _current = next;
    SetIsDirty(true);
    return true;
  }

 private:
  bool _current;
};

}  // namespace makiru
