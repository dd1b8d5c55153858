/*
 * Resolves child paths held in a component's fields to transforms, starting either at the
 * component's own object or at the top of its hierarchy. Both searches leave before reporting when
 * the path is blank and share one error message when nothing is found, so a caller only has to
 * test for null.
 */
#include "game/LevelReferences.h"

#include "platform/Console.h"

namespace makiru::LevelReferences {

Transform& LevelRoot(const Component& component) {
  // An object without a parent is its own root.
  Transform* top = &component.GetTransform();
  while (top->Parent()) top = top->Parent();
  return *top;
}

void ReportMissing(const Component& component, std::string_view field, std::string_view path,
                   std::string_view what) {
  Console::Error("\"" + component.GetGameObject().Name() + "\": the object \"" + std::string(path) +
                 "\" of field \"" + std::string(field) + "\" " + std::string(what));
}

Transform* FindOwn(const Component& component, std::string_view field, std::string_view path) {
  if (path.empty()) return nullptr;
  Transform* found = component.GetTransform().Find(path);
  if (!found) ReportMissing(component, field, path, "is not below it");
  return found;
}

Transform* FindInLevel(const Component& component, std::string_view field, std::string_view path) {
  if (path.empty()) return nullptr;
  Transform* found = LevelRoot(component).Find(path);
  if (!found) ReportMissing(component, field, path, "is not in its level");
  return found;
}

}  // namespace makiru::LevelReferences
