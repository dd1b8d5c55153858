/*
 * Moves stat values between a table in memory and the engine's key-value store. Initialize adopts
 * the table and, key by key, either loads the stored value or writes the default, then starts a
 * routine that saves repeatedly. Both directions pick a branch by the stat's reported type, so a
 * new kind of stat needs one for loading and one for saving. Scalar stats are rebuilt and replaced
 * on loading, while lists, dictionaries and models are refilled in place from text. Later changes
 * reach the store through the dirty flag, which SaveDirtyStats checks for the routine, pause and
 * quit alike.
 */
#include "persistence/PlayerStats.h"

#include <cstdint>
#include <locale>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "kit/CoroutineController.h"
#include "persistence/BoolStat.h"
#include "persistence/DateStat.h"
#include "persistence/FloatStat.h"
#include "persistence/IObservableModel.h"
#include "persistence/IntStat.h"
#include "persistence/LongStat.h"
#include "persistence/StringStat.h"
#include "platform/Console.h"
#include "platform/Engine.h"

namespace makiru {
namespace {

constexpr int SavePeriodSeconds = 15;

KeyValueStore& DeviceStore() {
  return Engine::Current().Store();
}

// Makes text for log lines and warnings, not for storage. A bool becomes "true" or "false", and a
// float is rounded to the stream's default six significant digits: 1234567 reads 1.23457e+06.
template <typename T>
std::string ToText(const T& value) {
  std::ostringstream text;
  text << std::boolalpha << value;
  return text.str();
}

// Lists and dictionaries have a separate type for each element type, so they are matched by part
// of the type name. A model stat reports IObservableModel whatever its own class is.
bool IsStructured(const StatType& type) {
  return type.NameContains("ObservableList") || type.NameContains("ObservableDict") ||
         type == TypeOf<IObservableModel>();
}

// The pointer form of dynamic_cast yields null on a mismatch, which lets this throw
// InvalidCastException instead of std::bad_cast.
template <typename Stat>
Stat& As(BaseStat& stat) {
  auto* typed = dynamic_cast<Stat*>(&stat);
  if (typed == nullptr) throw InvalidCastException();
  return *typed;
}

std::string CultureName() {
  return std::locale().name();
}

// Completes the words "is not ..." in LoadValueOrDefault's warning. Dates are loaded as 64-bit
// tick counts, so they share the last phrase.
template <typename T>
const char* KindName() {
  if constexpr (std::is_same_v<T, std::int32_t>)
    return "a 32-bit integer";
  else if constexpr (std::is_same_v<T, float>)
    return "a finite float";
  else if constexpr (std::is_same_v<T, std::string>)
    return "a text";
  else if constexpr (std::is_same_v<T, bool>)
    return "a boolean (0 or 1)";
  else
    return "a 64-bit integer";
}

void WarnUnprintableDate(const std::string& statKey) {
  PlayerStats::Log.Warning(
      statKey +
          " can not be represented as string with current language info. Culture: " + CultureName(),
      "");
}

}  // namespace

ZelLog PlayerStats::Log("PlayerStats", DebugLevels::Info);
StatTable* PlayerStats::_stats = nullptr;
// After this reset Table() throws again until the next Initialize.
const ClassWideReset PlayerStats::_reset([] {
  _stats = nullptr;
  Log = ZelLog("PlayerStats", DebugLevels::Info);
});

StatTable& PlayerStats::Table() {
  if (_stats == nullptr) throw std::logic_error("PlayerStats used before PlayerStats::Initialize");
  return *_stats;
}

void PlayerStats::Initialize(StatTable& stats) {
  // Set before the loop, since loading and saving both look the stat up through Table().
  _stats = &stats;
  // Loading replaces stats while this loop runs, and the key passed down refers to the entry
  // itself, so the loop relies on Replace swapping the stat without moving entries.
  for (const auto& entry : stats) {
    // This tests for the key, not for a readable value: an unreadable one goes to loading and is
    // not overwritten with the default here.
    if (DeviceStore().HasKey(entry.key))
      PopulateFromDeviceStore(entry.key);
    else
      SaveToDeviceStore(entry.key, entry.stat->GetStatType());
  }
  DeviceStore().Save();
  CoroutineController::StartCoroutine(SavePlayerStatsCoroutine(SavePeriodSeconds));
}

bool PlayerStats::HasStat(const std::string& statKey) {
  return Table().Contains(statKey);
}

// The branch is chosen at compile time. Any other T still compiles but throws when called;
// DateTime has no branch because dates are read as std::int64_t.
template <typename T>
std::optional<T> PlayerStats::LoadValueFromDeviceStore(const std::string& statKey) {
  const KeyValueStore& store = DeviceStore();
  if constexpr (std::is_same_v<T, std::int32_t>)
    return store.FindInt(statKey);
  else if constexpr (std::is_same_v<T, float>)
    return store.FindFloat(statKey);
  else if constexpr (std::is_same_v<T, std::string>)
    return store.FindString(statKey);
  else if constexpr (std::is_same_v<T, bool>)
    return store.FindBool(statKey);
  else if constexpr (std::is_same_v<T, std::int64_t>)
    return store.FindLong(statKey);
  else
    throw InvalidCastException();
}

template <typename T>
T PlayerStats::LoadValueOrDefault(const std::string& statKey, const T& fallback) {
  if (auto value = LoadValueFromDeviceStore<T>(statKey)) return *value;
  Console::Warning("PlayerStats: the saved value " + DeviceStore().DescribeValue(statKey) +
                   " of \"" + statKey + "\" is not " + KindName<T>() + "; playing the default " +
                   ToText(fallback) + ", and the saved value is kept until the game changes it");
  return fallback;
}

void PlayerStats::PopulateFromDeviceStore(const std::string& statKey) {
  StatTable& table = Table();
  // Replace puts a new stat in this one's place, so neither stat nor old may be used after it.
  BaseStat& stat = table.At(statKey);
  const StatType type = stat.GetStatType();
  Log.Debug("Populating " + statKey);

  // The table holds the defaults while it loads: an unreadable value falls back to them.
  std::string loaded;
  if (type == TypeOf<std::int32_t>()) {
    const auto& old = As<IntStat>(stat);
    const auto value = LoadValueOrDefault<std::int32_t>(statKey, old.Current());
    loaded = ToText(value);
    // The store holds just the value, so the bounds carry over from the old stat: a saved
    // PlayerLevel of 7 becomes IntStat(1, 2147483647, 7).
    table.Replace(statKey, std::make_unique<IntStat>(old.Min(), old.Max(), value));
  } else if (type == TypeOf<float>()) {
    const auto& old = As<FloatStat>(stat);
    const auto value = LoadValueOrDefault<float>(statKey, old.Current());
    loaded = ToText(value);
    table.Replace(statKey, std::make_unique<FloatStat>(old.Min(), old.Max(), value));
  } else if (type == TypeOf<std::string>()) {
    loaded = LoadValueOrDefault<std::string>(statKey, As<StringStat>(stat).Current());
    table.Replace(statKey, std::make_unique<StringStat>(loaded));
  } else if (IsStructured(type)) {
    // Refilled in place because the element or model type is known to the stat and not here.
    // PopulateStructured writes its own log line, hence the early return.
    PopulateStructured(statKey, As<StringStat>(stat));
    return;
  } else if (type == TypeOf<bool>()) {
    const bool value = LoadValueOrDefault<bool>(statKey, stat.Get<bool>());
    loaded = ToText(value);
    table.Replace(statKey, std::make_unique<BoolStat>(value));
  } else if (type == TypeOf<std::int64_t>()) {
    const auto& old = As<LongStat>(stat);
    const auto value = LoadValueOrDefault<std::int64_t>(statKey, old.Current());
    table.Replace(statKey, std::make_unique<LongStat>(old.Min(), old.Max(), value));
    Log.Debug("Value " + ToText(value) + " with key " + statKey + " Loaded",
              "PopulateFromDeviceStore");
    return;
  } else if (type == TypeOf<DateTime>()) {
    const auto raw = LoadValueOrDefault<std::int64_t>(statKey, stat.Get<DateTime>().ticks);
    DateTime date{raw};
    // A number that is no valid tick count is taken as the binary date form and converted.
    // SaveToDeviceStore writes plain ticks, so such a value changes form the next time the stat is
    // saved.
    if (!DateTime::IsValidTicks(raw)) {
      Log.Debug("Incoming value was saved as Binary", "PopulateFromDeviceStore");
      date = DateTime::FromBinary(raw);
    }
    table.Replace(statKey, std::make_unique<DateStat>(date));
    // The date is already in the table, so a failure to format it costs the log line and not the
    // value.
    try {
      Log.Debug("Value " + date.ToInvariantString() + " with key " + statKey + " Loaded",
                "PopulateFromDeviceStore");
    } catch (const std::out_of_range&) {
      WarnUnprintableDate(statKey);
    }
    return;
  } else {
    // This leaves Initialize as well: later entries stay unloaded and the save routine is not
    // started.
    throw InvalidCastException("Wrong Type " + type.name + " in default player data dictionary ");
  }
  Log.Debug("Value " + loaded + " with Key " + statKey + " Loaded", "PopulateFromDeviceStore");
}

void PlayerStats::PopulateStructured(const std::string& statKey, StringStat& stat) {
  const auto reject = [&](const std::string& why) {
    Console::Error("PlayerStats: the saved value " + DeviceStore().DescribeValue(statKey) +
                   " of \"" + statKey + "\" cannot be read (" + why +
                   "); it starts empty, and the saved value is kept until the stat changes.");
  };
  // A value that is no text, or is too long, is turned away before Reconstruct, so the stat keeps
  // what the table held. Exactly 65536 bytes still passes; 65537 does not.
  const auto text = LoadValueFromDeviceStore<std::string>(statKey);
  if (!text) return reject("it is not a text");
  // Reading a stored list costs time and memory in proportion to its length, and no list
  // of this game comes anywhere near this.
  if (text->size() > MaxStructuredTextBytes)
    return reject("it is " + std::to_string(text->size()) + " bytes long, more than the " +
                  std::to_string(MaxStructuredTextBytes) + " a stored list may have");
  try {
    stat.Reconstruct(*text);
  } catch (const StatFormatException& error) {
    // A 200-character message ends up as 163: its first 160 and three dots.
    std::string why = error.what();
    // The parser's message may quote the text it stopped in.
    if (why.size() > 160) why = why.substr(0, 160) + "...";
    return reject(why);
  }
  Log.Debug("Value " + *text + " with Key " + statKey + " Loaded", "PopulateFromDeviceStore");
}

// Writes one value without committing the store or clearing the dirty flag; both are left to the
// callers.
void PlayerStats::SaveToDeviceStore(const std::string& statKey, const StatType& type) {
  BaseStat& stat = Table().At(statKey);
  KeyValueStore& store = DeviceStore();
  // The texts of the debug lines are only made when they can be shown.
  const bool debugLines = Log.DebugLevel() <= DebugLevels::Debug;
  const auto logSaved = [&](const std::string& value) {
    Log.Debug("Value " + value + " with Key " + statKey + " Saved", "SaveToDeviceStore");
  };

  if (type == TypeOf<std::int32_t>()) {
    const auto value = stat.Get<std::int32_t>();
    store.SetInt(statKey, value);
    if (debugLines) logSaved(ToText(value));
  } else if (type == TypeOf<float>()) {
    const auto value = stat.Get<float>();
    store.SetFloat(statKey, value);
    if (debugLines) logSaved(ToText(value));
  } else if (type == TypeOf<std::string>()) {
    const auto value = stat.Get<std::string>();
    store.SetString(statKey, value);
    if (debugLines) logSaved(value);
  } else if (IsStructured(type)) {
    // Current() already holds the serialised text, so nothing is converted here and no debug line
    // is written.
    if (const auto* text = dynamic_cast<const StringStat*>(&stat))
      store.SetString(statKey, text->Current());
  } else if (type == TypeOf<bool>()) {
    const bool value = stat.Get<bool>();
    store.SetBool(statKey, value);
    if (debugLines) logSaved(ToText(value));
  } else if (type == TypeOf<std::int64_t>()) {
    const auto value = stat.Get<std::int64_t>();
    store.SetLong(statKey, value);
    if (debugLines) logSaved(ToText(value));
  } else if (stat.GetStatType() == TypeOf<DateTime>()) {
    const DateTime date = stat.Get<DateTime>();
    // Stored before the log text is made, so a date that cannot be printed is still saved.
    store.SetLong(statKey, date.ticks);
    try {
      Log.Debug("Value " + date.ToInvariantString() + " with Key " + statKey + " Saved",
                "SaveToDeviceStore");
    } catch (const std::out_of_range&) {
      WarnUnprintableDate(statKey);
    }
  } else {
    throw InvalidCastException();
  }
}

void PlayerStats::SaveDirtyStats() {
  for (const auto& entry : Table()) {
    if (!entry.stat->IsDirty()) continue;
    const StatType type = entry.stat->GetStatType();
    SaveToDeviceStore(entry.key, type);
    // Cleared after the write, so if that throws the stat stays dirty and the next pass tries
    // again.
    entry.stat->SetIsDirty(false);
    if (Log.DebugLevel() <= DebugLevels::Debug)
      Log.Debug(" " + entry.key + " stat saved as " + type.name, "SaveTimerCoroutine");
  }
  DeviceStore().Save();
}

void PlayerStats::OnPauseStateChanged(bool isPaused) {
  // Resuming needs no save, so false is ignored.
  if (isPaused) SaveDirtyStats();
}

void PlayerStats::OnAppQuit() {
  SaveDirtyStats();
}

Routine PlayerStats::SavePlayerStatsCoroutine(int waitTime) {
  for (;;) {
    SaveDirtyStats();
    // Hands control back to the routine runner between saves; without it this endless loop would
    // block the caller.
    co_yield Wait::RealSeconds(waitTime);
  }
}

}  // namespace makiru
