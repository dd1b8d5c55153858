/*
 * Drives one TLS connection as a state machine on its event loop: after the handshake it
 * alternates between parsing what has arrived and reading more, until a whole request can go to
 * the routes. Their reply is posted back to the loop, held if asked, serialized and written, and
 * the next request then starts with whatever bytes are already buffered. _phase tells the timer,
 * Stop and the completion handlers what they may do, and handlers that find it Closed return at
 * once. One timer serves every deadline, and each pending operation holds a shared pointer that
 * keeps the connection alive.
 */
#include "tracker/HttpConnection.h"

#include <strings.h>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/status.hpp>

#include "tracker/ClientAddress.h"
#include "tracker/ConnectionSet.h"
#include "tracker/RequestTarget.h"

namespace makiru::tracker {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using boost::system::error_code;

// How much of a request is read at a time; the body limit bounds the whole.
constexpr std::size_t kReadSize = 16 * 1024;
// A peer has the idle time to take an answer, and this long more for each megabyte of it.
constexpr std::chrono::milliseconds kWritePerMegabyte{1'000};

std::string_view View(boost::beast::string_view text) {
  return {text.data(), text.size()};
}

// The views need not end in a null, so the comparison is bounded by the size; equal sizes are
// required first, so a prefix does not match.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The status line, the headers and the body as one piece, so that the answer leaves in one
// write (one TLS record when it fits in one).
std::string Serialized(const HttpReply& reply, bool withBody, bool close, std::size_t left,
                       std::chrono::milliseconds idle) {
  std::string reason(
      http::obsolete_reason(http::int_to_status(static_cast<unsigned>(reply.status))));
  std::string out;
  out.reserve(256 + (withBody ? reply.body.size() : 0));
  out += "HTTP/1.1 " + std::to_string(reply.status) + " " + reason + "\r\n";
  out += "Content-Type: " + reply.contentType + "\r\n";
  for (const auto& [name, value] : reply.headers) out += name + ": " + value + "\r\n";
  // The length is the body's even when withBody is false, so a HEAD answer still announces it.
  out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  if (close) {
    out += "Connection: close\r\n";
  } else {
    // Milliseconds become whole seconds: an idle time of 5000 gives timeout=5, and with a limit of
    // 100 requests the first answer says max=99.
    out += "Connection: keep-alive\r\nKeep-Alive: timeout=" + std::to_string(idle.count() / 1000) +
           ", max=" + std::to_string(left) + "\r\n";
  }
  out += "\r\n";
  if (withBody) out += reply.body;
  return out;
}

}  // namespace

HttpConnection::HttpConnection(Socket socket, const ConnectionShared& shared)
    : _shared(shared), _stream(std::move(socket), shared.tls), _timer(_stream.get_executor()) {
  error_code ignored;
  // The lookup fails if the peer has already gone; the connection then goes by "?" in the log.
  auto peer = _stream.next_layer().remote_endpoint(ignored);
  _peer = ignored ? "?" : peer.address().to_string();
}

// Runs once the last handler holding the connection is gone, and also for a connection that Add
// turned away.
HttpConnection::~HttpConnection() {
  _shared.connections.Remove(this);
}

void HttpConnection::Start() {
  asio::dispatch(_stream.get_executor(), [self = shared_from_this()] {
    // This deadline is not renewed when the handshake ends, so a slow handshake leaves less time
    // for the first request.
    self->SetTimer(Clock::now() + self->_shared.limits.request);
    self->_stream.async_handshake(asio::ssl::stream_base::server, [self](const error_code& error) {
      if (self->_phase == Phase::Closed) return;
      if (error) return self->Close();
      // Reading rather than Idle, so that Parse does not push the deadline back when the first
      // bytes come.
      self->_phase = Phase::Reading;
      self->StartRequest();
    });
  });
}

void HttpConnection::Stop() {
  asio::post(_stream.get_executor(), [self = shared_from_this()] {
    // Set before the switch, because Write reads it to announce the close of a held answer.
    self->_stopping = true;
    switch (self->_phase) {
      case Phase::Handshake:
      case Phase::Idle:
      case Phase::Reading:
        self->Close();
        break;
      case Phase::Holding:
        self->CancelTimer();
        self->Write();
        break;
      case Phase::Busy:
      case Phase::Writing:
      case Phase::Closed:
        break;  // closes once its answer is written
    }
  });
}

void HttpConnection::StartRequest() {
  // A parser serves one message, so each request gets a new one; _input is kept, as it may already
  // hold the next request's first bytes.
  _parser.emplace();
  _parser->body_limit(_shared.limits.maxBody);
  // Lets one put go on from the header into the body instead of stopping between them.
  _parser->eager(true);
  _continued = false;
  Parse();
}

void HttpConnection::Parse() {
  if (_phase == Phase::Idle && _input.size() > 0) {
    // The next request has begun: it has the rest of its time to arrive whole.
    _phase = Phase::Reading;
    // Counted from the last answer, not from now: with 5 s idle and 10 s request, a first byte at
    // 4 s leaves until 15 s, and sending byte by byte gains nothing.
    SetTimer(_answeredAt + _shared.limits.idle + _shared.limits.request);
  }
  while (_input.size() > 0 && !_parser->is_done()) {
    error_code error;
    std::size_t used = _parser->put(_input.data(), error);
    _input.consume(used);
    // What put did not consume stays in _input and is offered again together with the next read.
    if (error == http::error::need_more) break;
    if (error == http::error::body_limit) {
      return Refuse(413, "the body is over " + std::to_string(_shared.limits.maxBody) + " bytes");
    }
    if (error) return Refuse(400, "the request cannot be read");
  }
  if (_parser->is_done()) return Dispatch();
  // Reached only while the body is incomplete. A client that sent Expect may be waiting for the
  // interim answer, and _continued keeps later passes from sending it twice.
  if (_parser->is_header_done() && !_continued) {
    _continued = true;
    auto expect = _parser->get().find(http::field::expect);
    if (expect != _parser->get().end() && SameText(View(expect->value()), "100-continue")) {
      static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      asio::async_write(_stream, asio::buffer(kContinue.data(), kContinue.size()),
                        [self = shared_from_this()](const error_code& error, std::size_t) {
                          if (self->_phase == Phase::Closed) return;
                          if (error) return self->Close();
                          // Reading resumes only once the interim write is done, so the final
                          // answer's write cannot overlap it.
                          self->ReadMore();
                        });
      return;
    }
  }
  ReadMore();
}

void HttpConnection::ReadMore() {
  // At most one read is pending, and none while a request is being answered, so a peer that leaves
  // meanwhile is noticed only at the write or later.
  _stream.async_read_some(_input.prepare(kReadSize), [self = shared_from_this()](
                                                         const error_code& error,
                                                         std::size_t size) {
    if (self->_phase == Phase::Closed) return;
    if (error) {
      // The peer went away (or was dropped) amid a request: nothing was answered.
      if (self->_phase == Phase::Reading && self->_parser->is_header_done()) {
        self->_shared.log.Write(self->RequestHead(), "cut short: the body did not arrive whole");
      }
      return self->Close();
    }
    self->_input.commit(size);
    self->Parse();
  });
}

// Reads the parser's message in place, so it must run before Dispatch releases it. Headers and
// body stay empty, and the peer is the socket's address, not a forwarded one.
HttpRequest HttpConnection::RequestHead() const {
  const auto& message = _parser->get();
  RequestTarget target = RequestTarget::Parse(View(message.target()));
  HttpRequest request;
  request.method = std::string(message.method_string());
  request.path = std::move(target.path);
  request.query = std::move(target.query);
  request.peer = _peer;
  return request;
}

void HttpConnection::Dispatch() {
  _phase = Phase::Busy;
  CancelTimer();
  auto message = _parser->release();
  _keepAlive = message.keep_alive();
  HttpRequest request;
  RequestTarget target = RequestTarget::Parse(View(message.target()));
  request.method = std::string(message.method_string());
  request.path = std::move(target.path);
  request.query = std::move(target.query);
  for (const auto& field : message) {
    request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
  }
  request.body = std::move(message.body());
  request.peer = ClientAddress(_peer, request.Header("X-Forwarded-For"), _shared.trustedProxies);
  // The answer comes back to this connection's loop, kept running by the work guard meanwhile,
  // from the thread that made it.
  Routes::Answered answered = [self = shared_from_this(),
                               guard = asio::make_work_guard(_stream.get_executor())](
                                  HttpRequest asked, HttpReply reply) mutable {
    asio::post(guard.get_executor(), [self = std::move(self), asked = std::move(asked),
                                      reply = std::move(reply)]() mutable {
      self->Answered(std::move(asked), std::move(reply));
    });
  };
  // A report queued behind a commit under way costs no thread until the commit's leader runs
  // it; anything else is answered on a worker, which may block on the store.
  if (_shared.routes.AnswerQueued(request, answered)) return;
  // The capture refers to the Routes object itself, not to this connection's member, so the task
  // does not depend on the connection for it.
  asio::post(_shared.workers, [&routes = _shared.routes, request = std::move(request),
                               answered = std::move(answered)]() mutable {
    routes.AnswerLater(std::move(request), std::move(answered));
  });
}

void HttpConnection::Answered(HttpRequest request, HttpReply reply) {
  _request = std::move(request);
  _reply = std::move(reply);
  if (_phase == Phase::Closed) return;
  // No hold once stopping: Stop has already run and would not come again to cut it short.
  if (_reply.holdSeconds > 0 && !_stopping) {
    _phase = Phase::Holding;
    SetTimer(Clock::now() + std::chrono::seconds(_reply.holdSeconds));
    return;
  }
  Write();
}

void HttpConnection::Refuse(int status, const std::string& reason) {
  // The parser still has whatever it could read of the request, which is what the log line shows.
  _request = RequestHead();
  _reply = Refusal(status, 3, reason);
  // What follows in the stream cannot be told from the refused request's rest.
  _keepAlive = false;
  _phase = Phase::Busy;
  Write();
}

// Expects _request, _reply and _keepAlive to be set, and no other write to be pending.
void HttpConnection::Write() {
  ++_answered;
  // The count includes this answer, so with a limit of 100 the 100th one announces the close.
  bool close = !_keepAlive || _stopping || _answered >= _shared.limits.requestsPerConnection;
  _keepAlive = !close;
  _shared.log.Write(_request, _reply.status, _reply.note);
  _output = Serialized(_reply, _request.method != "HEAD", close,
                       _shared.limits.requestsPerConnection - _answered, _shared.limits.idle);
  _reply = {};
  _phase = Phase::Writing;
  // Whole megabytes only: an output of 2.5 MiB counts as 2, which with 5 s idle gives 7 s in all.
  auto megabytes = static_cast<std::int64_t>(_output.size() >> 20);
  SetTimer(Clock::now() + _shared.limits.idle + kWritePerMegabyte * megabytes);
  // The buffer only points into _output, which must stay unchanged until the handler runs.
  asio::async_write(_stream, asio::buffer(_output),
                    [self = shared_from_this()](const error_code& error, std::size_t) {
                      if (self->_phase == Phase::Closed) return;
                      if (error) return self->Close();
                      self->Written();
                    });
}

void HttpConnection::Written() {
  std::string().swap(_output);  // a huge answer's memory goes at once
  // So does the room a large body took, so that a thousand idle connections stay small.
  if (_input.size() == 0 && _input.capacity() > 4 * kReadSize) _input.shrink_to_fit();
  // Tested again because Stop may have come during the write, after keep-alive was announced.
  if (!_keepAlive || _stopping) return Close();
  // Set before StartRequest, whose Parse moves on to Reading at once if a further request is
  // already buffered.
  _phase = Phase::Idle;
  _answeredAt = Clock::now();
  SetTimer(_answeredAt + _shared.limits.idle);
  StartRequest();
}

// With the timer armed for 10 s, a deadline of 15 s changes only _due, while one of 7 s re-arms
// it.
void HttpConnection::SetTimer(Clock::time_point when) {
  _due = when;
  if (!_armedFor || when < *_armedFor) Arm(when);
}

void HttpConnection::CancelTimer() {
  // The armed wait is left to run out; it finds this value and does nothing.
  _due = Clock::time_point::max();
}

void HttpConnection::Arm(Clock::time_point when) {
  // Re-arming cancels the earlier wait, but its handler may already be queued without an error;
  // the outdated number makes it return.
  std::uint64_t generation = ++_timerGeneration;
  _armedFor = when;
  _timer.expires_at(when);
  _timer.async_wait([self = shared_from_this(), generation](const error_code& error) {
    if (error || generation != self->_timerGeneration || self->_phase == Phase::Closed) return;
    // Cleared even when no deadline is set, so that the next SetTimer arms the timer again.
    self->_armedFor.reset();
    if (self->_due == Clock::time_point::max()) return;
    if (self->_due > Clock::now()) return self->Arm(self->_due);
    self->TimerFired();
  });
}

void HttpConnection::TimerFired() {
  switch (_phase) {
    case Phase::Handshake:
    case Phase::Reading:
      _shared.log.WritePeer(_peer, "dropped: no whole request within " +
                                       std::to_string(_shared.limits.request.count() / 1000) +
                                       " s");
      Close();
      break;
    case Phase::Holding:
      Write();
      break;
    case Phase::Idle:
    case Phase::Writing:
      // Nothing is logged here: an idle peer has no request open, and Write has already logged the
      // one being answered.
      Close();
      break;
    case Phase::Busy:
    case Phase::Closed:
      break;
  }
}

void HttpConnection::Close() {
  if (_phase == Phase::Closed) return;
  // Set before the socket closes, so that pending handlers, completing with an error, return and
  // let go of the connection.
  _phase = Phase::Closed;
  // The timer's wait holds the connection: it goes now.
  ++_timerGeneration;
  _timer.cancel();
  error_code ignored;
  auto& socket = _stream.next_layer();
  socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  socket.close(ignored);
}

}  // namespace makiru::tracker
