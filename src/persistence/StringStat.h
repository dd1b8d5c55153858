#pragma once
// A text stat, and the base of the stats that keep a structured value as JSON text (lists,
// dictionaries, models): for those, Current is the text that is saved, and Reconstruct
// rebuilds the live value from text read back from the store.

#include <string>
#include <utility>

#include "persistence/BaseStat.h"

namespace makiru {

class StringStat : public BaseStat {
 public:
  explicit StringStat(std::string current) : _current(std::move(current)) {}

  const std::string& Current() const { return _current; }
  const StatType& GetStatType() const override { return TypeOf<std::string>(); }

  // Takes `value` as the stored form without marking the stat dirty. Derived stats throw
  // StatFormatException for text they cannot parse, after taking the text as Current and
  // resetting their live value to empty.
  virtual void Reconstruct(const std::string& value) { _current = value; }

 protected:
  ValueRef GetValue() override { return RefTo(_current); }
  bool SetValue(const StatType& type, const void* value) override {
    ValidateType(type);
    const auto& next = *static_cast<const std::string*>(value);
    if (next == _current) return false;
    _current = next;
    SetIsDirty(true);
    return true;
  }
  void SetCurrent(std::string current) { _current = std::move(current); }

 private:
  std::string _current;
};

}  // namespace makiru
