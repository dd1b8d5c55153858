/*
 * Runs one command line from words to exit status. Every command group is registered first, each
 * command with a callback; the command words are then checked by hand, and CLI11 parses the
 * options and runs the callback of the command named, which checks its values and sets `action`.
 * The action runs last, outside the parse. Errors before it give status 2; from it, a usage error
 * gives 2 and other exceptions give 1.
 */
#include "tracker/CommandLine.h"

#include <algorithm>

#include "tracker/AdminCommands.h"
#include "tracker/Form.h"
#include "tracker/MigrateCommand.h"
#include "tracker/ServeCommand.h"
#include "tracker/console/AccountCommandLine.h"
#include "tracker/demo/DemoCommandLine.h"
#include "tracker/experiments/ExperimentCommandLine.h"

#ifndef MAKIRU_VERSION
#define MAKIRU_VERSION "0"
#endif

namespace makiru::tracker {
namespace {

constexpr const char* kProgram = "makiru-tracker";

// The command being parsed when the parse stopped: the innermost one named so far.
std::string CommandPath(const CLI::App& app) {
  std::string path = app.get_name();
  const CLI::App* current = &app;
  while (true) {
    // Without an argument this gives the subcommands found in the parse; with {} as in AddSynopses
    // it gives all that are registered.
    const auto named = current->get_subcommands();
    if (named.empty()) return path;
    current = named.front();
    path += " " + current->get_name();
  }
}

// One line per command, from its options: "game add --db FILE --id N [--count N]".
void AddSynopses(const CLI::App& command, const std::string& path, std::string& text) {
  const auto subcommands = command.get_subcommands({});
  // Only a command without subcommands gets a line; a group such as "game" just adds its name to
  // the path of those below it.
  if (!path.empty() && subcommands.empty()) {
    constexpr std::size_t kWidth = 96;
    std::string line = "  " + std::string(kProgram) + " " + path;
    for (const CLI::Option* option : command.get_options()) {
      if (option == command.get_help_ptr()) continue;
      std::string word = option->get_name() + " " + option->get_type_name();
      if (!option->get_required()) word = "[" + word + "]";
      // The 1 is the space before the word. A word that would pass the width starts a new line,
      // indented six columns with that space; a single word longer than the width is not split.
      if (line.size() + 1 + word.size() > kWidth) {
        text += line + "\n";
        line = "     ";
      }
      line += " " + word;
    }
    text += line + "\n";
  }
  for (const CLI::App* sub : subcommands)
    AddSynopses(*sub, path.empty() ? sub->get_name() : path + " " + sub->get_name(), text);
}

std::string Names(const std::vector<const CLI::App*>& commands) {
  std::string names;
  for (const CLI::App* command : commands)
    names += (names.empty() ? "" : ", ") + command->get_name();
  return names;
}

// The command words before the options, checked against the commands there are: the message
// for a word that names none, or for a group named without one of its commands; empty when
// the words are right (CLI11 then checks the options).
std::string CommandWordsProblem(const CLI::App& app, const std::vector<std::string>& args) {
  const CLI::App* command = &app;
  std::string path;
  std::size_t i = 0;
  for (; i < args.size() && !args[i].starts_with("-"); ++i) {
    const auto subcommands = command->get_subcommands({});
    // A command without subcommands takes no further command words, so what follows is left to the
    // parse and to ExtraWordProblem.
    if (subcommands.empty()) break;
    const std::string named = path.empty() ? args[i] : path + " " + args[i];
    auto found = std::find_if(subcommands.begin(), subcommands.end(),
                              [&](const CLI::App* sub) { return sub->get_name() == args[i]; });
    // "game ad" gives: unknown command "game ad" (game commands: add, set).
    if (found == subcommands.end())
      return "unknown command \"" + named + "\" (" + (path.empty() ? "" : path + " ") +
             "commands: " + Names(subcommands) + ")";
    command = *found;
    path = named;
  }
  const auto subcommands = command->get_subcommands({});
  // "game --help" names no command of the group, yet asks for the group's help and must get
  // through to the parse.
  const bool help = i < args.size() && (args[i] == "-h" || args[i] == "--help");
  if (command != &app && !subcommands.empty() && !help)
    return path + " needs one of its commands: " + Names(subcommands);
  return {};
}

// The first word no option took, in the program's own words.
std::string ExtraWordProblem(const std::vector<std::string>& extra) {
  const std::string& word = extra.front();
  if (word.starts_with("-")) return "unknown option \"" + word + "\"";
  return "unexpected \"" + word + "\" (an option's value comes right after its name)";
}

}  // namespace

// Passing the exit code selects the constructor that keeps the message whole; the one taking two
// strings would put a name and a colon in front.
CLI::ValidationError UsageError(const std::string& message) {
  return CLI::ValidationError(message, CLI::ExitCodes::ValidationError);
}

// Takes the value as text and converts it itself, so that a wrong number is refused in the
// program's own words. The callback outlives this call: it copies `name`, while `target` must live
// until the parse is done.
CLI::Option* AddInteger(CLI::App& command, const std::string& name, std::int64_t& target,
                        const std::string& help) {
  return command
      .add_option_function<std::string>(
          name,
          [name, &target](const std::string& text) {
            auto value = ParseInteger(text);
            if (!value) throw UsageError(name + " needs a whole number, not \"" + text + "\"");
            target = *value;
          },
          help)
      ->type_name("N");
}

CLI::App* AddCommand(CLI::App& parent, const std::string& name, const std::string& description) {
  CLI::App* command = parent.add_subcommand(name, description);
  command->group("Commands");
  command->get_formatter()->column_width(30);
  command->set_help_flag("-h,--help", "show this text and exit");
  command->allow_extras();  // reported as unknown options, see RunTracker
  return command;
}

int RunTracker(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CLI::App app(
      "The reference backend server of Makiru and the admin commands that set up what "
      "it answers (tracker/README.md).",
      kProgram);
  app.set_help_flag("-h,--help", "show this text and exit (COMMAND --help: that command's)");
  app.get_formatter()->column_width(30);
  app.get_formatter()->label("SUBCOMMAND", "COMMAND");
  // None is allowed so that --version can stand alone; more than one is not, since there is a
  // single `action`.
  app.require_subcommand(0, 1);
  bool version = false;
  app.allow_extras();
  app.add_flag("--version", version, "show the version and exit");

  CommandAction action;
  AddServeCommand(app, action);
  AddAdminCommands(app, action);
  AddAccountCommands(app, action);
  AddDemoCommand(app, action);
  AddExperimentCommands(app, action);
  AddMigrateCommand(app, action);
  std::string synopses = "\nThe commands:\n";
  // Must follow all the registrations, because it lists the commands that exist at this point.
  AddSynopses(app, "", synopses);
  app.footer(synopses);

  if (args.empty()) {
    err << app.help();
    return 2;
  }
  // Comes before the parse because with allow_extras a mistyped command would just be collected as
  // an extra word.
  if (std::string problem = CommandWordsProblem(app, args); !problem.empty()) {
    err << kProgram << ": " << problem << "\n(" << kProgram << " --help lists the commands)\n";
    return 2;
  }
  // CLI11 takes a vector of words from its back, so the first word has to be last.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  // CallForHelp is itself a ParseError, so its clause has to come first; otherwise --help would
  // end as an error with status 2.
  try {
    app.parse(reversed);
    // The callback has already run inside parse, so `action` may be set by now; throwing here
    // keeps a command with a stray word from doing its work. `true` also collects the extras of
    // the subcommands.
    if (const auto extra = app.remaining(true); !extra.empty())
      throw UsageError(ExtraWordProblem(extra));
  } catch (const CLI::CallForHelp&) {
    out << app.help();  // the help of the innermost command named
    return 0;
  } catch (const CLI::ParseError& error) {
    err << kProgram << ": " << error.what() << "\n(" << CommandPath(app)
        << " --help shows the options)\n";
    return 2;
  }
  // Checked before the action, so --version given along with a command prints the version and the
  // command does not run.
  if (version) {
    out << kProgram << " " << MAKIRU_VERSION << "\n";
    return 0;
  }
  if (!action) {
    err << app.help();
    return 2;
  }
  // A usage error can still come from an action, such as `game set` meeting stored settings that
  // are no JSON object. ParseError is a std::exception too, so its clause must stay first to give
  // 2 and not 1.
  try {
    return action(out, err);
  } catch (const CLI::ParseError& error) {
    err << kProgram << ": " << error.what() << "\n";
    return 2;
  } catch (const std::exception& error) {
    err << kProgram << ": " << error.what() << "\n";
    return 1;
  }
}

}  // namespace makiru::tracker
