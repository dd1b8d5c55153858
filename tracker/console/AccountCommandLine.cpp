/*
 * Builds the "admin" command group. Each subcommand binds its options to an AccountOptions of its
 * own, and its callback, which CLI11 calls once the line is parsed, puts an action into the
 * caller's CommandAction. Parsing therefore never touches the store: the work is done when that
 * action is called. An AccountError leaves the action as a UsageError, and other exceptions pass
 * through unchanged.
 */
#include "tracker/console/AccountCommandLine.h"

#include <memory>

#include "tracker/console/AccountCommands.h"

namespace makiru::tracker {
namespace {

// The action of an account command: its AccountError is a wrong command line.
template <typename Run>
CommandAction AccountAction(std::shared_ptr<AccountOptions> options, Run run) {
  // The lambda holds its own shared_ptr because it is called after AddAccountCommands has
  // returned; a reference to the local pointer would dangle.
  return [options, run](std::ostream& out, std::ostream&) {
    try {
      run(*options, out);
    } catch (const AccountError& error) {
      throw UsageError(error.what());
    }
    return 0;
  };
}

// CLI11 keeps a reference to target and writes to it while parsing, so target must outlive the
// parse. The callbacks ensure this by holding the shared options.
CLI::Option* AddOption(CLI::App& command, const std::string& name, std::string& target,
                       const std::string& value, const std::string& help) {
  return command.add_option(name, target, help)->type_name(value);
}

}  // namespace

void AddAccountCommands(CLI::App& app, CommandAction& action) {
  CLI::App* admin = AddCommand(app, "admin", "the console's accounts and the games they see");
  // Exactly one subcommand must follow: "admin" alone is an error of the command line.
  admin->require_subcommand(1);
  constexpr const char* kStore =
      "the store: an SQLite file (made when missing) or a postgresql:// URL";

  auto add = std::make_shared<AccountOptions>();
  CLI::App* addCommand = AddCommand(*admin, "add", "add an account (editor unless told)");
  AddOption(*addCommand, "--db", add->db, "FILE|URL", kStore)->required();
  AddOption(*addCommand, "--user", add->user, "NAME", "the account's name")->required();
  AddOption(*addCommand, "--password-file", add->passwordFile, "FILE",
            "the file that holds the password (stored only as a hash)")
      ->required();
  AddOption(*addCommand, "--role", add->role, "viewer|editor",
            "a viewer reads; an editor also changes settings (default editor)");
  // action is captured by reference, so the caller's variable must still exist when the line is
  // parsed.
  addCommand->callback([add, &action] {
    action = AccountAction(add, [](const AccountOptions& o, std::ostream&) { AddAccount(o); });
  });

  auto remove = std::make_shared<AccountOptions>();
  CLI::App* removeCommand = AddCommand(*admin, "remove", "remove an account and its sessions");
  AddOption(*removeCommand, "--db", remove->db, "FILE|URL", kStore)->required();
  AddOption(*removeCommand, "--user", remove->user, "NAME", "the account's name")->required();
  removeCommand->callback([remove, &action] {
    action =
        AccountAction(remove, [](const AccountOptions& o, std::ostream&) { RemoveAccount(o); });
  });

  auto list = std::make_shared<AccountOptions>();
  CLI::App* listCommand = AddCommand(*admin, "list", "print the accounts with their games");
  AddOption(*listCommand, "--db", list->db, "FILE|URL", kStore)->required();
  listCommand->callback([list, &action] {
    action = AccountAction(
        list, [](const AccountOptions& o, std::ostream& out) { ListAccounts(o, out); });
  });

  auto grant = std::make_shared<AccountOptions>();
  // AddInteger fills a plain integer while AccountOptions::game is an optional, so the number is
  // parsed here and copied over in the callback. Copying it any earlier would always give 0.
  auto game = std::make_shared<std::int64_t>(0);
  CLI::App* grantCommand = AddCommand(*admin, "grant", "let an account see a game");
  AddOption(*grantCommand, "--db", grant->db, "FILE|URL", kStore)->required();
  AddOption(*grantCommand, "--user", grant->user, "NAME", "the account's name")->required();
  AddInteger(*grantCommand, "--game", *game, "the game's id")->required();
  grantCommand->callback([grant, game, &action] {
    grant->game = *game;
    action = AccountAction(grant, [](const AccountOptions& o, std::ostream&) { GrantGame(o); });
  });
}

}  // namespace makiru::tracker
