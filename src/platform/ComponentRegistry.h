#pragma once
// Maps the component type names used in template data to the code that adds them.
//
//   registry.Register<LevelBehaviour>("LevelBehaviour");

#include <functional>
#include <map>
#include <string>

#include "platform/Component.h"

namespace makiru {

class ComponentRegistry {
 public:
  using Factory = std::function<Component&(GameObject&)>;

  template <typename T>
  void Register(const std::string& typeName);
  void Register(const std::string& typeName, Factory factory) {
    _factories[typeName] = std::move(factory);
  }

  // nullptr when the name is unknown.
  const Factory* Find(const std::string& typeName) const {
    const auto it = _factories.find(typeName);
    return it == _factories.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, Factory> _factories;
};

}  // namespace makiru

#include "platform/GameObject.h"

template <typename T>
void makiru::ComponentRegistry::Register(const std::string& typeName) {
  Register(typeName, [](GameObject& object) -> Component& { return object.AddComponent<T>(); });
}
