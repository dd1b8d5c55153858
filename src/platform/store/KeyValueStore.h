#pragma once
// The persistent key-value store (the save data), kept in an SQLite database in WAL mode.
//
//   KeyValueStore store(dataDir / "save.db");
//   store.SetInt("PlayerLevel", 3);
//   store.Save();                         // one transaction: all pending writes or none
//   store.FindFloat("Money");             // nullopt when the stored value is not a float
//
// Values are typed: int, float, string, bool and 64-bit int. Reads come from a cache filled
// at open; writes go to the cache at once and reach the file when Save() commits them, all in
// one transaction, so a crash at any moment leaves the file as of the last Save(). A value is
// read as whatever type it converts to exactly (StoredValue.h): the int 5 reads as the float
// 5, the text "12345.5" as a float, but 2^32 + 5 is no int and infinity no float; such a read,
// or a missing key, gives nullopt (Find*) or the fallback (Get*). Booleans are stored as ints
// (1 true), so GetInt reads them too. Rows the store cannot read are kept as they are.
//
// Opening never fails; what it could do is in Access():
// - ReadWrite: the file opened (or was created) and saves reach it.
// - ReadOnly: the file could be read but not written (read-only file or folder, locked by
//   another program, a full disk at start): its values are played and nothing is saved this
//   run. The file is left untouched.
// - MemoryOnly: nothing could be read or created; the run plays from defaults.
// A warning line on the console says once why progress cannot be saved (Problem()).
//
// Only a file that SQLite finds is not a database, or damaged (including a failed integrity
// check, or a kv table that cannot be repaired), is moved aside: it and its -wal and -shm
// files get ".corrupt-<n>" in their names, with an error line, and a fresh store starts in
// its place. A kv table without its key is rebuilt with one, keeping its rows.
//
// The write-ahead log is kept small (frequent checkpoints, a size limit, a truncating
// checkpoint after a failed save), so that a full disk frees up again; a failing save is
// logged once, with SQLite's own message, and retried at every Save() until it succeeds.
//
// Main thread only; one store per file per process.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/KvTable.h"
#include "platform/store/SqliteConnection.h"
#include "platform/store/StoredValue.h"

namespace makiru {

enum class StoreAccess { ReadWrite, ReadOnly, MemoryOnly };

class KeyValueStore {
 public:
  // Opens or creates the store at `path`; an empty path keeps it in memory only (ReadWrite).
  explicit KeyValueStore(std::filesystem::path path = {});
  ~KeyValueStore();  // commits what is pending
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  bool HasKey(const std::string& key) const { return _values.contains(key); }
  void DeleteKey(const std::string& key);

  std::optional<std::int32_t> FindInt(const std::string& key) const;
  std::optional<float> FindFloat(const std::string& key) const;
  std::optional<std::string> FindString(const std::string& key) const;
  std::optional<bool> FindBool(const std::string& key) const;
  std::optional<std::int64_t> FindLong(const std::string& key) const;
  // The stored value for a message, cut short (Describe in StoredValue.h); "" when missing.
  std::string DescribeValue(const std::string& key) const;

  int GetInt(const std::string& key, int fallback = 0) const {
    return FindInt(key).value_or(fallback);
  }
  float GetFloat(const std::string& key, float fallback = 0) const {
    return FindFloat(key).value_or(fallback);
  }
  std::string GetString(const std::string& key, const std::string& fallback = "") const {
    return FindString(key).value_or(fallback);
  }
  bool GetBool(const std::string& key, bool fallback = false) const {
    return FindBool(key).value_or(fallback);
  }
  std::int64_t GetLong(const std::string& key, std::int64_t fallback = 0) const {
    return FindLong(key).value_or(fallback);
  }

  void SetInt(const std::string& key, int value) {
    Put(key, StoredKind::Int, StoredValue::Integer(value));
  }
  void SetFloat(const std::string& key, float value) {
    Put(key, StoredKind::Float, StoredValue::Real(value));
  }
  void SetString(const std::string& key, std::string value) {
    Put(key, StoredKind::String, StoredValue::Text(std::move(value)));
  }
  void SetBool(const std::string& key, bool value) { SetInt(key, value ? 1 : 0); }
  void SetLong(const std::string& key, std::int64_t value) {
    Put(key, StoredKind::Long, StoredValue::Integer(value));
  }

  // Commits every pending write atomically; false if the file refused them (logged once per
  // run of failures) or the store cannot save this run (said at open).
  bool Save();
  bool HasPendingWrites() const { return !_pending.empty(); }

  const std::filesystem::path& Path() const { return _path; }
  StoreAccess Access() const { return _access; }
  // Why progress cannot be saved this run; empty when it can.
  const std::string& Problem() const { return _problem; }
  // Where an unreadable file was moved at open, if that happened.
  const std::filesystem::path& SetAsidePath() const { return _setAside; }

 private:
  void Put(const std::string& key, StoredKind kind, StoredValue value);
  void MarkPending(const std::string& key, std::optional<StoredKind> kind);
  SqliteStatus OpenForWriting();
  SqliteStatus OpenForReading(bool ignoreLog);
  bool SetAside(const std::string& reason);
  void PlayWithoutSaving(const SqliteStatus& why);
  void RemoveFilesCreatedByFailedOpen();
  void CloseDatabase();

  std::filesystem::path _path;
  std::filesystem::path _setAside;
  StoreAccess _access = StoreAccess::ReadWrite;
  std::string _problem;
  bool _saveFailing = false;
  SqliteConnection _db;
  std::optional<KvWriter> _writer;  // after _db: its statements are finalized first
  std::map<std::string, StoredValue> _values;
  // Keys written since the last Save, with the kind to store; nullopt: deleted.
  std::map<std::string, std::optional<StoredKind>> _pending;
  // The entries of saved writes, kept for the next ones: a steady stream of saves of the
  // same few keys then allocates nothing.
  std::vector<std::map<std::string, std::optional<StoredKind>>::node_type> _spareNodes;
  // Which of the store's files existed before this store opened them.
  std::map<std::string, bool> _existedBefore;
};

}  // namespace makiru
