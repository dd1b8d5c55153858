/*
 * Registers the demo subcommand and turns its options into an action that fills a store and prints
 * one summary line. Parsing writes into shared variables; once it succeeds, the callback checks
 * and converts them and leaves the work in action for the caller to run later. Errors in the
 * options surface as UsageError from either stage.
 */
#include "tracker/demo/DemoCommandLine.h"

#include <memory>
#include <string>
#include <vector>

#include "tracker/demo/DemoStore.h"

namespace makiru::tracker {

void AddDemoCommand(CLI::App& app, CommandAction& action) {
  CLI::App* demo =
      AddCommand(app, "demo", "fill a store with plausible activity to try the console on");
  // CLI11 keeps references to these variables and writes to them during parsing, after this
  // function has returned, so they live on the heap and the callback shares their ownership.
  auto options = std::make_shared<DemoOptions>();
  auto seed = std::make_shared<std::int64_t>(1);
  demo->add_option("--db", options->db,
                   "the store: an SQLite file (made when missing) or a postgresql:// URL")
      ->type_name("FILE|URL")
      ->required();
  AddInteger(*demo, "--game", options->game, "the game (added with a secret file when missing)")
      ->required();
  AddInteger(*demo, "--players", options->players, "players to make, 1 to 100000")
      ->type_name("P")
      ->required();
  AddInteger(*demo, "--days", options->days, "days of activity, 1 to 400")
      ->type_name("D")
      ->required();
  AddInteger(*demo, "--seed", *seed, "the random seed (default 1): the same seed, the same store")
      ->type_name("S");
  AddInteger(*demo, "--sessions-per-day", options->sessionsPerDay,
             "sessions of an active player on a day (default 3)")
      ->type_name("N");
  auto experiment = std::make_shared<std::int64_t>(0);
  auto groups = std::make_shared<std::string>();
  auto plants = std::make_shared<std::vector<std::string>>();
  CLI::Option* experimentOption =
      AddInteger(*demo, "--experiment", *experiment,
                 "start this experiment first and assign every player as a handshake would")
          ->type_name("ID");
  demo->add_option("--groups", *groups, "the experiment's groups, the control first (A:50,B:50)")
      ->type_name("NAME:WEIGHT,...")
      ->needs(experimentOption);
  // With the needs above, this makes --experiment and --groups valid only together.
  experimentOption->needs("--groups");
  demo->add_option("--plant", *plants, "an effect to find: the group's session times multiplied")
      ->type_name("GROUP:playtime=FACTOR")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->needs(experimentOption);
  // action is captured by reference, so the caller's object must outlive the parse.
  demo->callback([options, seed, experiment, groups, plants, &action] {
    // Checked before the cast to unsigned below, which would turn -1 into 18446744073709551615.
    if (*seed < 0) throw UsageError("--seed needs a number of 0 or more");
    if (!groups->empty()) {
      DemoExperiment given{*experiment, {}, {}};
      try {
        given.groups = experiments::ParseGroups(*groups);
        for (const std::string& plant : *plants) given.playTimeFactors.push_back(ParsePlant(plant));
      } catch (const experiments::GroupsError& error) {
        // This message gets its option's name here; ParsePlant already names --plant in its own.
        throw UsageError(std::string("--groups: ") + error.what());
      } catch (const DemoError& error) {
        throw UsageError(error.what());
      }
      options->experiment = given;
    }
    options->seed = static_cast<std::uint64_t>(*seed);
    // Holds only options, since the other values have been copied into it by now; the shared
    // pointer keeps them alive until the action runs.
    action = [options](std::ostream& out, std::ostream&) {
      DemoSummary summary;
      try {
        summary = MakeDemo(*options);
      } catch (const DemoError& error) {
        throw UsageError(error.what());
      }
      out << "demo: game " << options->game << ", " << summary.players << " players over "
          << options->days << " days, " << summary.sessions << " sessions, " << summary.steps
          << " progress steps";
      if (summary.secretFile) out << "; the game's secret key is in " << *summary.secretFile;
      out << "\n";
      return 0;
    };
  });
}

}  // namespace makiru::tracker
