#include "tracker/HttpsServer.h"

#include <httplib.h>
#include <signal.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <thread>

#include "tracker/CertificateProblem.h"
#include "tracker/ClientAddress.h"
#include "tracker/ConnectionDeadlines.h"
#include "tracker/JsonText.h"
#include "tracker/TrackerService.h"
#include "tracker/console/ConsoleRoutes.h"

namespace makiru::tracker {
namespace {

// The client sends its reports in parts of under 8 KB; a body of more is refused with 413.
constexpr std::size_t kMaxBody = 1024 * 1024;
// Workers for connections at once. Each connection has one for as long as it lasts (the HTTP
// library's model), so there are many more than cores, and ConnectionDeadlines ends the
// connections that hold one without sending a request.
constexpr std::size_t kWorkers = 64;
constexpr ConnectionDeadlines::Times kDeadlines{.request = std::chrono::seconds(10),
                                                .idle = std::chrono::seconds(5)};
// A kept-alive connection serves this many requests, then makes way for others.
constexpr std::size_t kRequestsPerConnection = 100;

// The listener of the HTTP library, with the system's usual backlog: the library listens with
// one of 5, which drops the connections of a burst of clients and has them wait a second.
class Listener : public httplib::SSLServer {
 public:
  using httplib::SSLServer::SSLServer;
  bool UseSystemBacklog() { return ::listen(svr_sock_, SOMAXCONN) == 0; }
};

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string UtcStamp(std::int64_t ms) {
  std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  char millis[8];
  std::snprintf(millis, sizeof millis, ".%03dZ", static_cast<int>(ms % 1000));
  return std::string(text) + millis;
}

// Set once when the server is told to stop; answers held back by a delay fault wait on it.
class StopFlag {
 public:
  void Set() {
    {
      std::lock_guard lock(_mutex);
      _set = true;
    }
    _changed.notify_all();
  }
  bool IsSet() {
    std::lock_guard lock(_mutex);
    return _set;
  }
  void WaitFor(std::chrono::seconds time) {
    std::unique_lock lock(_mutex);
    _changed.wait_for(lock, time, [this] { return _set; });
  }

 private:
  std::mutex _mutex;
  std::condition_variable _changed;
  bool _set = false;
};

// Paths and field names come from outside: control characters in them must not make a line of
// the log look like two.
std::string Printable(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return text;
}

class RequestLog {
 public:
  RequestLog(std::ostream& log, std::vector<std::string> trustedProxies)
      : _log(log), _trustedProxies(std::move(trustedProxies)) {}
  // The client's address: the load balancer's word for it when the request came through one.
  std::string Peer(const httplib::Request& request) const {
    return ClientAddress(request.remote_addr, request.get_header_value("X-Forwarded-For"),
                         _trustedProxies);
  }
  void Write(const httplib::Request& request, int status, const std::string& note) {
    Write(request, note.empty() ? std::to_string(status) : std::to_string(status) + " " + note);
  }
  // A request that got no answer anyone reads: the outcome in place of a status.
  void Write(const httplib::Request& request, const std::string& outcome) {
    Write(Printable(UtcStamp(NowMs()) + " " + Peer(request) + " " + request.method + " " +
                    request.path + " " + outcome));
  }
  void Write(const std::string& line) {
    std::lock_guard lock(_mutex);
    _log << line << std::endl;
  }

 private:
  std::mutex _mutex;
  std::ostream& _log;
  const std::vector<std::string> _trustedProxies;
};

void Send(httplib::Response& response, int status, const std::string& body,
          const std::string& type = "application/json") {
  response.status = status;
  response.set_content(body, type.c_str());
}

// The answer to a request to an endpoint, held back as long as a delay fault says.
Answer Respond(TrackerService& service, StopFlag& stopping, const std::string& endpoint,
               const std::string& body, std::int64_t nowMs) {
  constexpr const char* kJson = "application/json";
  Answer answer;
  try {
    answer = service.Handle(endpoint, body, nowMs);
  } catch (const StoreError& error) {
    return {500, R"({"ServerReturnCode":-1,"message":"the store failed"})", kJson,
            std::string("store: ") + error.what()};
  } catch (const std::exception& error) {
    return {500, R"({"ServerReturnCode":-1,"message":"internal error"})", kJson,
            std::string("error: ") + error.what()};
  }
  if (answer.holdSeconds > 0) stopping.WaitFor(std::chrono::seconds(answer.holdSeconds));
  return answer;
}

std::string RefusalBody(int code, const std::string& message) {
  return JsonText({{"ServerReturnCode", code}, {"serverTime", NowMs()}, {"message", message}});
}

}  // namespace

int Serve(const ServeOptions& options, std::ostream& out, std::ostream& log) {
  // The signals are taken by a thread of ours with sigwait, never by a handler, so stopping
  // the server happens outside signal context. Blocked before any other thread starts, so
  // every thread inherits the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  RequestLog requestLog(log, options.trustedProxies);
  std::unique_ptr<Store> store;
  try {
    store = OpenStore(options.db);
  } catch (const StoreError& error) {
    log << "makiru-tracker: " << error.what() << std::endl;
    return 1;
  }
  TrackerService service(*store);
  ConsoleService console(*store, DefaultWebRoot());
  auto serverClock = [&options] { return NowMs() + options.clockOffsetMs; };

  Listener server(options.cert.c_str(), options.key.c_str());
  if (!server.is_valid()) {
    log << "makiru-tracker: cannot load the certificate " << options.cert << " with the key "
        << options.key << ": " << CertificateProblem(options.cert, options.key) << std::endl;
    return 1;
  }
  server.set_payload_max_length(kMaxBody);
  server.set_keep_alive_max_count(kRequestsPerConnection);
  server.set_keep_alive_timeout(kDeadlines.idle.count() / 1000);
  // Without it each answer waits for the peer's delayed acknowledgement of the one before.
  server.set_tcp_nodelay(true);
  server.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };

