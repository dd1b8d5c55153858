#pragma once
// A list stat: a live ObservableList<T> saved as JSON text ({"_list":[...]}).
//
//   ListStat<IngredientType> stat("");
//   auto& list = stat.Get<ObservableList<IngredientType>>();
//   list.Add(IngredientType::Salmon);   // stat dirty, Current() == {"_list":[8]}
//
// The live list is the value: game code edits it directly and the stat follows. The list
// object lives as long as the stat; Reconstruct refills it and drops every handler that was
// on it, as a freshly loaded list would have none. Set accepts only JSON text.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "persistence/ObservableList.h"
#include "persistence/StatJson.h"
#include "persistence/StringStat.h"

namespace makiru {

template <typename T>
class ListStat : public StringStat {
 public:
  // Empty text is an empty list; a bare JSON array ("[3,5]") is accepted as well. Throws
  // StatFormatException for text that is not a list.
  explicit ListStat(const std::string& current) : StringStat(current) {
    if (!current.empty()) {
      const std::string text =
          current.find("_list") == std::string::npos ? "{\"_list\" : " + current + "}" : current;
      _observableList = ObservableList<T>(StatJson::ReadList<T>(text));
    }
    SetCurrent(StatJson::WriteList(_observableList));
    Subscribe();
  }

  const StatType& GetStatType() const override { return TypeOf<ObservableList<T>>(); }
  void ValidateType(const StatType& type) const override {
    if (!type.NameContains("ObservableList")) throw InvalidCastException();
  }

  void Reconstruct(const std::string& value) override {
    SetCurrent(value);
    std::vector<T> items;
    std::optional<StatFormatException> failure;
    try {
      if (!value.empty()) items = StatJson::ReadList<T>(value);
    } catch (const StatFormatException& error) {
      failure = error;
    }
    // On bad text the list is left empty while Current keeps the text, so nothing overwrites
    // the stored value until the list is actually changed. Assigning a new list drops every
    // handler of the old one, ours included.
    _observableList = ObservableList<T>(items);
    Subscribe();
    if (failure) throw *failure;
  }

 protected:
  ValueRef GetValue() override { return RefTo(_observableList); }
  bool SetValue(const StatType& type, const void* value) override {
    if (!(type == TypeOf<std::string>())) throw InvalidCastException();
    const auto& text = *static_cast<const std::string*>(value);
    if (text == Current()) return false;
    auto items = StatJson::ReadList<T>(text);
    SetCurrent(text);
    _observableList.Clear();
    for (auto& item : items) _observableList.Add(std::move(item));
    return true;
  }

 private:
  void Subscribe() {
    _changed = _observableList.Changed.Add(EventHandler<>::Bind<&ListStat::OnListChanged>(this));
  }
  void OnListChanged() {
    SetIsDirty(true);
    SetCurrent(StatJson::WriteList(_observableList));
  }

  ObservableList<T> _observableList;
  ScopedConnection _changed;
};

}  // namespace makiru
