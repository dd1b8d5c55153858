// makiru-loadgen: loads a makiru-tracker on this machine with simulated installations of the
// game, speaking the game client's protocol over kept-alive HTTPS, and prints what it measured
// and what the server acknowledged. See tracker/README.md, "Load generator".

#include <CLI/CLI.hpp>

#include <csignal>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>

#include "tools/loadgen/LoadRun.h"

namespace {

using makiru::loadgen::LoadKind;

// The key, with the line break or spaces around it a file made by hand may have taken away.
std::string ReadSecret(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read the secret file " + path);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const char* space = " \t\r\n";
  std::size_t first = text.find_first_not_of(space);
  if (first == std::string::npos) throw std::runtime_error("the secret file " + path + " is empty");
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "makiru-loadgen: loads a makiru-tracker on this machine (127.0.0.1, localhost, "
      "[::1]) with simulated installations of the game"};
  std::string url;
  std::int64_t gameId = 0;
  std::string secretFile;
  std::string caFile;
  int clients = 1;
  int seconds = 1;
  int pauseMs = 0;
  int rampMs = -1;
  LoadKind kind = LoadKind::kSession;
  const std::map<std::string, LoadKind> kinds{{"initialize", LoadKind::kInitialize},
                                              {"session", LoadKind::kSession},
                                              {"progress", LoadKind::kProgress}};
  app.add_option("--url", url, "the tracker's base address, as https://127.0.0.1:PORT/tracker")
      ->required();
  app.add_option("--game", gameId, "the game id")->required()->check(CLI::PositiveNumber);
  app.add_option("--secret-file", secretFile, "the file holding the game's secret key")
      ->required()
      ->check(CLI::ExistingFile);
  app.add_option("--ca-file", caFile,
                 "the CA certificate (PEM) the server's certificate is "
                 "checked against")
      ->required()
      ->check(CLI::ExistingFile);
  app.add_option("--clients", clients, "simulated installations, one connection each")
      ->required()
      ->check(CLI::Range(1, 4096));
  app.add_option("--seconds", seconds, "how long to send; requests under way then finish")
      ->required()
      ->check(CLI::Range(1, 3600));
  app.add_option("--pause-ms", pauseMs,
                 "each installation's rest between an answer and its next request, its "
                 "connection kept open")
      ->check(CLI::Range(0, 60'000));
  app.add_option("--ramp-ms", rampMs,
                 "the installations' first requests spread evenly over this time (default: "
                 "one pause)")
      ->check(CLI::Range(0, 600'000));
  app.add_option("--endpoint", kind,
                 "what each installation sends: handshakes, session records and their "
                 "confirmations, or progress uploads")
      ->transform(CLI::CheckedTransformer(kinds, CLI::ignore_case))
      ->default_str("session");
  CLI11_PARSE(app, argc, argv);

  try {
    makiru::loadgen::LoadSetup setup;
    setup.url = makiru::loadgen::ParseLoopbackUrl(url);
    setup.game = {ReadSecret(secretFile), gameId};
    setup.caFile = caFile;
    setup.clients = clients;
    setup.seconds = seconds;
    setup.kind = kind;
    setup.pause = std::chrono::milliseconds(pauseMs);
    setup.ramp = std::chrono::milliseconds(rampMs >= 0 ? rampMs : pauseMs);
    // A connection the server closes while a request is written must fail that request, not
    // end the program.
    std::signal(SIGPIPE, SIG_IGN);
    makiru::loadgen::LoadResult result = makiru::loadgen::RunLoad(setup);
    std::cout << makiru::loadgen::ResultJson(setup, result).dump() << std::endl;
  } catch (const std::exception& error) {
    std::cerr << "makiru-loadgen: " << error.what() << "\n";
    return 2;
  }
  return 0;
}
