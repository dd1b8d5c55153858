#pragma once
// A level's completion, saved as one step: from the moment the level-complete price is paid
// until the next player level is saved, the save data carries a mark that says which level
// is being completed, so that a game stopped anywhere in between (killed, crashed, out of
// power) finishes the completion at its next start instead of replaying the level with the
// price spent.
//
//   PlayerData::SetMoney(money - price);
//   LevelCompletionRecord::Begin(PlayerData::PlayerLevel());   // saves payment and mark at once
//   ... 1.1 s later: PlayerData::ResetUpgradeLevels(); LevelCompletionRecord::UpgradesReset();
//   ... the game-over panel is done: LevelCompletionRecord::Advance();   // next level, saved
//   // at the next start, after PlayerStats::Initialize:
//   LevelCompletionRecord::FinishInterrupted();
//
// The two later steps may come in either order; the mark goes once both are done. Every step
// saves the stat store at once, so the file always holds a state from which the next start
// plays either the level before its payment or the next level with fresh upgrades.
//
// The mark lives in the engine's key-value store beside the stats (keys under
// "LevelCompletion."), not in the stat table. Main thread only; needs PlayerStats initialized.

#include <optional>

namespace makiru {

class LevelCompletionRecord {
 public:
  LevelCompletionRecord() = delete;

  // `playerLevel` is the level being completed; its price has just been taken.
  static void Begin(int playerLevel);
  static void UpgradesReset();
  // Raises PlayerLevel by one (saturating at the highest level, with a warning).
  static void Advance();
  // Completes a completion that a stopped run left halfway; does nothing without a mark.
  // True when it completed one (the caller reports the completed level as a completion
  // during play would).
  static bool FinishInterrupted();

  // The level whose completion is under way, if any.
  static std::optional<int> Pending();
  // One past `level`, or `level` itself at the highest level, which cannot be left.
  static int NextLevel(int level);
};

}  // namespace makiru
