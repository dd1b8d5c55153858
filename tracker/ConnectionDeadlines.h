#pragma once
// A deadline on every read of a request, so that a slow peer cannot hold the server's workers.
//
//   ConnectionDeadlines deadlines(server.ssl_context(), kTimes, [&](const std::string& peer) {
//     log("dropped " + peer);
//   });
//   ... in a handler, once its request is read:   deadlines.Busy(request.ssl);
//   ... once the answer has been written:         deadlines.Answered(request.ssl);
//
// The HTTP library gives each connection a worker thread of a fixed pool and only times single
// reads, so a peer that sends a byte now and then keeps its worker forever. Here a connection
// has `request` time from the start of its TLS handshake to the end of its first request, and
// after each answer `idle + request` for its next one (the idle time a kept-alive connection
// may wait before a request). One that misses its deadline has its socket shut down, which ends
// whatever read its worker is blocked in; the worker then closes it as after any broken
// connection. While a request is being answered (a delay fault may hold it for an hour) there
// is no deadline.
//
// Connections are followed through the TLS context: its info callback sees each handshake
// start, and the release of each TLS session (always before its socket is closed) ends the
// following, so a socket is never shut down after its number may have been reused. The object
// must outlive every connection of the context: make it after the server, and end it after the
// server's listen loop has returned. One watcher thread of its own keeps the time.

#include <openssl/ssl.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace makiru::tracker {

class ConnectionDeadlines {
 public:
  struct Times {
    std::chrono::milliseconds request;
    std::chrono::milliseconds idle;
  };
  // Called on the watcher thread with the peer's address, after its connection was shut down.
  using DroppedHandler = std::function<void(const std::string& peer)>;

  ConnectionDeadlines(SSL_CTX* context, Times times, DroppedHandler dropped);
  ~ConnectionDeadlines();
  ConnectionDeadlines(const ConnectionDeadlines&) = delete;
  ConnectionDeadlines& operator=(const ConnectionDeadlines&) = delete;

  // The connection's request has been read whole: no deadline until it is answered.
  void Busy(const SSL* ssl);
  // Its answer has been written: the next request is awaited.
  void Answered(const SSL* ssl);

 private:
  using Clock = std::chrono::steady_clock;
  struct Connection {
    int socket = -1;
    std::string peer;
    Clock::time_point deadline;
    bool busy = false;
  };

  static void OnInfo(const SSL* ssl, int where, int result);
  static void OnFree(void* parent, void* data, CRYPTO_EX_DATA* all, int index, long number,
                     void* self);
  void Follow(SSL* ssl);
  void Forget(const SSL* ssl);
  void Watch();

  SSL_CTX* _context;
  Times _times;
  DroppedHandler _dropped;
  int _index;  // the TLS session's extra-data slot that marks a followed connection
  std::mutex _mutex;
  std::condition_variable _changed;
  std::unordered_map<const SSL*, Connection> _connections;
  bool _ending = false;
  std::thread _watcher;
};

}  // namespace makiru::tracker
