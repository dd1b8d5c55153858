// The backend client's HTTP against a local makiru-tracker over HTTPS: one handshake round trip
// (form POST, verified TLS on a kept-alive connection, the answer read with the kit's reader),
// and the connections opened for 200 requests to one host (goal: 1).
//
// The benchmark makes its own CA and certificate with openssl and starts the server from the
// build folder (makiru-tracker beside this program's folder) on 127.0.0.1 with a free port;
// without openssl or the server it reports an error and measures nothing.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "kit/Json.h"
#include "platform/net/CurlHttpClient.h"

namespace makiru {
namespace {

namespace fs = std::filesystem;

// Runs a throwaway HTTPS server process and times a client against it. The constructor makes the
// certificates, registers game 1 with a fresh secret, forks the server and reads its address from
// a pipe; a failed step leaves the address empty, which Ready reports. Both benchmarks share the
// one instance behind Tracker, check Ready first, then send the form built by Handshake through
// RoundTrip, which blocks until the operation is done. The destructor stops the server before it
// deletes the folder.
class LocalTracker {
 public:
  LocalTracker() {
    std::string pattern = (fs::temp_directory_path() / "makiru-bench-tracker-XXXXXX").string();
    // mkdtemp writes the final name over the X's in the buffer, so _dir is set only once the
    // folder exists; while it is empty the destructor deletes nothing.
    if (!mkdtemp(pattern.data())) return;
    _dir = pattern;
    const fs::path tracker =
        fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "makiru-tracker";
    const std::string d = _dir.string();
    // The && chain stops at the first command that fails, and its status reaches the check below.
    // The subjectAltName line matters because the client connects to an IP address, which is
    // verified against an IP entry of the certificate.
    const std::string setup =
        "cd '" + d +
        "' && "
        "openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 "
        "-subj /CN=BenchCA && "
        "openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr "
        "-subj /CN=127.0.0.1 && "
        "printf 'subjectAltName=IP:127.0.0.1\\n' > ext.cnf && "
        "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial "
        "-out server.pem -days 2 -extfile ext.cnf && "
        "openssl rand -hex 16 > game.secret && '" +
        tracker.string() + "' game add --db t.db --id 1 --secret-file game.secret";
    if (std::system((setup + " >/dev/null 2>&1").c_str()) != 0) return;
    std::ifstream(_dir / "game.secret") >> _secret;

    int out[2];
    if (pipe(out) != 0) return;
    // If fork fails, -1 takes the parent's path: once the write end is closed no writer is left,
    // fgets meets end of file and _url stays empty.
    _pid = fork();
    if (_pid == 0) {
      dup2(out[1], STDOUT_FILENO);
      const int null = ::open("/dev/null", O_WRONLY);
      dup2(null, STDERR_FILENO);
      ::close(out[0]);
      const std::string db = d + "/t.db", cert = d + "/server.pem", key = d + "/server.key";
      // Port 0 lets the system pick a free port, so the address is known only from what the server
      // prints.
      execl(tracker.c_str(), "makiru-tracker", "serve", "--db", db.c_str(), "--cert", cert.c_str(),
            "--key", key.c_str(), "--host", "127.0.0.1", "--port", "0",
            static_cast<char*>(nullptr));
      // Reached only when execl fails; _exit skips the exit handlers and stdio flushing inherited
      // from the benchmark process.
      _exit(127);
    }
    ::close(out[1]);
    FILE* lines = fdopen(out[0], "r");
    char first[256] = {};
    if (lines && std::fgets(first, sizeof first, lines)) {
      const std::string line = first;
      const auto at = line.find("https://");
      if (at != std::string::npos) _url = line.substr(at, line.find_last_not_of("\r\n") - at + 1);
    }
  }
  ~LocalTracker() {
    // The test must stay above zero: _pid is -1 when nothing was started, and kill(-1) would
    // signal every process this user may signal.
    if (_pid > 0) {
      kill(_pid, SIGTERM);
      waitpid(_pid, nullptr, 0);
    }
    if (!_dir.empty()) fs::remove_all(_dir);
  }

  bool Ready() const { return !_url.empty(); }
  std::string Url() const { return _url + "/tracker"; }
  fs::path CaFile() const { return _dir / "ca.pem"; }
  const std::string& Secret() const { return _secret; }

 private:
  fs::path _dir;
  pid_t _pid = -1;
  std::string _url;
  std::string _secret;
};

// Built on the first call and kept until the program exits, so start-up stays outside the timed
// loops; a failed start is not tried again.
LocalTracker& Tracker() {
  static LocalTracker tracker;
  return tracker;
}

HttpRequest Handshake(const LocalTracker& tracker) {
  HttpRequest request;
  request.url = tracker.Url() + "/initialize";
  request.timeoutSeconds = 10;
  request.chunkedTransfer = false;
  for (const auto& [name, value] :
       std::initializer_list<HttpForm::Field>{{"clientApiVersion", "1.2"},
                                              {"secretKey", tracker.Secret()},
                                              {"gameId", "1"},
                                              {"platform", "2"},
                                              {"environment", "3"},
                                              {"deviceId", "bench-device"},
                                              {"userAge", "0"},
                                              {"lang", "English"},
                                              {"deviceModel", "PC"},
                                              {"deviceOs", "Linux"},
                                              {"clientVersion", "0.1"}})
    request.form.AddField(name, value);
  return request;
}

HttpResponse RoundTrip(CurlHttpClient& http, HttpRequest request) {
  const auto operation = http.Send(std::move(request));
  // The loop has no limit of its own, so it ends only when the operation reports that it is done.
  while (!operation->IsDone()) {
    http.AwaitInFlight(10);
    http.Poll(0);
  }
  return operation->Response();
}

void BM_HandshakeRoundTrip(benchmark::State& state) {
  LocalTracker& tracker = Tracker();
  if (!tracker.Ready()) {
    state.SkipWithError("no local makiru-tracker (needs openssl and build/makiru-tracker)");
    return;
  }
  CurlHttpClient http({tracker.CaFile()});
  RoundTrip(http, Handshake(tracker));  // opens the kept-alive connection
  for (auto _ : state) {
    const HttpResponse response = RoundTrip(http, Handshake(tracker));
    const kit::JsonValue answer = kit::Json::Deserialize(response.body);
    if (response.status != 200 || !answer.IsObject()) {
      // SkipWithError only marks the run as failed; the break is what leaves the loop.
      state.SkipWithError(("the handshake failed: " + response.error).c_str());
      break;
    }
  }
  // Includes the connection of the untimed first request, so 1 means that every timed request
  // reused it.
  state.counters["connections"] = static_cast<double>(http.ConnectionsOpened());
}

void BM_ConnectionsFor200Requests(benchmark::State& state) {
  LocalTracker& tracker = Tracker();
  if (!tracker.Ready()) {
    state.SkipWithError("no local makiru-tracker (needs openssl and build/makiru-tracker)");
    return;
  }
  long opened = 0;
  for (auto _ : state) {
    // A new client for each iteration starts the count afresh, so the figure reported is that of
    // the last 200 requests alone.
    CurlHttpClient http({tracker.CaFile()});
    for (int i = 0; i < 200; ++i) RoundTrip(http, Handshake(tracker));
    opened = http.ConnectionsOpened();
  }
  state.counters["connections_opened"] = static_cast<double>(opened);
}

BENCHMARK(BM_HandshakeRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConnectionsFor200Requests)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace makiru
