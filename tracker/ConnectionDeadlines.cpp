/*
 * TLS hooks feed a map of timed connections: OnInfo leads to Follow, which marks the session and
 * adds an entry, and the release of the session's extra data leads to Forget. Busy and Answered
 * switch an entry between exempt and timed, while Watch sleeps until the nearest deadline and
 * shuts down the sockets that are late. _mutex guards the map and _ending; _changed wakes the
 * watcher early.
 */
#include "tracker/ConnectionDeadlines.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <stdexcept>
#include <vector>

namespace makiru::tracker {
namespace {

// Gives the address without the port, or "?" when the socket has no peer to name or is neither
// IPv4 nor IPv6.
std::string PeerOf(int socket) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return "?";
  char text[INET6_ADDRSTRLEN] = "?";
  if (address.ss_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&address)->sin_addr, text, sizeof text);
  } else if (address.ss_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&address)->sin6_addr, text, sizeof text);
  }
  return text;
}

}  // namespace

ConnectionDeadlines::ConnectionDeadlines(SSL_CTX* context, Times times, DroppedHandler dropped)
    : _context(context),
      _times(times),
      _dropped(std::move(dropped)),
      _index(SSL_get_ex_new_index(0, this, nullptr, nullptr, &ConnectionDeadlines::OnFree)) {
  if (_index < 0) throw std::runtime_error("no TLS extra-data slot for the connection deadlines");
  SSL_CTX_set_app_data(_context, this);
  SSL_CTX_set_info_callback(_context, &ConnectionDeadlines::OnInfo);
  // Started last, when the members it reads are built and nothing after it can throw: a joinable
  // std::thread destroyed by a failing constructor would end the program.
  _watcher = std::thread([this] { Watch(); });
}

ConnectionDeadlines::~ConnectionDeadlines() {
  {
    std::lock_guard lock(_mutex);
    _ending = true;
  }
  _changed.notify_all();
  // The lock is released before the join, since the watcher needs it to see _ending and leave its
  // loop.
  _watcher.join();
  SSL_CTX_set_info_callback(_context, nullptr);
  SSL_CTX_set_app_data(_context, nullptr);
  CRYPTO_free_ex_index(CRYPTO_EX_INDEX_SSL, _index);
}

void ConnectionDeadlines::OnInfo(const SSL* ssl, int where, int /*result*/) {
  // `where` is a set of bits, and the callback also fires for other events of the handshake, which
  // are ignored here.
  if ((where & SSL_CB_HANDSHAKE_START) == 0) return;
  auto* self = static_cast<ConnectionDeadlines*>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(ssl)));
  // The library hands the callback a session it owns and may change; following it only marks
  // it in its extra data.
  if (self != nullptr) self->Follow(const_cast<SSL*>(ssl));
}

void ConnectionDeadlines::OnFree(void* parent, void* data, CRYPTO_EX_DATA* /*all*/, int /*index*/,
                                 long /*number*/, void* self) {
  // The slot belongs to the whole process, so sessions of other contexts are freed through here
  // too; their pointer is null because Follow never marked them.
  if (data != nullptr) static_cast<ConnectionDeadlines*>(self)->Forget(static_cast<SSL*>(parent));
}

void ConnectionDeadlines::Follow(SSL* ssl) {
  // A handshake starts again on a renegotiation: the connection is followed from its first.
  if (SSL_get_ex_data(ssl, _index) != nullptr) return;
  SSL_set_ex_data(ssl, _index, this);
  int socket = SSL_get_fd(ssl);
  // Built before the lock is taken, so the system call for the peer's address holds up no other
  // connection.
  Connection connection{socket, PeerOf(socket), Clock::now() + _times.request, false};
  {
    std::lock_guard lock(_mutex);
    _connections[ssl] = std::move(connection);
  }
  // The new deadline may come before the watcher's planned wake-up: with idle 60 s and request 10
  // s, an empty map lets it sleep 70 s, yet this connection is due in 10.
  _changed.notify_all();
}

void ConnectionDeadlines::Forget(const SSL* ssl) {
  std::lock_guard lock(_mutex);
  _connections.erase(ssl);
}

// Needs no wake-up: at worst the watcher wakes at the old deadline and skips the entry.
void ConnectionDeadlines::Busy(const SSL* ssl) {
  std::lock_guard lock(_mutex);
  if (auto found = _connections.find(ssl); found != _connections.end()) found->second.busy = true;
}

void ConnectionDeadlines::Answered(const SSL* ssl) {
  {
    std::lock_guard lock(_mutex);
    auto found = _connections.find(ssl);
    if (found == _connections.end()) return;
    found->second.busy = false;
    found->second.deadline = Clock::now() + _times.idle + _times.request;
  }
  _changed.notify_all();
}

void ConnectionDeadlines::Watch() {
  std::unique_lock lock(_mutex);
  while (!_ending) {
    Clock::time_point now = Clock::now();
    // The latest wake-up when no entry is due sooner; the loop below only moves it earlier.
    Clock::time_point next = now + _times.idle + _times.request;
    std::vector<std::string> dropped;
    for (auto& [ssl, connection] : _connections) {
      if (connection.busy) continue;
      if (connection.deadline <= now) {
        // Under the lock: the session, and so the socket, is still open (Forget waits).
        shutdown(connection.socket, SHUT_RDWR);
        connection.busy = true;  // shut down once; it is forgotten when its worker lets go
        dropped.push_back(connection.peer);
      } else if (connection.deadline < next) {
        next = connection.deadline;
      }
    }
    if (!dropped.empty()) {
      lock.unlock();
      // The handler runs unlocked, on copies of the addresses, so a slow one does not block
      // Follow, Forget, Busy or Answered.
      for (const std::string& peer : dropped) _dropped(peer);
      lock.lock();
      // The map may have changed while unlocked and its notifications gone unheard, so `next` is
      // stale: scan again before sleeping.
      continue;
    }
    _changed.wait_until(lock, next);
  }
}

}  // namespace makiru::tracker
