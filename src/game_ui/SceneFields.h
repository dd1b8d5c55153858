#pragma once
// Template fields that name the object carrying a component: a path below the owner's object,
// or an empty path for the owner's object itself (a button's own Button, say). A path that
// leads nowhere is reported on the console's error channel and yields nullptr, as
// FindChildComponent does.

#include <string>

#include "game_ui/ChildComponent.h"

namespace makiru {

template <typename T>
T* ComponentAt(const Component& owner, const std::string& path, const char* field) {
  if (path.empty()) {
    T* own = owner.GetGameObject().template GetComponent<T>();
    if (!own)
      Console::Error(owner.GetGameObject().Name() + ": the field \"" + field +
                     "\" names the object itself, which lacks the expected component");
    return own;
  }
  return FindChildComponent<T>(owner, path, field);
}

}  // namespace makiru
