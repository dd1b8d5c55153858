#pragma once
// The command line of makiru-tracker, parsed with CLI11: one command word (or two, as
// "game add"), then that command's options, as "--name value" or "--name=value".
//
//   return RunTracker({argv + 1, argv + argc}, std::cout, std::cerr);
//
// The commands come in groups, each added by one registration function that puts its
// subcommands on the program's CLI::App and gives each a callback that sets the action to run
// (AddServeCommand, AddAdminCommands; a new group is one more function, called in
// CommandLine.cpp). A callback checks every value first, so that a wrong command line is
// refused before any store or file is opened.
//
// Exit status: what the action returns (0 when it did its work); 2 for a wrong command line
// (the message names the option and says where the command's help is); 1 when the store, a
// file or the network refuses (the reason is written to `err`). --help, on the program or on
// any command, prints the help on `out` and returns 0; --version prints the version.

#include <CLI/CLI.hpp>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace makiru::tracker {

// What the command named on the command line does; returns the exit status.
using CommandAction = std::function<int(std::ostream& out, std::ostream& err)>;

// A refusal of the command line, with the whole message; exits with status 2.
CLI::ValidationError UsageError(const std::string& message);

// A whole number for the option `name` of `command`, stored in `target` once given.
CLI::Option* AddInteger(CLI::App& command, const std::string& name, std::int64_t& target,
                        const std::string& help);

// A command with its one line of description, under `parent` (the program or a group).
CLI::App* AddCommand(CLI::App& parent, const std::string& name, const std::string& description);

int RunTracker(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace makiru::tracker
