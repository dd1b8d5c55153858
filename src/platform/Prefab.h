#pragma once
// A template object: the description from which Engine::Instantiate builds a live object tree.
//
// Templates are data (the level and pool templates under resources/) or code (a builder
// function, for objects the program assembles itself). The data form is a JSON object:
//   { "name": "Level_1", "active": true, "layer": 0,
//     "position": [x, y, z], "euler": [x, y, z], "scale": [x, y, z],
//     "components": [ { "type": "LevelBehaviour", "sushiName": "sushi1" } ],
//     "children": [ ...objects of the same form... ] }
// Every member but "name" is optional. A component's "enabled": false creates it disabled (a
// virtual camera that waits its turn, say); its other members are its own fields. Component types
// are resolved through the engine's ComponentRegistry when the template is instantiated.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/Component.h"

namespace makiru {

class PrefabError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Prefab {
 public:
  using Builder = std::function<void(GameObject&)>;

  // Checks the shape of the description; throws PrefabError naming the faulty member.
  static Prefab FromJson(Json description);
  static Prefab FromBuilder(std::string name, Builder builder);

  const std::string& Name() const { return _name; }
  // The checked description; an empty value for a builder's template.
  const Json& Description() const { return *_description; }
  const Builder& GetBuilder() const { return _builder; }

 private:
  Prefab() = default;
  std::string _name;
  // Shared and never changed, so that a copy of a template costs no copy of its description
  // and this header needs no more of the JSON library than the type's name.
  std::shared_ptr<const Json> _description;
  Builder _builder;
};

}  // namespace makiru
