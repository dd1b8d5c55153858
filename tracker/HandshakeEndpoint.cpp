// "/tracker/initialize": the player found or made by game and device id, and what the game
// has set up for it: the group of the game's running experiment with that group's settings,
// else the game's own AB test and settings.

#include "tracker/Endpoints.h"
#include "tracker/experiments/Assignment.h"
#include "tracker/experiments/GroupSettings.h"

namespace makiru::tracker {
namespace {

struct ExperimentPlace {
  std::int64_t experimentId = 0;
  std::int64_t group = 0;  // the position, 0 the control
  std::string settings;    // the game's remote settings with the group's merged over them
};

// The player's place in the running experiment: the group kept at its first assignment, else
// the one AssignGroup gives, kept now. Nothing while no experiment runs, or for a player made
// before the start of an experiment of new players only.
std::optional<ExperimentPlace> PlaceInExperiment(const Request& request, std::int64_t playerId) {
  Store& store = request.store;
  auto experiment = store.RunningExperiment(request.game.id);
  if (!experiment || experiment->groups.empty()) return std::nullopt;
  std::optional<std::int64_t> group;
  if (auto kept = store.FindAssignment(request.game.id, experiment->id, playerId)) {
    group = kept->group;
  } else {
    if (experiment->newPlayersOnly &&
        store.PlayerCreatedMs(request.game.id, playerId).value_or(0) < experiment->startedMs) {
      return std::nullopt;
    }
    std::vector<experiments::Group> groups;
    for (const ExperimentGroup& each : experiment->groups)
      groups.push_back({each.name, each.weight});
    experiments::AssignmentKey key(store.ExperimentKey());
    auto assigned =
        static_cast<std::int64_t>(experiments::AssignGroup(groups, key, experiment->id, playerId));
    group = store.AddAssignment(request.game.id, experiment->id, playerId, assigned, request.nowMs);
  }
  if (*group < 0 || *group >= static_cast<std::int64_t>(experiment->groups.size())) {
    return std::nullopt;
  }
  ExperimentPlace place{experiment->id, *group, {}};
  const std::string& patch = experiment->groups[static_cast<std::size_t>(*group)].settings;
  try {
    place.settings = experiments::MergeGroupSettings(request.game.remoteSettings,
                                                     experiments::ParseSettingsPatch(patch));
  } catch (const experiments::SettingsError&) {
    // Remote settings stored raw, not JSON: the group plays with them as they stand.
    place.settings = request.game.remoteSettings.value_or("{}");
  }
  return place;
}

}  // namespace

Answer Initialize(const Request& request) {
  const Form& form = request.form;
  DeviceFacts facts;
  facts.platform = form.IntegerIn("platform", 1, 2);  // 1 iOS, 2 Android
  form.IntegerIn("environment", 0, kMaxInt32);
  facts.deviceId = NonEmpty(form, "deviceId");
  facts.userAge = form.IntegerIn("userAge", 0, kMaxUserAgeDays);
  facts.language = form.Text("lang");
  facts.deviceModel = form.Text("deviceModel");
  facts.deviceOs = form.Text("deviceOs");
  if (form.Number("clientVersion") < 0) throw FormError("the field \"clientVersion\" is negative");
  facts.clientVersion = form.Text("clientVersion");
  facts.advertiserId = form.Find("advertiserId");
  if (facts.advertiserId && facts.advertiserId->empty()) facts.advertiserId.reset();

  const Game& game = request.game;
  std::int64_t playerId = request.store.FindOrCreatePlayer(game.id, facts, request.nowMs);
  Json body{{"ServerReturnCode", 0}, {"playerId", playerId}};
  auto place = PlaceInExperiment(request, playerId);
  if (place) {
    body["abTestId"] = place->experimentId;
    body["abTestGroup"] = AbTestGroupNumber(place->group);
  } else if (game.abTest) {
    body["abTestId"] = game.abTest->id;
    body["abTestGroup"] = game.abTest->group;
  }
  body["gameSettings"] = game.gameSettings;
  body["serverTime"] = request.nowMs;
  if (place) {
    body["settings"] = place->settings;
  } else if (game.remoteSettings) {
    body["settings"] = *game.remoteSettings;
  }
  if (auto level = request.store.QualityLevel(game.id, facts.deviceModel)) {
    body["qualitySetting"] = *level;
  }
  return Accepted(body, "player=" + std::to_string(playerId));
}

}  // namespace makiru::tracker
