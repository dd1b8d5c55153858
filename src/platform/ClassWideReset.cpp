/*
 * Collects resets and wirings in one registry as their objects are constructed, and replays them
 * in RunAll.
 */
#include "platform/ClassWideReset.h"

#include <utility>
#include <vector>

namespace makiru {
namespace {

struct Wiring {
  std::function<Connection()> connect;
  ScopedConnection connection;
};

struct Registry {
  std::vector<std::function<void()>> resets;
  std::vector<Wiring> wirings;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

ClassWideReset::ClassWideReset(std::function<void()> reset) {
  TheRegistry().resets.push_back(std::move(reset));
}

void ClassWideReset::RunAll() {
  Registry& registry = TheRegistry();
  // Every wiring is disconnected before the first reset, so no reset runs with these subscriptions
  // still live.
  for (Wiring& wiring : registry.wirings) wiring.connection.Disconnect();
  // By index: a reset may register another (a class first used while resetting).
  for (std::size_t i = 0; i < registry.resets.size(); ++i) {
    // Copied because a reset that registers another may reallocate the vector, which would destroy
    // the function while it runs.
    const auto reset = registry.resets[i];
    reset();
  }
  for (Wiring& wiring : registry.wirings) wiring.connection = wiring.connect();
}

ClassWideWiring::ClassWideWiring(std::function<Connection()> connect) {
  Wiring wiring{std::move(connect), {}};
  // Connects at once; `connect` is kept so that RunAll can call it again.
  wiring.connection = wiring.connect();
  TheRegistry().wirings.push_back(std::move(wiring));
}

}  // namespace makiru
