#pragma once
// A model object that an object stat keeps as its live value: it announces edits through
// PropertyChanged (with the property's name) and converts itself to and from JSON.
//
//   struct Profile : IObservableModel {
//     void SetName(std::string n) { _name = std::move(n); PropertyChanged.Raise("Name"); }
//     Json ToJson() const override { return {{"Name", _name}}; }
//     void FromJson(const Json& j) override { _name = j.value("Name", ""); }
//     std::string _name;
//   };
//
// Copying or assigning a model copies its fields, never the handlers of PropertyChanged.

#include <string>

#include "platform/Component.h"
#include "platform/Event.h"

namespace makiru {

class IObservableModel {
 public:
  Event<const std::string&> PropertyChanged;

  virtual ~IObservableModel() = default;

  virtual Json ToJson() const = 0;
  // Reads the fields from `json`; throws nlohmann::json::exception when it does not fit.
  virtual void FromJson(const Json& json) = 0;

 protected:
  IObservableModel() = default;
  IObservableModel(const IObservableModel&) {}
  IObservableModel& operator=(const IObservableModel&) { return *this; }
};

}  // namespace makiru
