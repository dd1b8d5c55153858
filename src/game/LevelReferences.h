#pragma once
// How the components of a level find the objects their template fields name.
//
// A field that names a part of the component's own object ("sushiPosition", "blocker") is a
// path of child names below that object; a field that names another part of the same level
// ("bladeProgress", "blades", "eatCam") is a path below the level's root, which is the top of
// the component's hierarchy. Both are resolved when the component is created, so the whole
// level exists by then.
//
//   _blocker = LevelReferences::FindOwn(*this, "blocker", _blockerPath);
//   _bladeProgress = LevelReferences::FindInLevel<FloatVariable>(*this, "bladeProgress", path);
//
// A path that does not resolve (or whose object lacks the component) is written to the
// console's error channel, naming the component's object and the field, and yields nullptr;
// an empty path yields nullptr silently (the field was left out on purpose).

#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace makiru::LevelReferences {

// The top of the component's hierarchy: the level root for level components.
Transform& LevelRoot(const Component& component);

void ReportMissing(const Component& component, std::string_view field, std::string_view path,
                   std::string_view what);

Transform* FindOwn(const Component& component, std::string_view field, std::string_view path);
Transform* FindInLevel(const Component& component, std::string_view field, std::string_view path);

template <typename T>
T* ComponentOn(const Component& component, std::string_view field, std::string_view path,
               Transform* found) {
  if (!found) return nullptr;
  T* typed = found->GetGameObject().GetComponent<T>();
  if (!typed) ReportMissing(component, field, path, "does not carry the expected component");
  return typed;
}

template <typename T>
T* FindOwn(const Component& component, std::string_view field, std::string_view path) {
  return ComponentOn<T>(component, field, path, FindOwn(component, field, path));
}

template <typename T>
T* FindInLevel(const Component& component, std::string_view field, std::string_view path) {
  return ComponentOn<T>(component, field, path, FindInLevel(component, field, path));
}

}  // namespace makiru::LevelReferences
