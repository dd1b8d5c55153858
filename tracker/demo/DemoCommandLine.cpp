#include "tracker/demo/DemoCommandLine.h"

#include "tracker/Arguments.h"
#include "tracker/demo/DemoStore.h"

namespace makiru::tracker {

bool RunDemoCommand(const std::vector<std::string>& words, std::ostream& out) {
  if (words.empty() || words[0] != "demo") return false;
  Arguments args({words.begin() + 1, words.end()},
                 {"--db", "--game", "--players", "--days", "--seed", "--sessions-per-day"});
  DemoOptions options;
  options.db = args.Required("--db");
  options.game = args.RequiredInteger("--game");
  options.players = args.RequiredInteger("--players");
  options.days = args.RequiredInteger("--days");
  std::int64_t seed = args.OptionalInteger("--seed").value_or(1);
  if (seed < 0) throw UsageError("--seed needs a number of 0 or more");
  options.seed = static_cast<std::uint64_t>(seed);
  options.sessionsPerDay = args.OptionalInteger("--sessions-per-day").value_or(3);
  DemoSummary summary;
  try {
    summary = MakeDemo(options);
  } catch (const DemoError& error) {
    throw UsageError(error.what());
  }
  out << "demo: game " << options.game << ", " << summary.players << " players over "
      << options.days << " days, " << summary.sessions << " sessions, " << summary.steps
      << " progress steps";
  if (summary.secretFile) out << "; the game's secret key is in " << *summary.secretFile;
  out << "\n";
  return true;
}

}  // namespace makiru::tracker
