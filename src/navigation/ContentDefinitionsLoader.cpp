/*
 * Turns a JSON resource into tables of ready, hidden views. Load walks the variations and their
 * entries, and BuildView instantiates each template below the owner's object. A faulty entry or
 * variation is reported and skipped, while a faulty file yields no tables at all, which lets the
 * caller tell it from a file that defines nothing.
 */
#include "navigation/ContentDefinitionsLoader.h"

#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/Json.h"

namespace makiru {
namespace {

void Report(const std::string& path, const std::string& problem) {
  Console::Error("Content definitions \"" + path + "\": " + problem);
}

// Each failure is reported here and returned as nullptr, so the caller only has to leave the entry
// out.
ContentBase* BuildView(const std::string& path, const std::string& contentType,
                       const std::string& templatePath, GameObject& owner) {
  Engine& engine = owner.GetEngine();
  const Prefab* prefab = engine.GetResources().LoadPrefab(templatePath);
  if (!prefab) {
    Report(path, "the template \"" + templatePath + "\" of " + contentType + " cannot be loaded");
    return nullptr;
  }
  GameObject* object = engine.Instantiate(*prefab, &owner.GetTransform());
  if (!object) {
    Report(path, "the template \"" + templatePath + "\" of " + contentType + " cannot be built");
    return nullptr;
  }
  auto* view = object->GetComponent<ContentBase>();
  if (!view) {
    Report(path, "the template \"" + templatePath + "\" of " + contentType +
                     " has no view component on its root");
    // The object is already in the scene by now; without this it would remain below the owner with
    // no table entry leading to it.
    engine.Destroy(*object);
    return nullptr;
  }
  // Views wait hidden until they are opened.
  object->SetActive(false);
  return view;
}

}  // namespace

std::optional<UiVariationsDictionary> ContentDefinitionsLoader::Load(const std::string& path,
                                                                     GameObject& owner) {
  const std::optional<Json> data = owner.GetEngine().GetResources().LoadJson(path);
  if (!data) {
    Report(path, "the file cannot be loaded");
    return std::nullopt;
  }
  const auto variations = data->find("variations");
  if (!data->is_object() || variations == data->end() || !variations->is_object()) {
    Report(path, "\"variations\" must be an object of variation names");
    return std::nullopt;
  }
  UiVariationsDictionary loaded;
  for (const auto& [variation, definitions] : variations->items()) {
    if (!definitions.is_object()) {
      Report(path, "variation " + variation + " must map content types to template paths");
      continue;
    }
    ContentDefinitionDictionary set;
    for (const auto& [contentType, templatePath] : definitions.items()) {
      if (!templatePath.is_string()) {
        Report(path, contentType + " must name a template path");
        continue;
      }
      if (ContentBase* view = BuildView(path, contentType, templatePath.get<std::string>(), owner))
        set.Add(contentType, Ref<ContentBase>(view));
    }
    // Stored even when entries were dropped: with one template path and one number as values, the
    // set holds at most the first, and a variation whose entries all fail still exists as an empty
    // set.
    loaded[variation] = std::move(set);
  }
  return loaded;
}

}  // namespace makiru
