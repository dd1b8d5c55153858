#include "tracker/HttpsServer.h"

#include <openssl/ssl.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "tracker/CertificateProblem.h"
#include "tracker/ConnectionSet.h"
#include "tracker/HttpConnection.h"
#include "tracker/RequestLog.h"
#include "tracker/Routes.h"
#include "tracker/TrackerService.h"

namespace makiru::tracker {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;

// Threads that answer requests: they block on the store, never on a connection. On SQLite a
// report waiting for its commit holds none (one leads the group under way); on PostgreSQL each
// request holds one for its transaction, so there are enough for the store's own concurrency.
constexpr std::size_t kWorkers = 64;
constexpr ConnectionLimits kLimits{};

// One event loop for each core the process may use, each run by a thread of its own.
std::size_t LoopThreads() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
  return static_cast<std::size_t>(std::max(1, CPU_COUNT(&cores)));
}

// The certificate chain and its key, as httplib's server loads them; false when either cannot
// be used (the reason is found by CertificateProblem).
bool LoadCertificate(asio::ssl::context& tls, const ServeOptions& options) {
  SSL_CTX* context = tls.native_handle();
  SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
  SSL_CTX_set_options(context,
                      SSL_OP_NO_COMPRESSION | SSL_OP_NO_SESSION_RESUMPTION_ON_RENEGOTIATION);
  return SSL_CTX_use_certificate_chain_file(context, options.cert.c_str()) == 1 &&
         SSL_CTX_use_PrivateKey_file(context, options.key.c_str(), SSL_FILETYPE_PEM) == 1 &&
         SSL_CTX_check_private_key(context) == 1;
}

// Binds and listens with the system's backlog; false when the address cannot be had.
bool Listen(tcp::acceptor& acceptor, const std::string& host, int port) {
  error_code error;
  tcp::resolver resolver(acceptor.get_executor());
  auto found = resolver.resolve(host, std::to_string(port),
                                tcp::resolver::numeric_service | tcp::resolver::passive, error);
  if (error || found.empty()) return false;
  tcp::endpoint endpoint = found.begin()->endpoint();
  acceptor.open(endpoint.protocol(), error);
  if (!error) acceptor.set_option(tcp::acceptor::reuse_address(true), error);
  if (!error) acceptor.bind(endpoint, error);
  if (!error) acceptor.listen(SOMAXCONN, error);
  return !error;
}

// Accepts connections until the acceptor is closed, handing them to the loops in turn. A
// failure to accept (too many open files) waits a moment rather than spinning.
class Acceptor {
 public:
  Acceptor(std::vector<asio::io_context>& loops, tcp::acceptor& acceptor, ConnectionShared& shared)
      : _loops(loops), _acceptor(acceptor), _shared(shared), _pause(acceptor.get_executor()) {}

  void Next() {
    asio::io_context& loop = _loops[_next++ % _loops.size()];
    _acceptor.async_accept(
        loop.get_executor(), [this](const error_code& error, HttpConnection::Socket socket) {
          if (!_acceptor.is_open()) return;
          if (error) {
            _pause.expires_after(std::chrono::milliseconds(50));
            _pause.async_wait([this](const error_code& waited) {
              if (!waited) Next();
            });
            return;
          }
          error_code ignored;
          // Without it each answer waits for the peer's delayed acknowledgement of the one before.
          socket.set_option(tcp::no_delay(true), ignored);
          auto connection = std::make_shared<HttpConnection>(std::move(socket), _shared);
          if (_shared.connections.Add(connection)) connection->Start();
          Next();
        });
  }

  void Stop() {
    error_code ignored;
    _acceptor.close(ignored);
    _pause.cancel();
  }

 private:
  std::vector<asio::io_context>& _loops;
  tcp::acceptor& _acceptor;
  ConnectionShared& _shared;
  asio::steady_timer _pause;
  std::size_t _next = 0;
};

void RunLoop(asio::io_context& loop, RequestLog& log) {
  for (;;) {
    try {
      loop.run();
      return;
    } catch (const std::exception& error) {
      log.Write(std::string("makiru-tracker: ") + error.what());
    }
  }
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
  ConsoleService console(*store, DefaultWebRoot());
  Routes routes(*store, service, console, [&options] { return NowMs() + options.clockOffsetMs; });

  asio::ssl::context tls(asio::ssl::context::tls_server);
  if (!LoadCertificate(tls, options)) {
    log << "makiru-tracker: cannot load the certificate " << options.cert << " with the key "
        << options.key << ": " << CertificateProblem(options.cert, options.key) << std::endl;
    return 1;
  }

  // Declared before the loops, whose end ends any connection left: what a connection uses
  // outlives it. The workers have finished (joined) before the loops end.
  ConnectionSet connections;
  asio::thread_pool workers(kWorkers);
  std::vector<asio::io_context> loops(LoopThreads());
  tcp::acceptor listener(loops[0]);
  if (!Listen(listener, options.host, options.port)) {
    log << "makiru-tracker: cannot listen on " << options.host << ":" << options.port << std::endl;
    return 1;
  }
  // An IPv6 address is bracketed in a URL.
  std::string host =
      options.host.find(':') == std::string::npos ? options.host : "[" + options.host + "]";
  out << "listening on https://" << host << ":" << listener.local_endpoint().port() << std::endl;

  ConnectionShared shared{
      tls, workers, routes, requestLog, connections, kLimits, options.trustedProxies};
  Acceptor acceptor(loops, listener, shared);
  acceptor.Next();
  // Each loop runs until the stop, then until its last connection has closed.
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> running;
  for (auto& loop : loops) running.push_back(asio::make_work_guard(loop));

  std::atomic<bool> finished = false;
  std::thread signalWatcher([&] {
    const timespec poll{0, 200'000'000};
    while (!finished) {
      int signalNumber = sigtimedwait(&stopSignals, nullptr, &poll);
      if (signalNumber == SIGTERM || signalNumber == SIGINT) {
        requestLog.Write(std::string("makiru-tracker: ") + strsignal(signalNumber) + ", stopping");
        // The loops end once the last connection has answered and closed.
        asio::post(loops[0], [&] {
          acceptor.Stop();
          connections.StopAll();
          for (auto& guard : running) guard.reset();
        });
        return;
      }
    }
  });
  std::vector<std::thread> loopThreads;
  for (std::size_t i = 1; i < loops.size(); ++i) {
    loopThreads.emplace_back([&, i] { RunLoop(loops[i], requestLog); });
  }
  RunLoop(loops[0], requestLog);
  for (auto& thread : loopThreads) thread.join();
  finished = true;
  signalWatcher.join();
  workers.join();
  requestLog.Write("makiru-tracker: stopped");
  return 0;
}

}  // namespace makiru::tracker
