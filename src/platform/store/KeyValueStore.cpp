#include "platform/store/KeyValueStore.h"

#include <sqlite3.h>

#include <array>

#include "platform/Console.h"

namespace makiru {
namespace {

// Long enough for another program's short transaction, short enough not to stall a frame
// for long when the file is held for good.
constexpr int kBusyMilliseconds = 1000;

// A checkpoint every 16 pages and a log cut back to 64 KB after it: this store's saves are a
// few pages each, and a small disk must keep room for them.
constexpr const char* kWritingPragmas =
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA wal_autocheckpoint=16; "
    "PRAGMA journal_size_limit=65536";

// The files of one store: the database, its write-ahead log and the log's index.
constexpr std::array<const char*, 3> kFileSuffixes{"", "-wal", "-shm"};

constexpr int kMaxSetAsideNumber = 10000;

std::filesystem::path WithSuffix(const std::filesystem::path& path, const std::string& suffix) {
  std::filesystem::path named = path;
  named += suffix;
  return named;
}

bool Exists(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

// An SQLite URI for `path` that reads the main file only, ignoring locks and the log.
std::string ImmutableUri(const std::filesystem::path& path) {
  std::string uri = "file:";
  for (const char c : std::filesystem::absolute(path).string()) {
    if (c == '%' || c == '?' || c == '#') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[static_cast<unsigned char>(c) >> 4];
      uri += kHex[static_cast<unsigned char>(c) & 15];
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

SqliteStatus CheckIntegrity(SqliteConnection& db) {
  std::string verdict;
  SqliteStatus status = db.QueryText("PRAGMA quick_check", verdict);
  if (status.ok() && verdict != "ok")
    status = {SQLITE_CORRUPT, "the integrity check failed: " + verdict};
  return status;
}

}  // namespace

KeyValueStore::KeyValueStore(std::filesystem::path path) : _path(std::move(path)) {
  if (_path.empty()) {
    std::string note;
    if (_db.Open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE).ok())
      EnsureKvTable(_db, note);
    return;
  }
  for (const char* suffix : kFileSuffixes)
    _existedBefore[suffix] = Exists(WithSuffix(_path, suffix));
  SqliteStatus status = OpenForWriting();
  if (status.ok()) return;
  if (status.IsDamage() && SetAside(status.message)) {
    status = OpenForWriting();
    if (status.ok()) return;
  }
  PlayWithoutSaving(status);
}

KeyValueStore::~KeyValueStore() {
  Save();
}

SqliteStatus KeyValueStore::OpenForWriting() {
  if (_path.has_parent_path()) {
    std::error_code ignored;  // a folder that cannot be made fails the open below
    std::filesystem::create_directories(_path.parent_path(), ignored);
  }
  SqliteStatus status = _db.Open(_path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (status.ok()) {
    sqlite3_busy_timeout(_db.get(), kBusyMilliseconds);
    // SQLite quietly opens a file it may not write for reading only.
    if (_db.IsReadOnly()) status = {SQLITE_READONLY, "the file cannot be written"};
  }
  // Checked before anything is changed, so that a file set aside is the file as it was.
  std::string note;
  if (status.ok()) status = CheckIntegrity(_db);
  if (status.ok()) status = EnsureKvTable(_db, note);
  if (status.ok()) status = _db.Exec(kWritingPragmas);
  if (status.ok()) status = ReadKvRows(_db, _values);
  if (!status.ok()) {
    CloseDatabase();
    _values.clear();
    return status;
  }
  if (!note.empty()) Console::Warning("KeyValueStore: " + _path.string() + ": " + note);
  _access = StoreAccess::ReadWrite;
  return {};
}

SqliteStatus KeyValueStore::OpenForReading(bool ignoreLog) {
  SqliteStatus status = ignoreLog
                            ? _db.Open(ImmutableUri(_path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI)
                            : _db.Open(_path.string(), SQLITE_OPEN_READONLY);
  if (status.ok()) sqlite3_busy_timeout(_db.get(), kBusyMilliseconds);
  std::string table;
  if (status.ok())
    status =
        _db.QueryText("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'kv'", table);
  if (status.ok()) status = CheckIntegrity(_db);
  if (status.ok() && !table.empty()) status = ReadKvRows(_db, _values);
  CloseDatabase();
  if (!status.ok()) _values.clear();
  return status;
}

void KeyValueStore::RemoveFilesCreatedByFailedOpen() {
  CloseDatabase();
  // Only what this open made itself: a file that was there before may belong to another
  // program holding the store. The database and its log go only while empty; the log's
  // index holds no data and goes whatever its size (a full disk leaves it cut short).
  for (const char* suffix : kFileSuffixes) {
    const std::filesystem::path file = WithSuffix(_path, suffix);
    std::error_code error;
    if (_existedBefore[suffix] || !std::filesystem::is_regular_file(file, error)) continue;
    if (std::string(suffix) == "-shm" || std::filesystem::file_size(file, error) == 0)
      std::filesystem::remove(file, error);
  }
}

void KeyValueStore::PlayWithoutSaving(const SqliteStatus& why) {
  RemoveFilesCreatedByFailedOpen();
  bool read = false;
  if (Exists(_path)) read = OpenForReading(false).ok() || OpenForReading(true).ok();
  // Reading a store in WAL mode makes the log's index again.
  RemoveFilesCreatedByFailedOpen();
  _access = read ? StoreAccess::ReadOnly : StoreAccess::MemoryOnly;
  _problem = why.Explain();
  Console::Warning(
      "KeyValueStore: progress cannot be saved to " + _path.string() + " this run (" + _problem +
      "); " +
      (_values.empty() ? "playing from defaults, in memory" : "playing the values read from it"));
}

bool KeyValueStore::SetAside(const std::string& reason) {
  CloseDatabase();
  int number = 1;
  auto taken = [&](int n) {
    for (const char* suffix : kFileSuffixes)
      if (Exists(WithSuffix(_path, ".corrupt-" + std::to_string(n) + suffix))) return true;
    return false;
  };
  while (number <= kMaxSetAsideNumber && taken(number)) ++number;
  const std::filesystem::path target = WithSuffix(_path, ".corrupt-" + std::to_string(number));
  std::error_code error;
  if (number > kMaxSetAsideNumber)
    error = std::make_error_code(std::errc::file_exists);
  else
    std::filesystem::rename(_path, target, error);
  if (error) {
    Console::Error("KeyValueStore: " + _path.string() + " is not a readable store (" + reason +
                   ") and could not be moved aside: " + error.message());
    return false;
  }
  // Its log and the log's index go with it: a fresh file must not pick them up.
  for (const char* suffix : {"-wal", "-shm"}) {
    if (!Exists(WithSuffix(_path, suffix))) continue;
    std::filesystem::rename(WithSuffix(_path, suffix), WithSuffix(target, suffix), error);
    if (error)
      Console::Error("KeyValueStore: cannot move " + WithSuffix(_path, suffix).string() +
                     " aside: " + error.message());
  }
  for (const char* suffix : kFileSuffixes) _existedBefore[suffix] = false;
  _setAside = target;
  Console::Error("KeyValueStore: " + _path.string() + " is not a readable store (" + reason +
                 "); moved it to " + target.string() + " and started a new one");
  return true;
}

void KeyValueStore::Put(const std::string& key, StoredKind kind, StoredValue value) {
  _values[key] = std::move(value);
  MarkPending(key, kind);
}

void KeyValueStore::DeleteKey(const std::string& key) {
  if (_values.erase(key) > 0) MarkPending(key, std::nullopt);
}

void KeyValueStore::MarkPending(const std::string& key, std::optional<StoredKind> kind) {
  if (const auto it = _pending.find(key); it != _pending.end()) {
    it->second = kind;
    return;
  }
  if (_spareNodes.empty()) {
    _pending.emplace(key, kind);
    return;
  }
  auto node = std::move(_spareNodes.back());
  _spareNodes.pop_back();
  node.key() = key;
  node.mapped() = kind;
  _pending.insert(std::move(node));
}

std::optional<std::int32_t> KeyValueStore::FindInt(const std::string& key) const {
  const auto it = _values.find(key);
  return it == _values.end() ? std::nullopt : AsInt(it->second);
}

std::optional<float> KeyValueStore::FindFloat(const std::string& key) const {
  const auto it = _values.find(key);
  return it == _values.end() ? std::nullopt : AsFloat(it->second);
}

std::optional<std::string> KeyValueStore::FindString(const std::string& key) const {
  const auto it = _values.find(key);
  return it == _values.end() ? std::nullopt : AsString(it->second);
}

std::optional<bool> KeyValueStore::FindBool(const std::string& key) const {
  const auto it = _values.find(key);
  return it == _values.end() ? std::nullopt : AsBool(it->second);
}

std::optional<std::int64_t> KeyValueStore::FindLong(const std::string& key) const {
  const auto it = _values.find(key);
  return it == _values.end() ? std::nullopt : AsLong(it->second);
}

std::string KeyValueStore::DescribeValue(const std::string& key) const {
  const auto it = _values.find(key);
  return it == _values.end() ? std::string() : Describe(it->second);
}

void KeyValueStore::CloseDatabase() {
  _writer.reset();  // statements go before their connection
  _db.Close();
}

bool KeyValueStore::Save() {
  if (_pending.empty()) return true;
  if (_access != StoreAccess::ReadWrite || !_db.IsOpen()) return false;
  SqliteStatus status = _db.Exec("BEGIN IMMEDIATE");
  if (status.ok()) {
    // Prepared once per open database: a save is then only the writes and the commit.
    if (!_writer) _writer.emplace(_db);
    for (const auto& [key, kind] : _pending) {
      const auto it = _values.find(key);
      status =
          kind && it != _values.end() ? _writer->Put(key, *kind, it->second) : _writer->Delete(key);
      if (!status.ok()) break;
    }
  }
  if (status.ok()) status = _db.Exec("COMMIT");
  if (status.ok()) {
    while (!_pending.empty()) _spareNodes.push_back(_pending.extract(_pending.begin()));
    if (_saveFailing)
      Console::Warning("KeyValueStore: saving to " + _path.string() + " works again");
    _saveFailing = false;
    return true;
  }
  _db.Exec("ROLLBACK");
  // Gives the log's space back, so that the next save can succeed once the disk has room.
  _db.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
  if (!_saveFailing)
    Console::Error("KeyValueStore: cannot save to " + _path.string() + ": " + status.message +
                   "; progress stays in memory and the save is retried");
  _saveFailing = true;
  return false;
}

}  // namespace makiru
