#pragma once
// Resources loaded by path from the resources folder: "Levels/Level_1" is the JSON file
// resources/Levels/Level_1.json. Loaded files are kept for later loads. A missing or
// malformed file is reported on the console and yields nothing; paths that climb out of the
// folder are refused.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/Prefab.h"

namespace makiru {

class Resources {
 public:
  explicit Resources(std::filesystem::path root) : _root(std::move(root)) {}

  const std::filesystem::path& Root() const { return _root; }

  // The parsed JSON file at `path` (without extension), or nothing.
  std::optional<Json> LoadJson(const std::string& path) const;
  // The template at `path`, or nullptr. The template lives as long as this object.
  const Prefab* LoadPrefab(const std::string& path);
  // Registers a template under a path, as if it had been loaded (tests, built-in objects).
  void Add(const std::string& path, Prefab prefab);

 private:
  std::optional<std::filesystem::path> Resolve(const std::string& path) const;

  std::filesystem::path _root;
  std::map<std::string, std::unique_ptr<Prefab>> _prefabs;
};

}  // namespace makiru
