/*
 * Holds a 64-bit value with its bounds; a write is type-checked, clamped, and only then compared,
 * so the stat turns dirty only when the stored value really differs.
 */
#pragma once
// A 64-bit integer stat kept within [Min, Max]. Only Set clamps.

#include <algorithm>
#include <cstdint>

#include "persistence/BaseStat.h"

namespace makiru {

class LongStat : public BaseStat {
 public:
  LongStat(std::int64_t min, std::int64_t max) : LongStat(min, max, min) {}
  LongStat(std::int64_t min, std::int64_t max, std::int64_t current)
      : _min(min), _max(max), _current(current) {}

  std::int64_t Min() const { return _min; }
  std::int64_t Max() const { return _max; }
  std::int64_t Current() const { return _current; }
  const StatType& GetStatType() const override { return TypeOf<std::int64_t>(); }

 protected:
  ValueRef GetValue() override { return RefTo(_current); }
  bool SetValue(const StatType& type, const void* value) override {
    ValidateType(type);
    // With bounds 0 and 100, -5 becomes 0 and 250 becomes 100. Writing 250 to a stat already at
    // 100 therefore returns false.
    const std::int64_t next =
        std::min(_max, std::max(_min, *static_cast<const std::int64_t*>(value)));
    if (next == _current) return false;
    _current = next;
    SetIsDirty(true);
    return true;
  }

 private:
  std::int64_t _min;
  std::int64_t _max;
  std::int64_t _current;
};

}  // namespace makiru
