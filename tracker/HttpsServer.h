#pragma once
// `makiru-tracker serve`: the endpoints of TrackerService over HTTPS, in the foreground until
// SIGTERM or SIGINT.
//
//   ServeOptions options{.db = "tracker.db", .cert = "server.pem", .key = "server.key"};
//   return Serve(options, std::cout, std::cerr);
//
// Once the port is bound, the first line on `out` is "listening on https://HOST:PORT" (port 0
// picks a free one), flushed at once, so a test can read the port. Every request adds one line
// to `log`: time, peer, method, path, status and what was done, never a form field's value
// beyond the ids. A signal stops accepting, cuts short answers held back by a delay fault,
// lets the requests under way finish, and Serve returns 0.
//
// A slow or hostile peer costs little: a connection that has not delivered a whole request 10 s
// after its TLS handshake began, or after its last answer plus the keep-alive time, is shut
// down (ConnectionDeadlines); a body may have up to 1 MB, and one over it is answered HTTP 413;
// the listen backlog is the system's.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace makiru::tracker {

struct ServeOptions {
  std::string db;
  std::string cert;
  std::string key;
  std::string host = "127.0.0.1";
  int port = 0;
  // Added to the system clock for everything the server dates (receipt days, sessions), so a
  // test can play days ahead. Only the command line sets it.
  std::int64_t clockOffsetMs = 0;
  // Load balancers whose X-Forwarded-For header names the client (ClientAddress.h).
  std::vector<std::string> trustedProxies;
};

// 0 after a clean stop; 1 when the store, the certificate or the port cannot be had (the
// reason is written to `log`).
int Serve(const ServeOptions& options, std::ostream& out, std::ostream& log);

}  // namespace makiru::tracker
