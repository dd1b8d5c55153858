#pragma once
// One client's TLS connection, driven by the event loop (Boost.Asio): its handshake, its
// requests read as they arrive, each answered by the routes (queued behind the store's commit
// under way, or on a worker thread) and written back in one piece. A connection waiting for its
// next request holds no thread, so a thousand kept-alive phones cost a thousand sockets and no
// more.
//
//   auto connection = std::make_shared<HttpConnection>(std::move(socket), shared);
//   connection->Start();   ... later, from any thread: connection->Stop();
//
// A slow or hostile peer costs little. A connection has `request` time from the start of its
// TLS handshake to the end of its first request, and after each answer `idle + request` for its
// next one; one that misses it is closed with the log line "PEER dropped: no whole request
// within N s". One that sends nothing for `idle` after an answer is closed without a word (the
// keep-alive time). A body may have `maxBody` bytes; one over it (by its Content-Length or as
// it arrives) is answered 413, a request that cannot be read 400, each with its log line, and
// the connection closed. A connection serves `requestsPerConnection` requests, then closes
// after its last answer. While a request is being answered there is no deadline; a delay
// fault's hold is a timer, cut short by Stop, which also closes every connection not busy and
// closes the busy ones once they have answered.
//
// Every handler of a connection runs on the one thread of its loop; the object lives as long as
// an operation of its own is pending.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tracker/HttpRequest.h"
#include "tracker/RequestLog.h"
#include "tracker/Routes.h"

namespace makiru::tracker {

class ConnectionSet;

struct ConnectionLimits {
  std::chrono::milliseconds request{10'000};
  std::chrono::milliseconds idle{5'000};
  std::size_t maxBody = 1024 * 1024;
  std::size_t requestsPerConnection = 100;
};

// What every connection of a server shares (each holds a copy); what it names outlives them
// all.
struct ConnectionShared {
  boost::asio::ssl::context& tls;
  boost::asio::thread_pool& workers;
  Routes& routes;
  RequestLog& log;
  ConnectionSet& connections;
  ConnectionLimits limits;
  // Load balancers whose X-Forwarded-For names the client (ClientAddress.h).
  std::vector<std::string> trustedProxies;
};

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
 public:
  // The connection's own loop: each loop is run by one thread, so a connection's handlers
  // never run at once.
  using Executor = boost::asio::io_context::executor_type;
  using Socket = boost::asio::basic_stream_socket<boost::asio::ip::tcp, Executor>;

  HttpConnection(Socket socket, const ConnectionShared& shared);
  ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  void Start();
  void Stop();

 private:
  enum class Phase { Handshake, Idle, Reading, Busy, Holding, Writing, Closed };
  using Clock = std::chrono::steady_clock;

  void StartRequest();
  void Parse();
  void ReadMore();
  void Dispatch();
  void Answered(HttpRequest request, HttpReply reply);
  void Refuse(int status, const std::string& reason);
  void Write();
  void Written();
  // The connection's one deadline. Moving it later costs nothing: the timer, armed for an
  // earlier time, is armed again for the deadline when it fires; only a deadline earlier than
  // the armed time re-arms it at once.
  void SetTimer(Clock::time_point when);
  void CancelTimer();
  void Arm(Clock::time_point when);
  void TimerFired();
  void Close();
  HttpRequest RequestHead() const;

  ConnectionShared _shared;
  boost::asio::ssl::stream<Socket> _stream;
  boost::asio::steady_timer _timer;
  std::uint64_t _timerGeneration = 0;
  Clock::time_point _due = Clock::time_point::max();
  std::optional<Clock::time_point> _armedFor;
  std::string _peer;
  Phase _phase = Phase::Handshake;
  bool _stopping = false;
  bool _keepAlive = true;
  bool _continued = false;  // "100 Continue" sent for this request
  std::size_t _answered = 0;
  Clock::time_point _answeredAt;
  boost::beast::flat_buffer _input;
  std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> _parser;
  HttpRequest _request;
  HttpReply _reply;
  std::string _output;
};

}  // namespace makiru::tracker
