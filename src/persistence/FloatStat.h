#pragma once
// A float stat kept within [Min, Max] ("Money" from 0).
//
//   FloatStat money(0, 3.4028235e38f);
//   money.Set<float>(-5);   // stores 0
//
// Any real difference counts as a change; NaN never does. Only Set clamps.

#include <cmath>
#include <limits>

#include "persistence/BaseStat.h"

namespace makiru {

class FloatStat : public BaseStat {
 public:
  FloatStat(float min, float max) : FloatStat(min, max, min) {}
  FloatStat(float min, float max, float current) : _min(min), _max(max), _current(current) {}

  float Min() const { return _min; }
  float Max() const { return _max; }
  float Current() const { return _current; }
  const StatType& GetStatType() const override { return TypeOf<float>(); }

 protected:
  ValueRef GetValue() override { return RefTo(_current); }
  bool SetValue(const StatType& type, const void* value) override {
    ValidateType(type);
    float next = *static_cast<const float*>(value);
    if (next < _min)
      next = _min;
    else if (next > _max)
      next = _max;
    if (!(std::fabs(next - _current) >= std::numeric_limits<float>::denorm_min())) return false;
    _current = next;
    SetIsDirty(true);
    return true;
  }

 private:
  float _min;
  float _max;
  float _current;
};

}  // namespace makiru
