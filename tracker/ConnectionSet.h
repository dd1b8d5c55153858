#pragma once
// The server's open connections, so that a stop reaches each of them. Thread-safe.
//
//   if (connections.Add(connection)) connection->Start();   // false once stopping
//   connections.StopAll();                                   // at the signal
//
// A connection is held weakly and leaves the set when it is destroyed (Remove).

#include <memory>
#include <mutex>
#include <unordered_map>

namespace makiru::tracker {

class HttpConnection;

class ConnectionSet {
 public:
  // False when the set is stopping: the connection is not to be started.
  bool Add(const std::shared_ptr<HttpConnection>& connection);
  void Remove(const HttpConnection* connection);
  // Stops every connection, and refuses those added later.
  void StopAll();

 private:
  std::mutex _mutex;
  std::unordered_map<const HttpConnection*, std::weak_ptr<HttpConnection>> _open;
  bool _stopping = false;
};

}  // namespace makiru::tracker
