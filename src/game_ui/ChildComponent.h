#pragma once
// Template fields that name a child object by its path below the component's object, e.g.
// "levelText": "Top/LevelText". A path that leads nowhere, or to an object without the
// expected component, is reported on the console's error channel and yields nullptr.

#include <string>

#include "platform/Console.h"
#include "platform/GameObject.h"

namespace makiru {

template <typename T>
T* FindChildComponent(const Component& owner, const std::string& path, const char* field) {
  const Transform* child = owner.GetTransform().Find(path);
  T* found = child ? child->GetGameObject().template GetComponent<T>() : nullptr;
  if (!found)
    Console::Error(owner.GetGameObject().Name() + ": the field \"" + field + "\" names \"" + path +
                   "\", which is not a child with the expected component");
  return found;
}

}  // namespace makiru
