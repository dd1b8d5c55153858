/*
 * Checks the options, adds the game when it is missing, starts the experiment when one is given,
 * then simulates players one at a time and writes their installs, performance, sessions and
 * progress through the store. MakeDemo owns a single random generator seeded from the options, and
 * one Demo object draws from it for all players in index order. A draw shifts the ones that
 * follow, so adding, removing or reordering a Uniform or Chance call changes what an existing seed
 * produces.
 */
#include "tracker/demo/DemoStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "tracker/Endpoints.h"
#include "tracker/Store.h"
#include "tracker/experiments/Assignment.h"

namespace makiru::tracker {
namespace {

struct Model {
  const char* name;
  std::int64_t fps;  // the typical measured frame rate
};

constexpr std::array<Model, 4> kModels = {{
    {"Pixel 7", 58},
    {"Galaxy S23", 60},
    {"Redmi Note 12", 41},
    {"Moto G54", 33},
}};

constexpr Model kIPhone = {"iPhone 13", 60};

struct Campaign {
  const char* mediaSource;
  const char* campaign;
};

constexpr std::array<Campaign, 3> kCampaigns = {{
    {"ads", "spring"},
    {"ads", "summer"},
    {"video", "launch"},
}};

std::string RandomKey() {
  // A key of its own random source: the seed repeats the players, never the key.
  std::random_device device;
  // Four 32-bit numbers, zero-padded to 8 hex digits each, fill 32 characters; the last one is for
  // the terminating NUL.
  char key[33];
  std::snprintf(key, sizeof key, "%08x%08x%08x%08x", device(), device(), device(), device());
  return key;
}

void WriteSecretFile(const std::string& path, const std::string& key) {
  // O_EXCL makes an existing file an error, so a secret already there is never overwritten.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) throw DemoError("cannot make " + path + " (it may exist already)");
  std::string text = key + "\n";
  bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  if (!written) throw DemoError("cannot write " + path);
}

class Demo {
 public:
  Demo(Store& store, const DemoOptions& options, std::mt19937_64& random)
      : _store(store), _options(options), _random(random) {
    if (options.experiment) _key.emplace(store.ExperimentKey());
  }

