#pragma once
// The server's log: one line per request, "TIME PEER METHOD PATH STATUS NOTE", and lines of its
// own (a dropped connection, the stop). Written whole under a lock, from any thread.
//
//   RequestLog log(std::cerr);
//   log.Write(request, 200, "handshake player 12");
//
// Paths and names come from outside: control characters in a line are made "?", so that no
// line looks like two.

#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>

#include "tracker/HttpRequest.h"

namespace makiru::tracker {

std::int64_t NowMs();
// "2026-05-01T12:00:00.123Z"
std::string UtcStamp(std::int64_t ms);

class RequestLog {
 public:
  explicit RequestLog(std::ostream& log) : _log(log) {}
  void Write(const HttpRequest& request, int status, const std::string& note);
  // A request that got no answer anyone reads: the outcome in place of a status.
  void Write(const HttpRequest& request, const std::string& outcome);
  // A line of the server's own, after the time and the peer.
  void WritePeer(const std::string& peer, const std::string& text);
  void Write(const std::string& line);

 private:
  std::mutex _mutex;
  std::ostream& _log;
};

}  // namespace makiru::tracker
