/*
 * Carries out the account commands on the store. The commands that name a user check their options
 * before they open the store, so a mistake there leaves it untouched and comes out as an
 * AccountError. Each command opens the store from options.db for itself, and no state is kept
 * between commands.
 */
#include "tracker/console/AccountCommands.h"

#include <algorithm>

#include "tracker/SecretKey.h"
#include "tracker/Store.h"
#include "tracker/console/Password.h"

namespace makiru::tracker {
namespace {

ConsoleRole ParseRole(const std::string& role) {
  // The match is exact: "Viewer" or an empty role is refused.
  if (role == "viewer") return ConsoleRole::Viewer;
  if (role == "editor") return ConsoleRole::Editor;
  throw AccountError("--role needs viewer or editor, not \"" + role + "\"");
}

std::string RequireUser(const AccountOptions& options) {
  if (!IsValidUserName(options.user)) {
    throw AccountError("--user needs 1 to 64 letters, digits or . _ - @");
  }
  return options.user;
}

}  // namespace

bool IsValidUserName(const std::string& user) {
  return !user.empty() && user.size() <= 64 && std::all_of(user.begin(), user.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-' || c == '@';
  });
}

void AddAccount(const AccountOptions& options) {
  ConsoleAccount account;
  account.user = RequireUser(options);
  account.role = ParseRole(options.role);
  std::string password;
  try {
    password = ReadSecretFile(options.passwordFile);
  } catch (const std::runtime_error& error) {
    // An unreadable password file counts as a mistake in the options, so its error is turned into
    // an AccountError.
    throw AccountError(error.what());
  }
  // The length is counted in bytes: 9 are refused and 10 accepted, and a letter that takes two
  // bytes in UTF-8 counts twice.
  if (password.size() < kMinPasswordLength) {
    throw AccountError("the password in " + options.passwordFile + " is shorter than " +
                       std::to_string(kMinPasswordLength) + " characters");
  }
  account.passwordHash = HashPassword(password);
  OpenStore(options.db)->AddAccount(account);
}

void RemoveAccount(const AccountOptions& options) {
  std::string user = RequireUser(options);
  // The store reports an unknown user by returning false; without this check the command would
  // seem to have worked.
  if (!OpenStore(options.db)->RemoveAccount(user)) throw StoreError("there is no user " + user);
}

void ListAccounts(const AccountOptions& options, std::ostream& out) {
  for (const ConsoleAccount& account : OpenStore(options.db)->Accounts()) {
    std::string games;
    for (std::int64_t game : account.games) {
      // The comma goes before each id but the first: games 1 and 2 give "1,2".
      games += (games.empty() ? "" : ",") + std::to_string(game);
    }
    out << account.user << " " << (account.role == ConsoleRole::Viewer ? "viewer" : "editor")
        << " games=" << (games.empty() ? "none" : games) << "\n";
  }
}

void GrantGame(const AccountOptions& options) {
  std::string user = RequireUser(options);
  // The optional tells a missing game from game 0, which is passed on to the store.
  if (!options.game) throw AccountError("--game is required");
  OpenStore(options.db)->GrantGame(user, *options.game);
}

}  // namespace makiru::tracker
