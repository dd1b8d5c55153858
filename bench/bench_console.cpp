// The maker's console on a large game: each page's API answer on a store `demo` made with
// 100,000 players over 90 days (about 3 million session records and 2 million progress steps),
// asked as a logged-in editor would, through the console service without the network.
//
// Making the store takes minutes; MAKIRU_BENCH_CONSOLE_DB=FILE keeps it for the next run (made
// when the file does not exist). MAKIRU_BENCH_CONSOLE_DB=postgresql://... measures a PostgreSQL
// store (made when it has no game 1), as `makiru-tracker demo` may make it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "tracker/Store.h"
#include "tracker/console/ConsoleService.h"
#include "tracker/console/Password.h"
#include "tracker/console/SessionToken.h"
#include "tracker/demo/DemoStore.h"

namespace makiru {
namespace {

// Wall-clock milliseconds since the Unix epoch. The console session's start and the time of each
// request both come from here, so they lie on one scale.
std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The store, the logged-in editor and the console service that the benchmarks share. The
// constructor opens or makes the store, then adds the account, its grant and a session, and only
// then builds the service on top.
class BigGame {
 public:
  BigGame() {
    const char* kept = std::getenv("MAKIRU_BENCH_CONSOLE_DB");
    // A variable that is set but empty counts as unset and leads to a temporary store.
    if (kept != nullptr && *kept != '\0') {
      _db = kept;
    } else {
      // mkdtemp replaces the X's in place, so it needs a writable string of our own.
      std::string pattern =
          (std::filesystem::temp_directory_path() / "bench-console-XXXXXX").string();
      _folder = mkdtemp(pattern.data());
      _db = (_folder / "tracker.db").string();
    }
    // A file counts as made as soon as it exists, whatever it holds, while a PostgreSQL database
    // exists beforehand and so is asked for game 1. In the temporary folder the file is always
    // missing, so the demo is made.
    const bool stored = tracker::IsPostgresUrl(_db)
                            ? tracker::OpenStore(_db)->FindGame(1).has_value()
                            : std::filesystem::exists(_db);
    if (!stored) {
      auto start = std::chrono::steady_clock::now();
      tracker::DemoSummary made = tracker::MakeDemo({.db = _db,
                                                     .game = 1,
                                                     .players = 100'000,
                                                     .days = 90,
                                                     .seed = 1,
                                                     .nowMs = std::nullopt,
                                                     .sessionsPerDay = 11,
                                                     .experiment = std::nullopt});
      double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      // Goes to stderr to stay out of the benchmark's report on stdout.
      std::fprintf(stderr, "demo: %lld players, %lld sessions, %lld progress steps in %.1f s\n",
                   static_cast<long long>(made.players), static_cast<long long>(made.sessions),
                   static_cast<long long>(made.steps), seconds);
    }
    store = tracker::OpenStore(_db);
    // A kept store already has the account and its grant from an earlier run.
    if (!store->FindAccount("bench")) {
      store->AddAccount(
          {"bench", tracker::HashPassword("bench passphrase"), tracker::ConsoleRole::Editor, {}});
      store->GrantGame("bench", 1);
    }
    // The session is written straight to the store, with no login request. The store gets the
    // token's digest and the cookie carries the token itself, so each run adds a new session.
    std::string token = tracker::NewSessionToken();
    store->AddConsoleSession(tracker::SessionDigest(token), "bench", NowMs());
    cookie = "makiru_console=" + token;
    // Entry 5000 must exist, which a kept store with fewer installs would fail with an exception.
    player = store->Installs(1).at(5000).playerId;
    console = std::make_unique<tracker::ConsoleService>(*store, tracker::DefaultWebRoot());
  }
  // The service was given the store by reference, so it goes first. The store goes before its
  // folder is removed.
  ~BigGame() {
    console.reset();
    store.reset();
    if (!_folder.empty()) std::filesystem::remove_all(_folder);
  }

  std::unique_ptr<tracker::Store> store;
  std::unique_ptr<tracker::ConsoleService> console;
  std::string cookie;
  std::int64_t player = 0;  // one of the game's players

 private:
  // Set just for a temporary store. It stays empty for one named by the environment, which the
  // destructor therefore leaves in place.
  std::filesystem::path _folder;
  std::string _db;
};

// Built on the first call and shared from then on. The benchmarks call it before their timed
// loops, so the minutes of making the store are not measured.
BigGame& Game() {
  static BigGame game;
  return game;
}

void BM_ConsoleAnswer(benchmark::State& state, const std::string& path, const std::string& from) {
  BigGame& game = Game();
  // An empty `from` is left out of the query rather than sent blank.
  std::vector<std::pair<std::string, std::string>> query;
  if (!from.empty()) query.emplace_back("from", from);
  for (auto _ : state) {
    tracker::ConsoleAnswer answer = game.console->Handle(
        {"GET", path, game.cookie, "", "", "127.0.0.1", NowMs(), query, "", "", ""});
    if (answer.status != 200) state.SkipWithError((path + ": " + answer.body).c_str());
    benchmark::DoNotOptimize(answer);
  }
}

// The UTC date `days` days back, as YYYY-MM-DD. Counting today, DaysAgo(89) starts a span of 90
// days: on 31 March of a common year it gives 1 January.
std::string DaysAgo(int days) {
  std::time_t t =
      static_cast<std::time_t>(NowMs() / 1000 - static_cast<std::int64_t>(days) * 86400);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", std::gmtime(&t));
  return text;
}

const std::string kGame = "/console/api/games/1";
BENCHMARK_CAPTURE(BM_ConsoleAnswer, games, std::string("/console/api/games"), std::string())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConsoleAnswer, overview, kGame + "/overview", std::string())
    ->Unit(benchmark::kMillisecond);
// The macro wraps its arguments in a function, so the date is worked out when the benchmark runs,
// before the timed loop.
BENCHMARK_CAPTURE(BM_ConsoleAnswer, overview_90_days, kGame + "/overview", DaysAgo(89))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConsoleAnswer, versions, kGame + "/versions", std::string())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConsoleAnswer, platforms, kGame + "/platforms", std::string())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConsoleAnswer, retention, kGame + "/retention", std::string())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConsoleAnswer, funnel, kGame + "/funnel", std::string())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConsoleAnswer, funnel_90_days, kGame + "/funnel", DaysAgo(89))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConsoleAnswer, devices, kGame + "/devices", std::string())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConsoleAnswer, acquisition, kGame + "/acquisition", std::string())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConsoleAnswer, advertising, kGame + "/advertising", std::string())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConsoleAnswer, settings, kGame + "/settings", std::string())
    ->Unit(benchmark::kMillisecond);

// The path needs a player id read from the store, so it is put together here, ahead of the loop in
// BM_ConsoleAnswer.
void BM_PlayerLookUp(benchmark::State& state) {
  BM_ConsoleAnswer(state, kGame + "/players/" + std::to_string(Game().player), "");
}
BENCHMARK(BM_PlayerLookUp)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace makiru
