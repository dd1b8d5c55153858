/*
 * Add and StopAll decide under the same lock, so a connection is either in the set when StopAll
 * collects it or is refused by Add.
 */
#include "tracker/ConnectionSet.h"

#include <vector>

#include "tracker/HttpConnection.h"

namespace makiru::tracker {

bool ConnectionSet::Add(const std::shared_ptr<HttpConnection>& connection) {
  std::lock_guard lock(_mutex);
  if (_stopping) return false;
  _open.emplace(connection.get(), connection);
  return true;
}

void ConnectionSet::Remove(const HttpConnection* connection) {
  std::lock_guard lock(_mutex);
  _open.erase(connection);
}

void ConnectionSet::StopAll() {
  std::vector<std::shared_ptr<HttpConnection>> open;
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
    for (auto& [key, connection] : _open) {
      // A connection already being destroyed gives null and is skipped; the others are kept alive
      // by these pointers until Stop has been called.
      if (auto alive = connection.lock()) open.push_back(std::move(alive));
    }
  }
  // Outside the lock: a connection released here removes itself.
  for (auto& connection : open) connection->Stop();
}

}  // namespace makiru::tracker
