/*
 * Builds templates from JSON or from a builder function. The JSON tree is checked recursively
 * before anything is stored, so a failed check throws and yields no template. Component types need
 * only be strings here; they are not looked up.
 */
#include "platform/Prefab.h"

#include "platform/Json.h"

namespace makiru {
namespace {

void CheckVector(const Json& node, const char* member, const std::string& where) {
  if (!node.contains(member)) return;
  const Json& v = node[member];
  // The array and size tests come first, so the short-circuit keeps the indexing off values
  // without three elements.
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
    throw PrefabError(where + ": \"" + member + "\" must be an array of three numbers");
}

void CheckNode(const Json& node, const std::string& where) {
  if (!node.is_object()) throw PrefabError(where + ": an object description must be a JSON object");
  if (!node.contains("name") || !node["name"].is_string())
    throw PrefabError(where + ": \"name\" must be a string");
  // Errors name the place as a path: a child "Door" of the root "Level_1" is reported as
  // "/Level_1/Door".
  const std::string here = where + "/" + node["name"].get<std::string>();
  CheckVector(node, "position", here);
  CheckVector(node, "euler", here);
  CheckVector(node, "scale", here);
  if (node.contains("active") && !node["active"].is_boolean())
    throw PrefabError(here + ": \"active\" must be true or false");
  if (node.contains("components")) {
    if (!node["components"].is_array())
      throw PrefabError(here + ": \"components\" must be an array");
    for (const Json& c : node["components"])
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        throw PrefabError(here + ": every component needs a string \"type\"");
  }
  if (node.contains("children")) {
    if (!node["children"].is_array()) throw PrefabError(here + ": \"children\" must be an array");
    for (const Json& child : node["children"]) CheckNode(child, here);
  }
}

}  // namespace

Prefab Prefab::FromJson(Json description) {
  CheckNode(description, "");
  Prefab prefab;
  // The name is copied out first, since the next line moves the description away.
  prefab._name = description["name"].get<std::string>();
  prefab._description = std::make_shared<const Json>(std::move(description));
  return prefab;
}

Prefab Prefab::FromBuilder(std::string name, Builder builder) {
  Prefab prefab;
  prefab._name = std::move(name);
  // A null JSON value rather than a null pointer, because Description() dereferences without a
  // test.
  prefab._description = std::make_shared<const Json>();
  prefab._builder = std::move(builder);
  return prefab;
}

}  // namespace makiru
