#pragma once
// The admin commands for console accounts, free of any command-line parser: each takes its
// options as a plain struct.
//
//   admin add    --db FILE --user NAME --password-file FILE [--role viewer|editor]
//   admin remove --db FILE --user NAME
//   admin list   --db FILE
//   admin grant  --db FILE --user NAME --game N
//
//   AccountOptions options{.db = "tracker.db", .user = "maker", .passwordFile = "pw.txt"};
//   AddAccount(options);
//
// The password is read from a file (its line break ignored), hashed at once and never written
// anywhere in the clear. A new account sees no game until one is granted. Mistakes (a bad user
// name, a short password, an unknown role) throw AccountError; the store's refusals (a user
// that exists, a game or user that does not) throw StoreError.

#include <cstdint>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

namespace makiru::tracker {

class AccountError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct AccountOptions {
  std::string db;
  std::string user;
  std::string passwordFile;
  std::string role = "editor";
  std::optional<std::int64_t> game;
};

// Passwords shorter than this are refused.
constexpr std::size_t kMinPasswordLength = 10;

// 1 to 64 letters, digits and ".", "_", "-", "@": a name that is safe in a log line.
bool IsValidUserName(const std::string& user);

void AddAccount(const AccountOptions& options);
// Throws StoreError when there is no such user.
void RemoveAccount(const AccountOptions& options);
// One line per account: "NAME ROLE games=1,2" (games=none when nothing is granted).
void ListAccounts(const AccountOptions& options, std::ostream& out);
void GrantGame(const AccountOptions& options);

}  // namespace makiru::tracker
