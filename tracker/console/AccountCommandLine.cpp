#include "tracker/console/AccountCommandLine.h"

#include "tracker/Arguments.h"
#include "tracker/console/AccountCommands.h"

namespace makiru::tracker {

bool RunAccountCommand(const std::vector<std::string>& words, std::ostream& out) {
  if (words.size() < 2 || words[0] != "admin") return false;
  const std::string& command = words[1];
  std::vector<std::string> rest(words.begin() + 2, words.end());
  AccountOptions options;
  try {
    if (command == "add") {
      Arguments args(rest, {"--db", "--user", "--password-file", "--role"});
      options = {args.Required("--db"), args.Required("--user"), args.Required("--password-file"),
                 args.Find("--role").value_or("editor"), std::nullopt};
      AddAccount(options);
    } else if (command == "remove") {
      Arguments args(rest, {"--db", "--user"});
      options.db = args.Required("--db");
      options.user = args.Required("--user");
      RemoveAccount(options);
    } else if (command == "list") {
      Arguments args(rest, {"--db"});
      options.db = args.Required("--db");
      ListAccounts(options, out);
    } else if (command == "grant") {
      Arguments args(rest, {"--db", "--user", "--game"});
      options.db = args.Required("--db");
      options.user = args.Required("--user");
      options.game = args.RequiredInteger("--game");
      GrantGame(options);
    } else {
      return false;
    }
  } catch (const AccountError& error) {
    throw UsageError(error.what());
  }
  return true;
}

}  // namespace makiru::tracker
