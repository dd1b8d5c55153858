// Which store the --db argument names, and how it may be shown.

#include <filesystem>
#include <regex>

#include "tracker/PgStore.h"
#include "tracker/SqliteStore.h"
#include "tracker/StoreMigrations.h"

namespace makiru::tracker {

bool IsPostgresUrl(const std::string& db) {
  return db.starts_with("postgresql://") || db.starts_with("postgres://");
}

std::string RedactedStoreName(const std::string& db) {
  if (!IsPostgresUrl(db)) return db;
  // scheme://user:PASSWORD@host..., and password=PASSWORD among the settings after '?'.
  static const std::regex kUserPassword(R"(^([a-z]+://[^:@/?#]*):[^@/?#]*@)");
  static const std::regex kPasswordSetting(R"(([?&]password=)[^&#]*)", std::regex::icase);
  std::string shown = std::regex_replace(db, kUserPassword, "$1:***@");
  return std::regex_replace(shown, kPasswordSetting, "$1***");
}

std::string NewerStoreMessage(const std::string& store, std::int64_t version) {
  return RedactedStoreName(store) + " was made by a newer makiru-tracker (its schema is version " +
         std::to_string(version) + ", this program knows up to " +
         std::to_string(kStoreSchemaVersion) + "): it is left as it is";
}

std::unique_ptr<Store> OpenStore(const std::string& db) {
  if (IsPostgresUrl(db)) return std::make_unique<PgStore>(db);
  return std::make_unique<SqliteStore>(db);
}

std::unique_ptr<Store> OpenExistingStore(const std::string& db) {
  std::error_code error;
  if (!IsPostgresUrl(db) && !std::filesystem::exists(db, error)) {
    throw StoreError("there is no store " + db + " (the commands that change a game make one)");
  }
  return OpenStore(db);
}

}  // namespace makiru::tracker
