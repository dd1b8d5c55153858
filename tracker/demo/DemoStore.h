#pragma once
// `makiru-tracker demo`: fills a store with a made-up game's players, so the console has
// something to show. Everything goes through the store calls the endpoints make, dated as if
// received on the simulated days:
//
//   DemoOptions options{.db = "demo.db", .game = 7, .players = 500, .days = 30};
//   DemoSummary summary = MakeDemo(options);
//
// Installs are spread over the `days` days that end today; each player comes back less often
// as the days go by, plays a few sessions with advert impressions, climbs levels ("GameStart",
// "L001", ...), reports the performance of one of a few device models (every fourth an iPhone),
// updates from version 1.3 to 1.4 in the second half of the days, and some installs come from
// campaigns. The same seed makes the same store. A game that does not exist is added with
// a random secret key, written (mode 0600) to a file beside the store.
//
// With an experiment, it is started at the first day's beginning and every player is assigned
// as a handshake assigns it (the store's key, AssignGroup) when it is made; a planted effect
// multiplies a group's session durations, so that a test knows the difference to find. A plant
// changes no random draw: the same seed makes the same players, sessions and steps.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tracker/Store.h"
#include "tracker/experiments/Groups.h"

namespace makiru::tracker {

class DemoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DemoExperiment {
  std::int64_t id = 0;                     // 1 to 2147483647
  std::vector<experiments::Group> groups;  // as ParseGroups makes them, the control first
  std::vector<std::pair<std::string, double>> playTimeFactors;  // group name, factor above 0
};

// "GROUP:playtime=FACTOR", the one effect that can be planted; DemoError for another text.
std::pair<std::string, double> ParsePlant(const std::string& text);

struct DemoOptions {
  std::string db;
  std::int64_t game = 0;
  std::int64_t players = 0;  // 1 to 100000
  std::int64_t days = 0;     // 1 to 400
  std::uint64_t seed = 1;
  std::optional<std::int64_t> nowMs;  // the last day's time; the system clock without it
  std::int64_t sessionsPerDay = 3;    // at most, on a day played: 1 to 20
  std::optional<DemoExperiment> experiment;
};

struct DemoSummary {
  std::int64_t players = 0;
  std::int64_t sessions = 0;
  std::int64_t steps = 0;                 // progress steps uploaded
  std::optional<std::string> secretFile;  // when the game was added
};

// Throws DemoError for options out of range, StoreError when the store fails (or has the
// experiment's id already, or a running experiment of the game).
DemoSummary MakeDemo(const DemoOptions& options);
// The same on a store already open (options.db names only the secret file's place): a test
// gives it a store whose player ids and assignment key (Store::SetExperimentKey) it chose, so
// that the seed makes the same groups every time, which the store's random ids and key do not.
DemoSummary MakeDemo(Store& store, const DemoOptions& options);

}  // namespace makiru::tracker
