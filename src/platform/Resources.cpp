/*
 * Maps resource paths to JSON files under the root and caches the templates built from them.
 * LoadPrefab tries the cache, then LoadJson, which resolves, reads and parses the file. Failures
 * are logged but not cached, so a later call tries the disk again.
 */
#include "platform/Resources.h"

#include <fstream>

#include "platform/Console.h"
#include "platform/Json.h"

namespace makiru {

std::optional<std::filesystem::path> Resources::Resolve(const std::string& path) const {
  const std::filesystem::path relative(path);
  if (path.empty() || relative.is_absolute()) return std::nullopt;
  // Each part is tested by itself, so even "a/../b", which would stay inside the root, is refused.
  for (const auto& part : relative)
    if (part == "..") return std::nullopt;
  // Appending the extension as text keeps dots in names: "v1.2" becomes "v1.2.json".
  return _root / (path + ".json");
}

std::optional<Json> Resources::LoadJson(const std::string& path) const {
  const auto file = Resolve(path);
  if (!file) {
    Console::Error("Resources: refused the path \"" + path + "\"");
    return std::nullopt;
  }
  std::ifstream in(*file);
  if (!in) {
    Console::Error("Resources: no resource at \"" + path + "\" (" + file->string() + ")");
    return std::nullopt;
  }
  Json parsed = Json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) {
    Console::Error("Resources: \"" + path + "\" is not valid JSON");
    return std::nullopt;
  }
  return parsed;
}

const Prefab* Resources::LoadPrefab(const std::string& path) {
  if (const auto it = _prefabs.find(path); it != _prefabs.end()) return it->second.get();
  auto json = LoadJson(path);
  if (!json) return nullptr;
  try {
    auto prefab = std::make_unique<Prefab>(Prefab::FromJson(std::move(*json)));
    return (_prefabs[path] = std::move(prefab)).get();
  } catch (const PrefabError& error) {
    Console::Error("Resources: \"" + path + "\" is not a valid template: " + error.what());
    return nullptr;
  }
}

void Resources::Add(const std::string& path, Prefab prefab) {
  // Later loads find this entry before the disk is tried.
  _prefabs[path] = std::make_unique<Prefab>(std::move(prefab));
}

}  // namespace makiru
