// The reference server's work per request without the network: a handshake of a returning
// device, and a session upload of new records, through the service on an SQLite store in a
// temporary folder (write-ahead log, each request one committed transaction).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "tracker/SqliteStore.h"
#include "tracker/TrackerService.h"

namespace makiru {
namespace {

// The fields both benchmarks put at the front of a request body; key and game id have to agree
// with the game each one registers through AddGame.
constexpr const char* kCommon = "clientApiVersion=1.2&secretKey=bench-key&gameId=1";

class TempFolder {
 public:
  TempFolder() {
    // mkdtemp replaces the X's inside the buffer it is given, so the pattern has to be a writable
    // string.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "bench-tracker-XXXXXX").string();
    _path = mkdtemp(pattern.data());
  }
  // Each benchmark declares its folder before the store, so the store is destroyed first and the
  // folder with its database file goes last.
  ~TempFolder() { std::filesystem::remove_all(_path); }
  std::string File(const char* name) const { return (_path / name).string(); }

 private:
  std::filesystem::path _path;
};

std::string Hello(const std::string& device) {
  return std::string(kCommon) + "&platform=2&environment=3&deviceId=" + device +
         "&userAge=0&lang=English&deviceModel=PC&deviceOs=Linux&clientVersion=1.4";
}

void BM_HandshakeOfAReturningDevice(benchmark::State& state) {
  TempFolder folder;
  tracker::SqliteStore store(folder.File("tracker.db"));
  store.AddGame(1, tracker::SecretDigest::Make("bench-key"));
  tracker::TrackerService service(store);
  // The same body goes out on each pass, so from the second pass on the device has been seen
  // before.
  const std::string body = Hello("device-1");
  for (auto _ : state) {
    tracker::Answer answer = service.Handle("initialize", body, 1'800'000'000'000);
    if (answer.status != 200) state.SkipWithError("the handshake failed");
    benchmark::DoNotOptimize(answer);
  }
}
BENCHMARK(BM_HandshakeOfAReturningDevice)->Unit(benchmark::kMicrosecond);

void BM_SessionUploadOfNewRecords(benchmark::State& state) {
  TempFolder folder;
  tracker::SqliteStore store(folder.File("tracker.db"));
  store.AddGame(1, tracker::SecretDigest::Make("bench-key"));
  tracker::TrackerService service(store);
  std::int64_t player =
      store.FindOrCreatePlayer(1, {"device-1", 2, "PC", "L", "E", "1.4", 0, {}}, 1);
  const auto records = static_cast<int>(state.range(0));
  // Runs on across passes and never restarts, so no record key repeats: with 20 records the first
  // pass uses 1 to 20, the second 21 to 40. Restarting it would upload known keys instead of new
  // records.
  std::int64_t second = 0;
  for (auto _ : state) {
    // Building the body grows with the record count and is the client's work, so it stays off the
    // clock.
    state.PauseTiming();
    std::string list;
    for (int i = 0; i < records; ++i) {
      // Percent-encoded JSON; for player 7 the first entry reads {"k":"7_1","d":30,"i":"{}"}, and
      // later ones get a comma in front.
      list += (i == 0 ? "" : "%2C") + std::string("%7B%22k%22%3A%22") + std::to_string(player) +
              "_" + std::to_string(++second) + "%22%2C%22d%22%3A30%2C%22i%22%3A%22%7B%7D%22%7D";
    }
    std::string body = std::string(kCommon) + "&playerId=" + std::to_string(player) +
                       "&sessionData=%7B%22impressionDataList%22%3A%5B" + list + "%5D%7D";
    state.ResumeTiming();
    tracker::Answer answer = service.Handle("updateSessionData", body, 1'800'000'000'000);
    if (answer.status != 200) state.SkipWithError(answer.body.c_str());
  }
  // Counts records, not requests, so the rates for 1 and 20 records per upload compare directly.
  state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_SessionUploadOfNewRecords)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace makiru
