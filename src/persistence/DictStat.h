#pragma once
// A dictionary stat: a live ObservableDict<K,V> saved as JSON text
// ({"_keys":[...],"_values":[...]}).
//
//   DictStat<std::string, int> stat("");
//   stat.Get<ObservableDict<std::string, int>>().Add("a", 1);   // dirty, Current() rewritten
//
// The live dictionary lives as long as the stat; Reconstruct refills it and drops every
// handler that was on it. Set accepts only JSON text.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "persistence/ObservableDict.h"
#include "persistence/StatJson.h"
#include "persistence/StringStat.h"

namespace makiru {

template <typename K, typename V>
class DictStat : public StringStat {
 public:
  using Dict = ObservableDict<K, V>;

  // Empty text is an empty dictionary. Throws StatFormatException for text it cannot read.
  explicit DictStat(const std::string& current) : StringStat(current) {
    if (!current.empty()) Fill(_observableDict, StatJson::ReadDict<K, V>(current));
    SetCurrent(StatJson::WriteDict(_observableDict));
    Subscribe();
  }

  const StatType& GetStatType() const override { return TypeOf<Dict>(); }
  void ValidateType(const StatType& type) const override {
    if (!type.NameContains("ObservableDict")) throw InvalidCastException();
  }

  void Reconstruct(const std::string& value) override {
    SetCurrent(value);
    std::vector<std::pair<K, V>> pairs;
    std::optional<StatFormatException> failure;
    try {
      if (!value.empty()) pairs = StatJson::ReadDict<K, V>(value);
    } catch (const StatFormatException& error) {
      failure = error;
    }
    // As for lists: bad text leaves the dictionary empty and the stored text untouched.
    Dict fresh;
    Fill(fresh, std::move(pairs));
    _observableDict = std::move(fresh);
    Subscribe();
    if (failure) throw *failure;
  }

 protected:
  ValueRef GetValue() override { return RefTo(_observableDict); }
  bool SetValue(const StatType& type, const void* value) override {
    if (!(type == TypeOf<std::string>())) throw InvalidCastException();
    const auto& text = *static_cast<const std::string*>(value);
    if (text == Current()) return false;
    auto pairs = StatJson::ReadDict<K, V>(text);
    SetCurrent(text);
    _observableDict.Clear();
    for (auto& [key, item] : pairs) _observableDict.Set(key, std::move(item));
    return true;
  }

 private:
  static void Fill(Dict& dict, std::vector<std::pair<K, V>> pairs) {
    for (auto& [key, item] : pairs) dict.Set(key, std::move(item));
  }
  void Subscribe() {
    _changed = _observableDict.Changed.Add(EventHandler<>::Bind<&DictStat::OnDictChanged>(this));
  }
  void OnDictChanged() {
    SetIsDirty(true);
    SetCurrent(StatJson::WriteDict(_observableDict));
  }

  Dict _observableDict;
  ScopedConnection _changed;
};

}  // namespace makiru
