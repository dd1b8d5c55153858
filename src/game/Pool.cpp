/*
 * Reads a JSON array into pool definitions, checking the shape of each entry before its template
 * is loaded. A bad entry is skipped without ending the loop, so the result can be shorter than the
 * list, and the index in an error message counts entries in the file, not pools in the result.
 */
#include "game/Pool.h"

#include "platform/Console.h"
#include "platform/Json.h"
#include "platform/Resources.h"

namespace makiru {

std::vector<Pool> Pool::LoadList(Resources& resources, const std::string& path) {
  std::vector<Pool> pools;
  const std::optional<Json> list = resources.LoadJson(path);
  if (!list) return pools;  // the resources have reported it
  if (!list->is_array()) {
    Console::Error("Pools \"" + path + "\": the pool list must be a JSON array");
    return pools;
  }
  for (std::size_t i = 0; i < list->size(); ++i) {
    const Json& entry = (*list)[i];
    const std::string where = "Pools \"" + path + "\" entry " + std::to_string(i);
    // The size may be absent, which gives 0, but a size of 2.5 or "10" rejects the whole entry.
    if (!entry.is_object() || !entry.contains("key") || !entry["key"].is_string() ||
        !entry.contains("template") || !entry["template"].is_string() ||
        (entry.contains("size") && !entry["size"].is_number_integer())) {
      Console::Error(where +
                     ": needs a string \"key\", a string \"template\" and an integer "
                     "\"size\"");
      continue;
    }
    const std::string templatePath = entry["template"].get<std::string>();
    const Prefab* prefab = resources.LoadPrefab(templatePath);
    if (!prefab) {
      Console::Error(where + ": the template \"" + templatePath + "\" cannot be loaded");
      continue;
    }
    pools.push_back({entry["key"].get<std::string>(), prefab, entry.value("size", 0)});
  }
  return pools;
}

}  // namespace makiru
