/*
 * Tracks a level's completion through three keys in the engine's store: the level and one flag for
 * each closing step. Begin writes the level with both flags false; UpgradesReset and Advance each
 * note their own step, and the second to arrive deletes all three keys. FinishInterrupted reads
 * the flags to run just the steps still open. Store edits come before SaveDirtyStats, so one save
 * covers them together.
 */
#include "persistence/LevelCompletionRecord.h"

#include <limits>
#include <string>

#include "persistence/PlayerData.h"
#include "persistence/PlayerStats.h"
#include "platform/Console.h"
#include "platform/Engine.h"

namespace makiru {
namespace {

constexpr const char* kLevelKey = "LevelCompletion.Level";
constexpr const char* kUpgradesResetKey = "LevelCompletion.UpgradesReset";
constexpr const char* kAdvancedKey = "LevelCompletion.Advanced";

KeyValueStore& Store() {
  return Engine::Current().Store();
}

void ClearMark() {
  Store().DeleteKey(kLevelKey);
  Store().DeleteKey(kUpgradesResetKey);
  Store().DeleteKey(kAdvancedKey);
}

// Notes one of the two closing steps; the mark goes once the other is noted too.
void NoteStep(const char* step, const char* other) {
  // Without a mark, a step leaves no stray flag behind.
  if (!Store().HasKey(kLevelKey)) return;
  if (Store().GetBool(other))
    ClearMark();
  else
    Store().SetBool(step, true);
}

}  // namespace

std::optional<int> LevelCompletionRecord::Pending() {
  return Store().FindInt(kLevelKey);
}

int LevelCompletionRecord::NextLevel(int level) {
  // Adding one to the largest int would overflow, so that level maps to itself.
  return level < std::numeric_limits<int>::max() ? level + 1 : level;
}

void LevelCompletionRecord::Begin(int playerLevel) {
  Store().SetInt(kLevelKey, playerLevel);
  Store().SetBool(kUpgradesResetKey, false);
  Store().SetBool(kAdvancedKey, false);
  // The price was taken just before: both reach the file in this one commit.
  PlayerStats::SaveDirtyStats();
}

// Only notes the step; the caller resets the upgrades beforehand, so this save includes them.
void LevelCompletionRecord::UpgradesReset() {
  NoteStep(kUpgradesResetKey, kAdvancedKey);
  PlayerStats::SaveDirtyStats();
}

void LevelCompletionRecord::Advance() {
  const int level = PlayerData::PlayerLevel();
  if (NextLevel(level) == level)
    Console::Warning("LevelCompletionRecord: the player level is at its highest (" +
                     std::to_string(level) + ") and stays there");
  PlayerData::SetPlayerLevel(NextLevel(level));
  NoteStep(kAdvancedKey, kUpgradesResetKey);
  PlayerStats::SaveDirtyStats();
}

bool LevelCompletionRecord::FinishInterrupted() {
  if (!Store().HasKey(kLevelKey)) return false;
  const std::optional<int> level = Pending();
  if (!level) {
    Console::Warning("LevelCompletionRecord: the saved completion mark " +
                     Store().DescribeValue(kLevelKey) + " is no level; dropped it");
  } else {
    Console::Info("LevelCompletionRecord: the last run stopped while level " +
                  std::to_string(*level) + " was being completed; finishing its completion");
    // Counts from the marked level, not the current one, so repeating it cannot skip a level: a
    // mark of 4 gives 5 each time.
    if (!Store().GetBool(kAdvancedKey)) PlayerData::SetPlayerLevel(NextLevel(*level));
    if (!Store().GetBool(kUpgradesResetKey)) PlayerData::ResetUpgradeLevels();
  }
  // An unreadable mark is cleared too, or every start would warn again.
  ClearMark();
  PlayerStats::SaveDirtyStats();
  return level.has_value();
}

}  // namespace makiru
