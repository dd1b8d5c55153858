/*
 * Builds the experiment subcommands start, stop, list and report, and turns a parsed command line
 * into one closure stored in the caller's action. Each subcommand's callback checks what was typed
 * and throws UsageError for a mistake; only the closure it leaves in action opens the store, so a
 * wrong command line never reaches the database. Option values live in a shared struct that the
 * parser fills by reference and that callback and closure both hold. Start passes its text through
 * ParseGroups and ApplySettings before it builds the experiment, while list and report write a
 * single line of JSON to the output stream.
 */
#include "tracker/experiments/ExperimentCommandLine.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "tracker/Endpoints.h"
#include "tracker/JsonText.h"
#include "tracker/Store.h"
#include "tracker/experiments/ExperimentJson.h"
#include "tracker/experiments/ExperimentReport.h"
#include "tracker/experiments/GroupSettings.h"
#include "tracker/experiments/Groups.h"

namespace makiru::tracker {
namespace {

using Json = nlohmann::ordered_json;

// Who the settings history names for a change made here, as for the game commands.
constexpr const char* kCommandLine = "command line";

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The values that the subcommands have in common. The id keeps its 0 in list, which offers no --id
// and does not read it.
struct Target {
  std::string db;
  std::int64_t game = 0;
  std::int64_t id = 0;
};

// The options are bound to the target's fields by reference, so the target has to stay at its
// address until parsing is over; the callers keep it in a shared_ptr for that.
void AddTarget(CLI::App& command, Target& target, bool withId) {
  command
      .add_option("--db", target.db, "the store: an SQLite file that exists or a postgresql:// URL")
      ->type_name("FILE|URL")
      ->required();
  AddInteger(command, "--game", target.game, "the game's id")->required();
  if (withId) {
    AddInteger(command, "--id", target.id, "the experiment's id, from 1 to 2147483647")
        ->type_name("ID")
        ->required();
  }
}

// The experiment's id is the client's "abTestId", an int of which 0 means none.
void CheckId(std::int64_t id) {
  // The option is read as 64 bits and narrowed by this check alone: 2147483648 parses as an
  // integer and is refused here, as is 0.
  if (id < 1 || id > kMaxInt32)
    throw UsageError("--id needs an experiment id from 1 to 2147483647, not " + std::to_string(id));
}

// "GROUP=JSON" for each group given settings; every group named once and among the groups.
void ApplySettings(const std::vector<std::string>& given, std::vector<ExperimentGroup>& groups) {
  // Runs parallel to the groups and marks those already given settings, so that a second
  // --settings for one group is an error and does not silently win over the first.
  std::vector<bool> set(groups.size(), false);
  for (const std::string& text : given) {
    // The first equals sign ends the name, so the JSON may hold more of them: big={"a":"x=y"}
    // gives the name big and keeps the rest whole.
    std::size_t equals = text.find('=');
    if (equals == std::string::npos)
      throw UsageError("--settings needs GROUP=JSON, not \"" + text + "\"");
    const std::string name = text.substr(0, equals);
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const ExperimentGroup& each) { return each.name == name; });
    if (group == groups.end())
      throw UsageError("--settings names the group \"" + name + "\", which --groups does not");
    auto index = static_cast<std::size_t>(group - groups.begin());
    if (set[index]) throw UsageError("--settings gives the group \"" + name + "\" twice");
    set[index] = true;
    const std::string json = text.substr(equals + 1);
    // The depth is measured on the raw text before it is parsed, so a text nested too deeply gets
    // its own message and never reaches ParseSettingsPatch.
    if (!JsonDepthWithin(json))
      throw UsageError("--settings of \"" + name + "\" is nested deeper than " +
                       std::to_string(kMaxJsonDepth) + " levels");
    try {
      // What is stored is the parsed object written out again, not the text as typed. A group
      // without --settings keeps the "{}" it was made with, a patch that changes nothing.
      group->settings = JsonText(experiments::ParseSettingsPatch(json));
    } catch (const experiments::SettingsError& error) {
      throw UsageError("--settings of \"" + name + "\": " + error.what());
    }
  }
}

