#pragma once
// A date-time stat, stored as its 64-bit tick count. Its range is every representable date;
// Set clamps the ticks into it, construction and loading do not.

#include "persistence/BaseStat.h"
#include "persistence/DateTime.h"

namespace makiru {

class DateStat : public BaseStat {
 public:
  DateStat() : DateStat(DateTime::MinValue()) {}
  explicit DateStat(DateTime current) : _current(current) {}

  DateTime Min() const { return _min; }
  DateTime Max() const { return _max; }
  DateTime Current() const { return _current; }
  const StatType& GetStatType() const override { return TypeOf<DateTime>(); }

 protected:
  ValueRef GetValue() override { return RefTo(_current); }
  bool SetValue(const StatType& type, const void* value) override {
    ValidateType(type);
    DateTime next = *static_cast<const DateTime*>(value);
    if (next.ticks < _min.ticks)
      next = _min;
    else if (next.ticks > _max.ticks)
      next = _max;
    if (next == _current) return false;
    _current = next;
    SetIsDirty(true);
    return true;
  }

 private:
  DateTime _min = DateTime::MinValue();
  DateTime _max = DateTime::MaxValue();
  DateTime _current;
};

}  // namespace makiru
