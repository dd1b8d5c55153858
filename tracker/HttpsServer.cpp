#include "tracker/HttpsServer.h"

#include <httplib.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <thread>

#include "tracker/CertificateProblem.h"
#include "tracker/TrackerService.h"

namespace makiru::tracker {
namespace {

constexpr std::size_t kMaxBody = 4 * 1024 * 1024;
constexpr const char* kGarbage = "<html><body>502 Bad Gateway</body></html>";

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
  explicit RequestLog(std::ostream& log) : _log(log) {}
  void Write(const httplib::Request& request, int status, const std::string& note) {
    std::string line = UtcStamp(NowMs()) + " " + request.remote_addr + " " + request.method + " " +
                       request.path + " " + std::to_string(status);
    if (!note.empty()) line += " " + note;
    Write(Printable(std::move(line)));
  }
  void Write(const std::string& line) {
    std::lock_guard lock(_mutex);
    _log << line << std::endl;
  }

 private:
  std::mutex _mutex;
  std::ostream& _log;
};

void Send(httplib::Response& response, int status, const std::string& body,
          const std::string& type = "application/json") {
  response.status = status;
  response.set_content(body, type.c_str());
}

// The answer to a request to an endpoint, with the fault in force shown.
Answer Respond(Store& store, TrackerService& service, StopFlag& stopping,
               const std::string& endpoint, const std::string& body) {
  constexpr const char* kJson = "application/json";
  Fault fault;
  try {
    fault = store.TakeFault(endpoint);
  } catch (const StoreError& error) {
    return {500, R"({"ServerReturnCode":-1,"message":"the store failed"})", kJson,
            std::string("store: ") + error.what()};
  }
  if (fault.mode == Fault::Mode::ServerError) {
    return {500, R"({"ServerReturnCode":-1,"message":"fault injected: 500"})", kJson, "fault=500"};
  }
  if (fault.mode == Fault::Mode::Garbage) return {200, kGarbage, "text/html", "fault=garbage"};
  Answer answer;
  try {
    answer = service.Handle(endpoint, body, NowMs());
  } catch (const std::exception& error) {
    answer = {500, R"({"ServerReturnCode":-1,"message":"internal error"})", kJson,
              std::string("error: ") + error.what()};
  }
  if (fault.mode == Fault::Mode::Delay) {
    answer.note += " fault=" + fault.ToString();
    stopping.WaitFor(std::chrono::seconds(fault.delaySeconds));
  }
  return answer;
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

  RequestLog requestLog(log);
  std::unique_ptr<Store> store;
  try {
    store = OpenStore(options.db);
  } catch (const StoreError& error) {
    log << "makiru-tracker: " << error.what() << std::endl;
    return 1;
  }
  TrackerService service(*store);

  httplib::SSLServer server(options.cert.c_str(), options.key.c_str());
  if (!server.is_valid()) {
    log << "makiru-tracker: cannot load the certificate " << options.cert << " with the key "
        << options.key << ": " << CertificateProblem(options.cert, options.key) << std::endl;
    return 1;
  }
  server.set_payload_max_length(kMaxBody);
  server.set_keep_alive_max_count(100000);
  server.set_keep_alive_timeout(5);

  StopFlag stopping;
  server.Post(
      R"(/tracker/([A-Za-z]+))", [&](const httplib::Request& request, httplib::Response& response) {
        Answer answer = Respond(*store, service, stopping, request.matches[1].str(), request.body);
        Send(response, answer.status, answer.body, answer.contentType);
        requestLog.Write(request, answer.status, answer.note);
      });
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
  if (port <= 0) {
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
