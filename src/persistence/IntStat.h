#pragma once
// A 32-bit integer stat kept within [Min, Max] ("PlayerLevel" from 1).
//
//   IntStat level(1, 2147483647, 5);
//   level.Set<int>(0);   // stores 1
//
// Only Set clamps: a constructed or loaded value is taken as it is.

#include <cstdint>

#include "persistence/BaseStat.h"

namespace makiru {

class IntStat : public BaseStat {
 public:
  IntStat(std::int32_t min, std::int32_t max) : IntStat(min, max, min) {}
  IntStat(std::int32_t min, std::int32_t max, std::int32_t current)
      : _min(min), _max(max), _current(current) {}

  std::int32_t Min() const { return _min; }
  std::int32_t Max() const { return _max; }
  std::int32_t Current() const { return _current; }
  const StatType& GetStatType() const override { return TypeOf<std::int32_t>(); }

 protected:
  ValueRef GetValue() override { return RefTo(_current); }
  bool SetValue(const StatType& type, const void* value) override {
    ValidateType(type);
    std::int32_t next = *static_cast<const std::int32_t*>(value);
    if (next < _min)
      next = _min;
    else if (next > _max)
      next = _max;
    if (next == _current) return false;
    _current = next;
    SetIsDirty(true);
    return true;
  }

 private:
  std::int32_t _min;
  std::int32_t _max;
  std::int32_t _current;
};

}  // namespace makiru
