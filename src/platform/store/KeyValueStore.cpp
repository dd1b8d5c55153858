#include "platform/store/KeyValueStore.h"

#include <sqlite3.h>

#include "platform/Console.h"

namespace makiru {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";

bool Exec(sqlite3* db, const char* sql, std::string* error = nullptr) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK && error) *error = message ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  return rc == SQLITE_OK;
}

// Prepared statement that finalizes itself.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr); }
  ~Statement() { sqlite3_finalize(_stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return _stmt; }
  explicit operator bool() const { return _stmt != nullptr; }

 private:
  sqlite3_stmt* _stmt = nullptr;
};

}  // namespace

KeyValueStore::KeyValueStore(std::filesystem::path path) : _path(std::move(path)) {
  if (!OpenDatabase() || !LoadAll()) {
    SetAsideCorruptFile(_db ? sqlite3_errmsg(_db) : "cannot be opened");
    if (!OpenDatabase() || !LoadAll()) {
      Console::Error("KeyValueStore: cannot create a store at " + _path.string() +
                     "; keeping the save data in memory for this run");
      CloseDatabase();
      _values.clear();
    }
  }
}

KeyValueStore::~KeyValueStore() {
  Save();
  CloseDatabase();
}

bool KeyValueStore::OpenDatabase() {
  CloseDatabase();
  const std::string name = _path.empty() ? ":memory:" : _path.string();
  if (!_path.empty() && _path.has_parent_path()) {
    std::error_code ignored;
    std::filesystem::create_directories(_path.parent_path(), ignored);
  }
  if (sqlite3_open_v2(name.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK)
    return false;
  sqlite3_busy_timeout(_db, 2000);
  return Exec(_db, "PRAGMA journal_mode=WAL") && Exec(_db, "PRAGMA synchronous=FULL") &&
         Exec(_db, kSchema);
}

bool KeyValueStore::LoadAll() {
  if (!_db) return false;
  Statement select(_db, "SELECT key, kind, value FROM kv");
  if (!select) return false;
  std::map<std::string, Value> loaded;
  int rc;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
    if (!key) continue;
    switch (sqlite3_column_int(select.get(), 1)) {
      case 0:
        loaded[key] = Value{std::in_place_index<0>, sqlite3_column_int(select.get(), 2)};
        break;
      case 1:
        loaded[key] = Value{std::in_place_index<1>,
                            static_cast<float>(sqlite3_column_double(select.get(), 2))};
        break;
      case 2: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 2));
        loaded[key] = Value{std::in_place_index<2>, std::string(text ? text : "")};
        break;
      }
      case 3:
        loaded[key] = Value{std::in_place_index<3>, sqlite3_column_int64(select.get(), 2)};
        break;
      default:
        break;  // a kind this build does not know: leave it alone
    }
  }
  if (rc != SQLITE_DONE) return false;
  _values = std::move(loaded);
  return true;
}

void KeyValueStore::CloseDatabase() {
  sqlite3_finalize(_upsert);
  sqlite3_finalize(_remove);
  _upsert = nullptr;
  _remove = nullptr;
  if (_db) sqlite3_close_v2(_db);
  _db = nullptr;
}

void KeyValueStore::SetAsideCorruptFile(const std::string& reason) {
  CloseDatabase();
  if (_path.empty()) return;
  std::filesystem::path target;
  for (int n = 1;; ++n) {
    target = _path;
    target += ".corrupt-" + std::to_string(n);
    if (!std::filesystem::exists(target)) break;
  }
  std::error_code error;
  std::filesystem::rename(_path, target, error);
  for (const char* suffix : {"-wal", "-shm"}) {
    std::filesystem::path side = _path;
    side += suffix;
    std::error_code ignored;
    std::filesystem::remove(side, ignored);
  }
  if (error) {
    Console::Error("KeyValueStore: " + _path.string() + " is not a readable store (" + reason +
                   ") and could not be moved aside: " + error.message());
    return;
  }
  _setAside = target;
  Console::Error("KeyValueStore: " + _path.string() + " is not a readable store (" + reason +
                 "); moved it to " + target.string() + " and started a new one");
}

void KeyValueStore::Put(const std::string& key, Value value) {
  _values[key] = std::move(value);
  _pending.insert(key);
}

void KeyValueStore::DeleteKey(const std::string& key) {
  if (_values.erase(key) > 0) _pending.insert(key);
}

int KeyValueStore::GetInt(const std::string& key, int fallback) const {
  const auto it = _values.find(key);
  return it != _values.end() && it->second.index() == 0 ? std::get<0>(it->second) : fallback;
}

float KeyValueStore::GetFloat(const std::string& key, float fallback) const {
  const auto it = _values.find(key);
  return it != _values.end() && it->second.index() == 1 ? std::get<1>(it->second) : fallback;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& fallback) const {
  const auto it = _values.find(key);
  return it != _values.end() && it->second.index() == 2 ? std::get<2>(it->second) : fallback;
}

bool KeyValueStore::GetBool(const std::string& key, bool fallback) const {
  return GetInt(key, fallback ? 1 : 0) != 0;
}

std::int64_t KeyValueStore::GetLong(const std::string& key, std::int64_t fallback) const {
  const auto it = _values.find(key);
  return it != _values.end() && it->second.index() == 3 ? std::get<3>(it->second) : fallback;
}

bool KeyValueStore::Save() {
  if (_pending.empty() || !_db) return true;
  std::string error;
  if (!Exec(_db, "BEGIN IMMEDIATE", &error)) {
    Console::Error("KeyValueStore: cannot save to " + _path.string() + ": " + error);
    return false;
  }
  // Prepared once per open database: a save is then only the writes and the commit.
  if (!_upsert)
    sqlite3_prepare_v2(_db,
                       "INSERT INTO kv (key, kind, value) VALUES (?1, ?2, ?3) ON CONFLICT(key) DO "
                       "UPDATE SET kind = excluded.kind, value = excluded.value",
                       -1, &_upsert, nullptr);
  if (!_remove) sqlite3_prepare_v2(_db, "DELETE FROM kv WHERE key = ?1", -1, &_remove, nullptr);
  bool ok = _upsert && _remove;
  for (const std::string& key : _pending) {
    if (!ok) break;
    const auto it = _values.find(key);
    sqlite3_stmt* stmt = it == _values.end() ? _remove : _upsert;
    sqlite3_reset(stmt);
    // Keys and values stay put until the statement has run, so SQLite need not copy them.
    sqlite3_bind_text(stmt, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (it != _values.end()) {
      sqlite3_bind_int(stmt, 2, static_cast<int>(it->second.index()));
      switch (it->second.index()) {
        case 0:
          sqlite3_bind_int(stmt, 3, std::get<0>(it->second));
          break;
        case 1:
          sqlite3_bind_double(stmt, 3, std::get<1>(it->second));
          break;
        case 2: {
          const std::string& text = std::get<2>(it->second);
          sqlite3_bind_text(stmt, 3, text.c_str(), static_cast<int>(text.size()), SQLITE_STATIC);
          break;
        }
        case 3:
          sqlite3_bind_int64(stmt, 3, std::get<3>(it->second));
          break;
      }
    }
    ok = sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);  // the bound texts are not the statement's to keep
  }
  if (ok && Exec(_db, "COMMIT", &error)) {
    _pending.clear();
    return true;
  }
  if (error.empty()) error = sqlite3_errmsg(_db);
  Exec(_db, "ROLLBACK");
  Console::Error("KeyValueStore: cannot save to " + _path.string() + ": " + error);
  return false;
}

}  // namespace makiru