  ConnectionDeadlines deadlines(server.ssl_context(), kDeadlines, [&](const std::string& peer) {
    requestLog.Write(UtcStamp(NowMs()) + " " + peer + " dropped: no whole request within " +
                     std::to_string(kDeadlines.request.count() / 1000) + " s");
  });
  server.set_logger([&](const httplib::Request& request, const httplib::Response&) {
    deadlines.Answered(request.ssl);
  });
  const std::string tooLarge = "the body is over " + std::to_string(kMaxBody) + " bytes";
  // Refusals made by the HTTP library itself (a request it cannot read, a body over the limit
  // on a path that is no endpoint) have no body of ours: they get one, and their log line.
  server.set_error_handler(httplib::Server::HandlerWithResponse(
      [&](const httplib::Request& request, httplib::Response& response) {
        if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        bool noPath = response.status == 404 || response.status == 405;
        std::string reason = response.status == 413 ? tooLarge
                             : noPath               ? "there is no such path"
                                                    : "the request cannot be read";
        Send(response, response.status, RefusalBody(noPath ? 4 : 3, reason));
        requestLog.Write(request, response.status, "refused: " + reason);
        return httplib::Server::HandlerResponse::Handled;
      }));

  StopFlag stopping;
  // The body is read here, not by the library, which would refuse a form of more than 8 KB.
  auto endpoint = [&](const httplib::Request& request, httplib::Response& response,
                      const httplib::ContentReader& reader) {
    std::string body;
    bool over = false;
    bool read = reader([&](const char* data, std::size_t size) {
      over = body.size() + size > kMaxBody;
      if (!over) body.append(data, size);
      return !over;
    });
    deadlines.Busy(request.ssl);
    // The library says 413 for a Content-Length over the limit, before reading the body.
    if (!read && (over || response.status == 413)) {
      Send(response, 413, RefusalBody(3, tooLarge));
      requestLog.Write(request, 413, "refused: " + tooLarge);
      return;
    }
    if (!read) {
      // The peer went away or was dropped: nobody reads an answer, and nothing was reported.
      Send(response, 400, RefusalBody(3, "the body was cut short"));
      requestLog.Write(request, "cut short: the body did not arrive whole");
      return;
    }
    Answer answer = Respond(service, stopping, request.matches[1].str(), body, serverClock());
    Send(response, answer.status, answer.body, answer.contentType);
    requestLog.Write(request, answer.status, answer.note);
  };
  server.Post(R"(/tracker/([A-Za-z]+))", httplib::Server::HandlerWithContentReader(endpoint));
  AddConsoleRoutes(
      server, console, serverClock,
      [&](const httplib::Request& request, int status, const std::string& note) {
        requestLog.Write(request, status, note);
      },
      [&](const httplib::Request& request) { return requestLog.Peer(request); });
  auto notFound = [&](const httplib::Request& request, httplib::Response& response) {
    Send(response, 404, R"({"message":"there is no such path"})");
    requestLog.Write(request, 404, "");
  };
  // Any path at all, line breaks included, so that every request gets its log line.
  const std::string anyPath = R"([\s\S]*)";
  server.Post(anyPath, notFound);
  server.Get(anyPath, notFound);
  server.Put(anyPath, notFound);
  server.Delete(anyPath, notFound);
  server.Patch(anyPath, notFound);

  int port = options.port;
  if (port == 0) {
    port = server.bind_to_any_port(options.host);
  } else if (!server.bind_to_port(options.host, port)) {
    port = -1;
  }
  if (port <= 0 || !server.UseSystemBacklog()) {
    log << "makiru-tracker: cannot listen on " << options.host << ":" << options.port << std::endl;
    return 1;
  }
  // An IPv6 address is bracketed in a URL.
  std::string host =
      options.host.find(':') == std::string::npos ? options.host : "[" + options.host + "]";
  out << "listening on https://" << host << ":" << port << std::endl;

  std::atomic<bool> finished = false;
  std::thread signalWatcher([&] {
    const timespec poll{0, 200'000'000};
    while (!finished) {
      int signalNumber = sigtimedwait(&stopSignals, nullptr, &poll);
      if (signalNumber == SIGTERM || signalNumber == SIGINT) {
        requestLog.Write(std::string("makiru-tracker: ") + strsignal(signalNumber) + ", stopping");
        stopping.Set();
        // A signal that comes before the accept loop has started would find nothing to stop:
        // keep asking until the loop has ended.
        while (!finished) {
          server.stop();
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return;
      }
    }
  });
  bool listened = server.listen_after_bind();
  finished = true;
  signalWatcher.join();
  if (!listened && !stopping.IsSet()) {
    log << "makiru-tracker: the server stopped on an error" << std::endl;
    return 1;
  }
  requestLog.Write("makiru-tracker: stopped");
  return 0;
}

}  // namespace makiru::tracker