void AddStart(CLI::App& group, CommandAction& action) {
  struct Options {
    Target target;
    std::string groups;
    std::vector<std::string> settings;
    bool newPlayersOnly = false;
  };
  // Shared because three holders outlast this function: the parser writes into the fields, the
  // callback reads them, and the closure in action reads them once more when it runs.
  auto options = std::make_shared<Options>();
  CLI::App* start = AddCommand(group, "start", "start an experiment of the game");
  AddTarget(*start, options->target, true);
  start
      ->add_option("--groups", options->groups,
                   "the groups with their weights, the control first (control:50,bigger:50)")
      ->type_name("NAME:WEIGHT,...")
      ->required();
  // Each --settings takes exactly one value and repeated ones are collected. Without these limits
  // a vector option would also swallow the plain arguments that follow it.
  start
      ->add_option("--settings", options->settings,
                   "a group's remote settings, a JSON object merged over the game's")
      ->type_name("GROUP=JSON")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  start->add_flag("--new-players-only", options->newPlayersOnly,
                  "only players whose first handshake comes after the start");
  // Id, groups and settings are checked in this order, and the settings come last because they are
  // matched against the parsed group names.
  start->callback([options, &action] {
    CheckId(options->target.id);
    std::vector<ExperimentGroup> groups;
    try {
      for (const experiments::Group& each : experiments::ParseGroups(options->groups))
        groups.push_back({each.name, each.weight, "{}"});
    } catch (const experiments::GroupsError& error) {
      throw UsageError(std::string("--groups: ") + error.what());
    }
    ApplySettings(options->settings, groups);
    // The groups are copied into the closure since the local vector is gone when the callback
    // returns. The start time is likewise taken when the closure runs, not when the line is
    // parsed.
    action = [options, groups](std::ostream&, std::ostream&) {
      Experiment experiment{
          options->target.game, options->target.id, groups, options->newPlayersOnly, NowMs(),
          std::nullopt};
      auto store = OpenExistingStore(options->target.db);
      // The start comes first: if the store refuses it by throwing, the key below is not touched.
      store->StartExperiment(experiment, kCommandLine);
      store->ExperimentKey();  // made now, so that no handshake has to make it
      return 0;
    };
  });
}

}  // namespace

void AddExperimentCommands(CLI::App& app, CommandAction& action) {
  CLI::App* group = AddCommand(app, "experiment",
                               "server-side experiments: groups of players with their settings");
  // Exactly one subcommand must follow, so a bare "experiment" is a usage error and does not leave
  // action unset.
  group->require_subcommand(1);
  AddStart(*group, action);

  auto stop = std::make_shared<Target>();
  CLI::App* stopCommand = AddCommand(*group, "stop", "stop the game's running experiment");
  AddTarget(*stopCommand, *stop, true);
  stopCommand->callback([stop, &action] {
    CheckId(stop->id);
    action = [stop](std::ostream&, std::ostream&) {
      OpenExistingStore(stop->db)->StopExperiment(stop->game, stop->id, NowMs(), kCommandLine);
      return 0;
    };
  });

  auto list = std::make_shared<Target>();
  CLI::App* listCommand = AddCommand(*group, "list", "print the game's experiments (JSON)");
  // List covers the whole game, so it takes no --id and its callback has no id to check.
  AddTarget(*listCommand, *list, false);
  listCommand->callback([list, &action] {
    action = [list](std::ostream& out, std::ostream&) {
      Json printed = Json::array();
      for (const Experiment& each : OpenExistingStore(list->db)->Experiments(list->game))
        printed.push_back(experiments::ExperimentJson(each));
      out << printed.dump() << "\n";
      return 0;
    };
  });

  auto report = std::make_shared<Target>();
  CLI::App* reportCommand =
      AddCommand(*group, "report", "print the experiment's groups and verdicts (JSON)");
  AddTarget(*reportCommand, *report, true);
  reportCommand->callback([report, &action] {
    CheckId(report->id);
    action = [report](std::ostream& out, std::ostream&) {
      // The store is kept in a variable because the report makes several queries through this one
      // reference.
      auto store = OpenExistingStore(report->db);
      out << experiments::ExperimentReport(*store, report->game, report->id, NowMs()).dump()
          << "\n";
      return 0;
    };
  });
}

}  // namespace makiru::tracker
