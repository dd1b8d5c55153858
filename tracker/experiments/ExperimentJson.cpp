/*
 * Turns a stored experiment into the JSON object that lists show, reading nothing but the struct
 * it is given. Group numbers come from the position in the vector, so the order of the groups must
 * be kept as stored. Each group's settings text is parsed and embedded as JSON, not as a quoted
 * string.
 */
#include "tracker/experiments/ExperimentJson.h"

#include "tracker/Endpoints.h"
#include "tracker/JsonText.h"

namespace makiru::tracker::experiments {
namespace {

using Json = nlohmann::ordered_json;

// A group's settings as stored; null for a damaged text, so that the output stays JSON.
Json SettingsJson(const std::string& text) {
  Json settings = ParseOutsideJson(text);
  return settings.is_discarded() ? Json(nullptr) : settings;
}

}  // namespace

Json ExperimentJson(const Experiment& experiment) {
  Json groups = Json::array();
  for (std::size_t i = 0; i < experiment.groups.size(); ++i) {
    const ExperimentGroup& group = experiment.groups[i];
    groups.push_back({{"name", group.name},
                      {"group", AbTestGroupNumber(static_cast<std::int64_t>(i))},
                      {"weight", group.weight},
                      {"settings", SettingsJson(group.settings)}});
  }
  // "running" is derived from the missing stop time, so it is true exactly when "stopped_ms" is
  // null and the two cannot contradict each other.
  return {{"id", experiment.id},
          {"running", !experiment.stoppedMs.has_value()},
          {"new_players_only", experiment.newPlayersOnly},
          {"started_ms", experiment.startedMs},
          {"stopped_ms", experiment.stoppedMs ? Json(*experiment.stoppedMs) : Json(nullptr)},
          {"groups", groups}};
}

}  // namespace makiru::tracker::experiments
