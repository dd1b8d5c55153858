#pragma once
// One kind of pooled object: its key, the template its copies are made from, and how many
// copies are made at start. The game's pools are data, a list in resources/Pools.json:
//
//   [ { "key": "floatingCoin", "template": "Pools/FloatingCoin", "size": 10 },
//     { "key": "sushi1", "template": "Pools/Sushi1", "size": 12 } ]
//
//   std::vector<Pool> pools = Pool::LoadList(engine.GetResources(), "Pools");
//
// Templates are owned by the engine's resources and live as long as the engine.

#include <string>
#include <vector>

#include "platform/Prefab.h"

namespace makiru {

class Resources;

struct Pool {
  std::string Key;
  const Prefab* Template = nullptr;
  int Size = 0;

  // The pools listed in the JSON file at `path`, with their templates loaded. A missing or
  // malformed list, a malformed entry or a template that cannot be loaded is reported on the
  // error console and left out; the other entries are kept.
  static std::vector<Pool> LoadList(Resources& resources, const std::string& path);
};

}  // namespace makiru
