/*
 * Runs the account commands that add, list, grant and remove against a temporary store file and
 * checks their printed list, their errors and the stored account. Each command gets the path of
 * the store in its options, while the fixture's own store object works on the same accounts, so a
 * change made by one is seen by the other. Passwords reach AddAccount through a file named in the
 * options.
 */
#include <fstream>
#include <sstream>

#include "../TempStore.h"
#include "tracker/console/AccountCommands.h"
#include "tracker/console/Password.h"

namespace makiru::tracker_test {
namespace {

using tracker::AccountError;
using tracker::AccountOptions;

class AccountCommandsTest : public TempStoreTest {
 protected:
  // Game 3 exists from the start, so a grant for it can fail only because of the user.
  AccountCommandsTest() { store->AddGame(3, tracker::SecretDigest::Make("k")); }

  AccountOptions WithPassword(const std::string& user, const std::string& password,
                              const std::string& role = "editor") {
    std::string file = path + "." + user + ".pw";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a command reads it. The line break is not part of the password: VerifyPassword succeeds
    // below without it.
    std::ofstream(file) << password << "\n";
    return {path, user, file, role, std::nullopt};
  }

  std::string List() {
    std::ostringstream out;
    tracker::ListAccounts({path, "", "", "", std::nullopt}, out);
    return out.str();
  }
};

TEST_F(AccountCommandsTest, AnAccountKeepsOnlyAnArgon2idHashOfItsPassword) {
  tracker::AddAccount(WithPassword("maker", "a long secret phrase"));
  auto account = store->FindAccount("maker");
  ASSERT_TRUE(account);
  EXPECT_EQ(account->role, tracker::ConsoleRole::Editor);
  EXPECT_TRUE(account->passwordHash.starts_with("$argon2id$"));
  EXPECT_EQ(account->passwordHash.find("a long secret phrase"), std::string::npos);
  EXPECT_TRUE(tracker::VerifyPassword(account->passwordHash, "a long secret phrase"));
  EXPECT_FALSE(tracker::VerifyPassword(account->passwordHash, "a long secret phrasE"));
  // Text that is no hash counts as a mismatch and does not throw.
  EXPECT_FALSE(tracker::VerifyPassword("not a hash", "a long secret phrase"));

  // The store file holds the password nowhere.
  store.reset();
  // The fixture's store was let go of first. Binary mode keeps the bytes as they are for the
  // search.
  std::ifstream file(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), {});
  EXPECT_EQ(bytes.find("a long secret phrase"), std::string::npos);
}

TEST_F(AccountCommandsTest, AccountsAreListedWithTheirRolesAndGrantedGames) {
  tracker::AddAccount(WithPassword("maker", "a long secret phrase"));
  tracker::AddAccount(WithPassword("analyst", "another long phrase", "viewer"));
  // Sorted by user name, not by the order of adding: maker was added first.
  EXPECT_EQ(List(), "analyst viewer games=none\nmaker editor games=none\n");
  store->AddGame(1, tracker::SecretDigest::Make("k"));
  // Granted as 3, 1, 3 but listed as 1,3: the list is sorted, and a repeated grant is accepted
  // without a second entry.
  tracker::GrantGame({path, "maker", "", "", 3});
  tracker::GrantGame({path, "maker", "", "", 1});
  tracker::GrantGame({path, "maker", "", "", 3});
  EXPECT_EQ(List(), "analyst viewer games=none\nmaker editor games=1,3\n");
  tracker::RemoveAccount({path, "maker", "", "", std::nullopt});
  EXPECT_EQ(List(), "analyst viewer games=none\n");
}

TEST_F(AccountCommandsTest, MistakesAreRefusedWithAClearErrorAndChangeNothing) {
  tracker::AddAccount(WithPassword("maker", "a long secret phrase"));
  // A name already taken is found by the store, hence StoreError; bad input is refused with
  // AccountError.
  EXPECT_THROW(tracker::AddAccount(WithPassword("maker", "a long secret phrase")),
               tracker::StoreError);
  EXPECT_THROW(tracker::AddAccount(WithPassword("short", "too short")), AccountError);
  EXPECT_THROW(tracker::AddAccount(WithPassword("bad name", "a long secret phrase")), AccountError);
  // The list prints one account per line, so a line break in a name could pass for another
  // account.
  EXPECT_THROW(tracker::AddAccount(WithPassword("x\nforged", "a long secret phrase")),
               AccountError);
  EXPECT_THROW(tracker::AddAccount(WithPassword("boss", "a long secret phrase", "admin")),
               AccountError);
  EXPECT_THROW(tracker::AddAccount({path, "nofile", path + ".missing", "editor", std::nullopt}),
               AccountError);
  EXPECT_THROW(tracker::GrantGame({path, "maker", "", "", 77}), tracker::StoreError);
  EXPECT_THROW(tracker::GrantGame({path, "nobody", "", "", 3}), tracker::StoreError);
  EXPECT_THROW(tracker::RemoveAccount({path, "nobody", "", "", std::nullopt}), tracker::StoreError);
  // Only the first account is left, still without games, so no refused command did half its work.
  EXPECT_EQ(List(), "maker editor games=none\n");
}

}  // namespace
}  // namespace makiru::tracker_test
