#pragma once
// What a handler of the console's API is given, once the route's access has been checked.

#include <cstdint>

#include "tracker/Store.h"
#include "tracker/console/ConsoleAccess.h"

namespace makiru::tracker {

struct ApiCall {
  Store& store;
  const LiveSession& session;
  const ConsoleRequest& request;
  std::int64_t game = 0;   // when the route names one
  std::int64_t other = 0;  // a second id in the path (a player), when there is one
};

}  // namespace makiru::tracker