  void Player(std::int64_t index, std::int64_t firstDay, DemoSummary& summary) {
    std::int64_t installDay = firstDay + Uniform(0, _options.days - 1);
    const Model& drawn = kModels[static_cast<std::size_t>(Uniform(0, kModels.size() - 1))];
    // Every fourth player on an iPhone, and version 1.4 out half way through the days, each
    // player updating on its first day played a few days after (from the index: no random draw
    // changes, so earlier seeds make the same sessions and steps).
    bool iPhone = index % 4 == 3;
    const Model& model = iPhone ? kIPhone : drawn;
    // With 30 days, player 10 updates from day 15 + 3 = 18 after firstDay.
    std::int64_t updateDay = firstDay + _options.days / 2 + index % 7;
    DeviceFacts device{"demo-" + std::to_string(_options.seed) + "-" + std::to_string(index),
                       iPhone ? 1 : 2,
                       model.name,
                       iPhone ? "iOS 17" : "Android 14",
                       "English",
                       installDay >= updateDay ? "1.4" : "1.3",
                       0,
                       std::nullopt};
    if (Chance(0.3)) {
      const Campaign& campaign =
          kCampaigns[static_cast<std::size_t>(Uniform(0, kCampaigns.size() - 1))];
      _store.SetCampaignInstall(
          _options.game, device.deviceId,
          {campaign.mediaSource, campaign.campaign, std::nullopt, std::nullopt});
    }
    // Leaves the last four hours of the day free: with the default three sessions, the last one
    // ends at most 61.5 minutes after the install.
    std::int64_t installMs = installDay * kDayMs + Uniform(0, kDayMs - 4 * 3'600'000);
    std::int64_t player = _store.FindOrCreatePlayer(_options.game, device, installMs);
    ++summary.players;
    // The same Demo makes all players, so the factor left by the previous one is cleared before
    // Assign may set it.
    _playTimeFactor = 1;
    if (_options.experiment) Assign(*_options.experiment, player, installMs);
    std::int64_t fps = model.fps + Uniform(-4, 4);
    _store.AddPerformance(_options.game, {model.name, device.deviceOs, fps >= 50 ? 4 : 2,
                                          fps - Uniform(5, 15), fps, installMs + 60'000, player});
    _store.AddProgress(player, "start", {{"GameStart", 1, 1, Uniform(5, 40)}}, installMs + 30'000);
    ++summary.steps;

    std::int64_t level = 1;
    std::int64_t lastDay = firstDay + _options.days - 1;
    for (std::int64_t day = installDay; day <= lastDay; ++day) {
      std::int64_t age = day - installDay;
      // Everyone plays on the install day; after it, fewer come back each day.
      if (age > 0 && !Chance(0.05 + 0.4 * std::exp(-static_cast<double>(age) / 6.0))) continue;
      std::int64_t at =
          age == 0 ? installMs + 90'000 : day * kDayMs + Uniform(0, kDayMs - 7'200'000);
      if (day >= updateDay) device.clientVersion = "1.4";
      // Follows the version change so that the device facts passed on a return visit carry it.
      if (age > 0) _store.FindOrCreatePlayer(_options.game, device, at);
      std::vector<SessionRecord> records;
      std::vector<std::int64_t> ends;
      for (std::int64_t s = Uniform(1, _options.sessionsPerDay); s > 0; --s) {
        at += Uniform(60'000, 1'200'000);
        records.push_back(Session(player, at));
        ends.push_back(at);
      }
      summary.sessions += static_cast<std::int64_t>(records.size());
      _store.AddSessionRecords(player, records, at);
      // A level climbed per session, each session's steps uploaded at its end; a player stuck
      // on a level fails it again in the next three sessions of the day, then leaves it for the
      // day.
      std::vector<std::vector<ProgressStep>> steps(ends.size());
      std::size_t session = 0;
      // There can be more climbs than sessions: with one session and two climbs, both land in
      // session 0. The loop above makes at least one session, so size() - 1 cannot wrap.
      auto inSession = [&]() -> std::vector<ProgressStep>& {
        return steps[std::min(session, steps.size() - 1)];
      };
      for (std::int64_t climbs = Uniform(0, 2 * _options.sessionsPerDay / 3); climbs > 0;
           --climbs) {
        std::string name = LevelName(level);
        if (Chance(0.15)) inSession().push_back({name, 0, 1, Uniform(20, 200)});
        // Rises from 13% at level 1 to practically certain at level 30; Chance clamps what goes
        // beyond 1.
        if (Chance(0.1 + 0.03 * static_cast<double>(level))) {  // stuck on this level
          std::size_t until = std::min(session + 4, steps.size());
          // Runs at least once, since session may already be past the last one. Stuck in session 1
          // of 3, counting from 0, until is min(5, 3) = 3 and the failures land in sessions 1 and
          // 2.
          do {
            inSession().push_back({name, 0, 1, 20 + 10 * level});
          } while (++session < until);
          break;
        }
        inSession().push_back({name, 1, 1, Uniform(30, 120) + 15 * level});
        ++level;
        ++session;
      }
      for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].empty()) continue;
        summary.steps += static_cast<std::int64_t>(steps[i].size());
        // The day number and session index give each of the player's daily uploads its own name; a
        // session without steps uploads none.
        _store.AddProgress(player, "day-" + std::to_string(day) + "-" + std::to_string(i), steps[i],
                           ends[i]);
      }
    }
  }

 private:
  // Picks the group, stores it, and finds the planted factor by the group's name. When a group has
  // several plants the last one holds, and without one the factor stays 1.
  void Assign(const DemoExperiment& experiment, std::int64_t player, std::int64_t atMs) {
    std::size_t group = experiments::AssignGroup(experiment.groups, *_key, experiment.id, player);
    _store.AddAssignment(_options.game, experiment.id, player, static_cast<std::int64_t>(group),
                         atMs);
    for (const auto& [name, factor] : experiment.playTimeFactors) {
      if (name == experiment.groups[group].name) _playTimeFactor = factor;
    }
  }

  static std::string LevelName(std::int64_t level) {
    char name[24];
    std::snprintf(name, sizeof name, "L%03lld", static_cast<long long>(level));
    return name;
  }

  // Builds one session that ends at endMs, with its advert impressions as a JSON text written by
  // hand; the names put in are literals that need no escaping.
  SessionRecord Session(std::int64_t player, std::int64_t endMs) {
    std::int64_t banners = Uniform(0, 6);
    std::int64_t interstitials = Uniform(0, 2);
    std::int64_t rewarded = Chance(0.3) ? 1 : 0;
    std::string list;
    auto add = [&](const char* network, const char* format, std::int64_t count, double each) {
      // Five banners at 0.0004 each give "c":5 and "r":0.002000; a count of 0 adds no entry.
      if (count == 0) return;
      char item[160];
      std::snprintf(item, sizeof item, R"(%s{"g":"","n":"%s","f":"%s","c":%lld,"r":%.6f})",
                    list.empty() ? "" : ",", network, format, static_cast<long long>(count),
                    each * static_cast<double>(count));
      list += item;
    };
    add("admob", "banner", banners, 0.0004);
    // The network is drawn even when there are no interstitials, so the number of draws does not
    // depend on the counts.
    add(Chance(0.5) ? "admob" : "unity", "interstitial", interstitials, 0.012);
    add("unity", "rewarded", rewarded, 0.03);
    std::string impressions = list.empty() ? "{}" : R"({"impressionDataList":[)" + list + "]}";
    // The factor scales the number after it is drawn. The smallest result, 60 * 0.01 = 0.6, still
    // rounds to 1.
    auto duration = std::llround(static_cast<double>(Uniform(60, 900)) * _playTimeFactor);
    return {std::to_string(player) + "_" + std::to_string(endMs / 1000), duration, impressions,
            banners + interstitials + rewarded};
  }

  std::int64_t Uniform(std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(_random);
  }
  bool Chance(double p) { return std::bernoulli_distribution(std::clamp(p, 0.0, 1.0))(_random); }

  Store& _store;
  const DemoOptions& _options;
  std::mt19937_64& _random;
  std::optional<experiments::AssignmentKey> _key;
  double _playTimeFactor = 1;  // of the player being made
};

void CheckExperiment(const DemoExperiment& experiment) {
  if (experiment.id < 1 || experiment.id > kMaxInt32)
    throw DemoError("--experiment needs an id from 1 to 2147483647");
  if (experiment.groups.size() < 2) throw DemoError("--experiment needs --groups");
  for (const auto& [name, factor] : experiment.playTimeFactors) {
    // Without this check Assign would match no group and the plant would silently have no effect.
    if (std::none_of(experiment.groups.begin(), experiment.groups.end(),
                     [&](const experiments::Group& group) { return group.name == name; }))
      throw DemoError("--plant names the group \"" + name + "\", which --groups does not");
  }
}

void CheckOptions(const DemoOptions& options) {
  if (options.game == 0) throw DemoError("--game 0 is no game id");
  if (options.players < 1 || options.players > 100'000) {
    throw DemoError("--players needs 1 to 100000");
  }
  if (options.days < 1 || options.days > 400) throw DemoError("--days needs 1 to 400");
  if (options.sessionsPerDay < 1 || options.sessionsPerDay > 20) {
    throw DemoError("--sessions-per-day needs 1 to 20");
  }
  if (options.experiment) CheckExperiment(*options.experiment);
}

}  // namespace

std::pair<std::string, double> ParsePlant(const std::string& text) {
  const std::string usage =
      "--plant needs GROUP:playtime=FACTOR (a factor from 0.01 to 100), not \"" + text + "\"";
  // Searching from the right lets a group name hold these signs itself: A:B:playtime=2 gives the
  // name A:B and the factor 2.
  std::size_t colon = text.rfind(':');
  std::size_t equals = text.rfind('=');
  if (colon == std::string::npos || equals == std::string::npos || equals < colon || colon == 0 ||
      text.substr(colon + 1, equals - colon - 1) != "playtime")
    throw DemoError(usage);
  const std::string number = text.substr(equals + 1);
  char* end = nullptr;
  double factor = std::strtod(number.c_str(), &end);
  // isfinite is needed beside the range, because a NaN is neither below 0.01 nor above 100.
  if (number.empty() || end != number.c_str() + number.size() || !std::isfinite(factor) ||
      factor < 0.01 || factor > 100)
    throw DemoError(usage);
  return {text.substr(0, colon), factor};
}

DemoSummary MakeDemo(const DemoOptions& options) {
  // Checked before OpenStore, so bad options do not create a store file; the overload checks again
  // for callers who come with an open store.
  CheckOptions(options);
  return MakeDemo(*OpenStore(options.db), options);
}

DemoSummary MakeDemo(Store& store, const DemoOptions& options) {
  CheckOptions(options);
  std::int64_t nowMs =
      options.nowMs.value_or(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count());
  std::mt19937_64 random(options.seed);
  DemoSummary summary;
  if (!store.FindGame(options.game)) {
    std::string key = RandomKey();
    // Beside an SQLite file; for a PostgreSQL store, in the current folder.
    const std::string base = IsPostgresUrl(options.db) ? std::string("demo") : options.db;
    summary.secretFile = base + ".game" + std::to_string(options.game) + ".secret";
    // Written before the game is added: if the file fails, no game is left whose key nobody has.
    // The store itself gets only a digest of the key.
    WriteSecretFile(*summary.secretFile, key);
    store.AddGame(options.game, SecretDigest::Make(key));
  }
  // Today counts as one of the days: with days = 30 the first is 29 days back.
  std::int64_t firstDay = DayOf(nowMs) - options.days + 1;
  if (options.experiment) {
    std::vector<ExperimentGroup> groups;
    for (const experiments::Group& group : options.experiment->groups)
      groups.push_back({group.name, group.weight, "{}"});
    // Started before the first player is made, whose assignment refers to it.
    store.StartExperiment(
        {options.game, options.experiment->id, groups, false, firstDay * kDayMs, std::nullopt},
        "demo");
  }
  Demo demo(store, options, random);
  // A transaction per 1000 players: a commit per store call would make a large demo take hours,
  // and a single one would grow the write-ahead log to the size of the store.
  constexpr std::int64_t kPlayersPerTransaction = 1000;
  for (std::int64_t first = 0; first < options.players; first += kPlayersPerTransaction) {
    store.InOneTransaction([&] {
      std::int64_t end = std::min(options.players, first + kPlayersPerTransaction);
      for (std::int64_t i = first; i < end; ++i) demo.Player(i, firstDay, summary);
    });
  }
  return summary;
}

}  // namespace makiru::tracker
