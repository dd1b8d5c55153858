#pragma once
// A model stat: a live model object T (an IObservableModel) saved as the JSON of its fields.
//
//   ObjectStat<Profile> stat("");            // a default Profile
//   stat.Model().SetName("Ann");             // PropertyChanged: dirty, Current() rewritten
//   stat.Set<std::string>(R"({"Name":"Bo"})");
//
// The model object lives as long as the stat. Setting a different model copies its fields
// into the live one and drops the live model's other handlers, as replacing the object would.

#include <string>
#include <type_traits>
#include <utility>

#include "persistence/IObservableModel.h"
#include "persistence/StringStat.h"

namespace makiru {

template <typename T>
class ObjectStat : public StringStat {
  static_assert(std::is_base_of_v<IObservableModel, T>, "ObjectStat needs an IObservableModel");

 public:
  // Empty text is a default model. Throws StatFormatException for text the model cannot read.
  explicit ObjectStat(const std::string& current) : StringStat(current) {
    if (!current.empty()) Parse(_objectModel, current);
    SetCurrent(_objectModel.ToJson().dump());
    Subscribe();
  }

  T& Model() { return _objectModel; }
  const StatType& GetStatType() const override { return TypeOf<IObservableModel>(); }

  void Reconstruct(const std::string& value) override {
    SetCurrent(value);
    T fresh;
    Rebind(fresh);
    if (!value.empty()) Parse(_objectModel, value);
  }

 protected:
  ValueRef GetValue() override { return RefTo<IObservableModel>(_objectModel); }
  bool SetValue(const StatType& type, const void* value) override {
    if (type == TypeOf<std::string>()) {
      const auto& text = *static_cast<const std::string*>(value);
      if (text == Current()) return false;
      T parsed;
      Parse(parsed, text);
      SetCurrent(text);
      _objectModel = parsed;
      SetIsDirty(true);
      return true;
    }
    ValidateType(type);
    const auto* model = dynamic_cast<const T*>(static_cast<const IObservableModel*>(value));
    if (model == nullptr) throw InvalidCastException();
    std::string text = model->ToJson().dump();
    if (text == _objectModel.ToJson().dump()) return false;
    Rebind(*model);
    SetCurrent(std::move(text));
    SetIsDirty(true);
    return true;
  }

 private:
  static void Parse(T& model, const std::string& text) {
    try {
      model.FromJson(Json::parse(text));
    } catch (const Json::exception& error) {
      throw StatFormatException(error.what());
    }
  }
  void Rebind(const T& fields) {
    _objectModel.PropertyChanged.Clear();
    _objectModel = fields;
    Subscribe();
  }
  void Subscribe() {
    _changed = _objectModel.PropertyChanged.Add(
        EventHandler<const std::string&>::Bind<&ObjectStat::OnPropertyChanged>(this));
  }
  void OnPropertyChanged(const std::string& /*propertyName*/) {
    SetIsDirty(true);
    SetCurrent(_objectModel.ToJson().dump());
  }

  T _objectModel;
  ScopedConnection _changed;
};

}  // namespace makiru
