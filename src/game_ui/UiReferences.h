#pragma once
// How the interface elements find the objects their template fields name: a path of child
// names below the element's own object. A path that does not resolve (or whose object lacks
// the component asked for) is reported on the console's error channel and yields nullptr; an
// empty path yields nullptr silently, for optional parts.
//
//   _currencyText = UiReferences::Find<Text>(*this, "currencyText", _currencyTextPath);

#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Console.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/Transform.h"

namespace makiru::UiReferences {

inline GameObject* FindObject(const Component& owner, std::string_view field,
                              std::string_view path) {
  if (path.empty()) return nullptr;
  if (Transform* found = owner.GetTransform().Find(path)) return &found->GetGameObject();
  Console::Error(owner.GetGameObject().Name() + ": the " + std::string(field) + " \"" +
                 std::string(path) + "\" does not exist");
  return nullptr;
}

template <typename T>
T* Find(const Component& owner, std::string_view field, std::string_view path) {
  GameObject* object = FindObject(owner, field, path);
  if (!object) return nullptr;
  if (T* typed = object->GetComponent<T>()) return typed;
  Console::Error(owner.GetGameObject().Name() + ": the " + std::string(field) + " \"" +
                 std::string(path) + "\" lacks the expected component");
  return nullptr;
}

inline std::string Path(const Json& fields, const char* name) {
  const auto it = fields.find(name);
  return it != fields.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace makiru::UiReferences
