// The anchor the tracker's speed is measured against (bench/server_goals.sh): a minimal
// cpp-httplib HTTPS server that answers every POST under /tracker with one fixed JSON object,
// enough for makiru-loadgen to count each request as accepted. Its changes from the library's
// defaults are the tracker's settings: TCP_NODELAY, 100 requests per kept-alive connection (the
// library's 5 would make every fifth request a TLS handshake), and a worker for each of the
// benchmark's 64 connections, so that its figures are the library's and not a stall's.
//
//   anchor_server CERT KEY   prints "listening on https://127.0.0.1:PORT", serves until
//                                  SIGTERM or SIGINT

#include <httplib.h>
#include <signal.h>

#include <iostream>
#include <thread>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: anchor_server CERT KEY\n";
    return 2;
  }
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  httplib::SSLServer server(argv[1], argv[2]);
  if (!server.is_valid()) {
    std::cerr << "anchor_server: cannot load the certificate\n";
    return 1;
  }
  server.set_tcp_nodelay(true);
  server.set_keep_alive_max_count(100);
  server.new_task_queue = [] { return new httplib::ThreadPool(64); };
  server.Post(R"(/tracker/[A-Za-z]+)", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(R"({"ServerReturnCode":0,"serverTime":1,"playerId":1,"counted":1})",
                         "application/json");
  });
  int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) return 1;
  std::cout << "listening on https://127.0.0.1:" << port << std::endl;
  std::thread watcher([&] {
    int signalNumber = 0;
    sigwait(&stopSignals, &signalNumber);
    while (!server.is_running()) std::this_thread::yield();
    server.stop();
  });
  server.listen_after_bind();
  watcher.join();
  return 0;
}
