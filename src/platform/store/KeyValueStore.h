#pragma once
// The persistent key-value store (the save data), kept in an SQLite database in WAL mode.
//
// Values are typed: int, float, string, bool and 64-bit int. Reads come from a cache filled
// at open; writes go to the cache at once and reach the file when Save() commits them, all in
// one transaction, so a crash at any moment leaves the file as of the last Save(). Reading a
// key as another type than it was written with, or a missing key, gives the fallback value.
// Booleans are stored as ints (1 true), so GetInt reads them too.
//
// A file that is not a readable store is moved aside (its name gets ".corrupt-<n>") with a
// line on the error console, and a fresh store is started in its place; opening never fails
// for bad contents. Failing writes (a full disk) are logged and retried at the next Save().

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace makiru {

class KeyValueStore {
 public:
  // Opens or creates the store at `path`; an empty path keeps it in memory only.
  explicit KeyValueStore(std::filesystem::path path = {});
  ~KeyValueStore();  // commits what is pending
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  bool HasKey(const std::string& key) const { return _values.contains(key); }
  void DeleteKey(const std::string& key);

  int GetInt(const std::string& key, int fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  bool GetBool(const std::string& key, bool fallback = false) const;
  std::int64_t GetLong(const std::string& key, std::int64_t fallback = 0) const;

  void SetInt(const std::string& key, int value) { Put(key, Value{std::in_place_index<0>, value}); }
  void SetFloat(const std::string& key, float value) {
    Put(key, Value{std::in_place_index<1>, value});
  }
  void SetString(const std::string& key, std::string value) {
    Put(key, Value{std::in_place_index<2>, std::move(value)});
  }
  void SetBool(const std::string& key, bool value) { SetInt(key, value ? 1 : 0); }
  void SetLong(const std::string& key, std::int64_t value) {
    Put(key, Value{std::in_place_index<3>, value});
  }

  // Commits every pending write atomically; false (and logged) if the file refused them.
  bool Save();
  bool HasPendingWrites() const { return !_pending.empty(); }

  const std::filesystem::path& Path() const { return _path; }
  // Where an unreadable file was moved at open, if that happened.
  const std::filesystem::path& SetAsidePath() const { return _setAside; }

 private:
  // int, float, string, 64-bit int; the index is the kind stored in the file.
  using Value = std::variant<int, float, std::string, std::int64_t>;

  void Put(const std::string& key, Value value);
  bool OpenDatabase();
  bool LoadAll();
  void CloseDatabase();
  void SetAsideCorruptFile(const std::string& reason);

  std::filesystem::path _path;
  std::filesystem::path _setAside;
  sqlite3* _db = nullptr;
  // The statements of Save, finalized with the database.
  sqlite3_stmt* _upsert = nullptr;
  sqlite3_stmt* _remove = nullptr;
  std::map<std::string, Value> _values;
  std::set<std::string> _pending;  // keys written or deleted since the last Save
};

}  // namespace makiru
