#include "tracker/console/ExperimentApi.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

#include "tracker/Endpoints.h"
#include "tracker/JsonText.h"
#include "tracker/experiments/ExperimentJson.h"
#include "tracker/experiments/ExperimentReport.h"
#include "tracker/experiments/GroupSettings.h"
#include "tracker/experiments/Groups.h"

namespace makiru::tracker {
namespace {

using Json = nlohmann::ordered_json;

ConsoleAnswer JsonAnswer(const Json& body, std::string note = "") {
  return {200, body.dump(), "application/json", {}, std::move(note)};
}

bool ExperimentIdFits(std::int64_t id) {
  return id >= 1 && id <= kMaxInt32;
}

std::string Note(const ApiCall& call, const std::string& what, std::int64_t id) {
  return "user=" + call.session.account.user + " experiment " + what +
         " game=" + std::to_string(call.game) + " id=" + std::to_string(id);
}

bool HasExperiment(Store& store, std::int64_t game, std::int64_t id) {
  for (const Experiment& each : store.Experiments(game)) {
    if (each.id == id) return true;
  }
  return false;
}

// The groups of a start's body with their settings, or the reason they do not make groups.
std::variant<std::vector<ExperimentGroup>, std::string> GroupsOf(const Json& body) {
  auto text = body.find("groups");
  if (text == body.end() || !text->is_string())
    return std::string("\"groups\" needs a text such as \"control:50,bigger:50\"");
  std::vector<ExperimentGroup> groups;
  try {
    for (const experiments::Group& each : experiments::ParseGroups(text->get<std::string>()))
      groups.push_back({each.name, each.weight, "{}"});
  } catch (const experiments::GroupsError& error) {
    return std::string("\"groups\": ") + error.what();
  }
  auto settings = body.find("settings");
  if (settings == body.end() || settings->is_null()) return groups;
  if (!settings->is_object())
    return std::string("\"settings\" needs an object of group names and JSON objects");
  for (const auto& [name, patch] : settings->items()) {
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const ExperimentGroup& each) { return each.name == name; });
    if (group == groups.end())
      return "\"settings\" names the group \"" + name + "\", which \"groups\" does not";
    if (!patch.is_object()) return "the settings of \"" + name + "\" need a JSON object";
    group->settings = JsonText(patch);
  }
  return groups;
}

}  // namespace

ConsoleAnswer ExperimentList(const ApiCall& call) {
  Json list = Json::array();
  Json running = nullptr;
  for (const Experiment& each : call.store.Experiments(call.game)) {
    list.push_back(experiments::ExperimentJson(each));
    if (!each.stoppedMs) running = each.id;
  }
  return JsonAnswer({{"running", running}, {"experiments", list}});
}

ConsoleAnswer ExperimentReportAnswer(const ApiCall& call) {
  if (!ExperimentIdFits(call.other) || !HasExperiment(call.store, call.game, call.other))
    return JsonMessage(404, "the game has no such experiment");
  return JsonAnswer(
      experiments::ExperimentReport(call.store, call.game, call.other, call.request.nowMs));
}

ConsoleAnswer StartExperimentAnswer(const ApiCall& call) {
  Json body = ParseOutsideJson(call.request.body);
  if (!body.is_object()) return JsonMessage(400, "the body is no JSON object");
  auto id = body.find("id");
  if (id == body.end() || !id->is_number_integer() || !ExperimentIdFits(id->get<std::int64_t>()))
    return JsonMessage(400, "\"id\" needs a whole number from 1 to 2147483647");
  auto newPlayersOnly = body.find("newPlayersOnly");
  if (newPlayersOnly != body.end() && !newPlayersOnly->is_boolean())
    return JsonMessage(400, "\"newPlayersOnly\" needs true or false");
  auto groups = GroupsOf(body);
  if (auto* reason = std::get_if<std::string>(&groups)) return JsonMessage(400, *reason);
  Experiment experiment{call.game,
                        id->get<std::int64_t>(),
                        std::get<std::vector<ExperimentGroup>>(groups),
                        newPlayersOnly != body.end() && newPlayersOnly->get<bool>(),
                        call.request.nowMs,
                        std::nullopt};
  try {
    call.store.StartExperiment(experiment, call.session.account.user);
  } catch (const StoreError& error) {
    return JsonMessage(409, error.what());
  }
  call.store.ExperimentKey();  // made now, so that no handshake has to make it
  ConsoleAnswer answer = ExperimentList(call);
  answer.note = Note(call, "start", experiment.id);
  return answer;
}

ConsoleAnswer StopExperimentAnswer(const ApiCall& call) {
  if (!ExperimentIdFits(call.other) || !HasExperiment(call.store, call.game, call.other))
    return JsonMessage(404, "the game has no such experiment");
  try {
    call.store.StopExperiment(call.game, call.other, call.request.nowMs, call.session.account.user);
  } catch (const StoreError& error) {
    return JsonMessage(409, error.what());
  }
  ConsoleAnswer answer = ExperimentList(call);
  answer.note = Note(call, "stop", call.other);
  return answer;
}

}  // namespace makiru::tracker
