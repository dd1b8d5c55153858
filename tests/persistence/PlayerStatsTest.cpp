/*
 * Covers how PlayerStats moves stats between a table and the key-value store. Initialize loads the
 * keys the store has, writes defaults for those it lacks and starts a periodic save routine; dirty
 * stats are then written by that routine, on pause, on quit or by a direct SaveDirtyStats. Tests
 * prepare the store first, call Initialize, change stats and step the engine by hand, so no real
 * time passes. Opening a second store on the same file shows what has been committed, and Relaunch
 * shows what a new start would load. Console capture is used where loading has to report a bad
 * value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "PersistenceTestSupport.h"
#include "kit/CoroutineController.h"
#include "persistence/DateStat.h"
#include "persistence/LongStat.h"
#include "persistence/PlayerData.h"
#include "persistence/PlayerStats.h"
#include "persistence/StatKeys.h"
#include "platform/Console.h"

namespace makiru {
namespace {

using test::StoreTest;

// Length in seconds of one simulated frame, used for single steps and for longer advances.
constexpr double Frame = 1.0 / 30;

class PlayerStatsTest : public StoreTest {
 protected:
  // Not part of SetUp, so a test can first fill the store, stop the clock or use a table of its
  // own.
  void Initialize() { PlayerStats::Initialize(PlayerData::Stats()); }
  // Looks at the PlayerData table, so tests that give Initialize their own table check the flags
  // on that table instead.
  bool AnyDirty() const {
    for (const auto& entry : PlayerData::Stats())
      if (entry.stat->IsDirty()) return true;
    return false;
  }
};

TEST_F(PlayerStatsTest, FirstRunWritesEveryDefaultToTheFileAndLeavesNothingDirty) {
  Initialize();
  EXPECT_FALSE(AnyDirty());
  // A second store on the same file sees only what was committed.
  KeyValueStore onDisk(Dir().StorePath());
  for (const auto& entry : PlayerData::Stats()) EXPECT_TRUE(onDisk.HasKey(entry.key)) << entry.key;
  // The fallback -7 differs from the expected value, so a missing key fails the check instead of
  // passing by accident. The fallback true for FirstLevelCompleted below does the same.
  EXPECT_EQ(onDisk.GetInt("PlayerLevel", -7), 1);
  EXPECT_EQ(onDisk.GetFloat("Money", -7), 0.0f);
  EXPECT_EQ(onDisk.GetInt("LeaderboardLeagueTypeIndex"), -1);
  EXPECT_TRUE(onDisk.GetBool("Vibration"));
  EXPECT_FALSE(onDisk.GetBool("FirstLevelCompleted", true));
  EXPECT_EQ(onDisk.GetFloat("LastIncomeCost"), -1.0f);
  EXPECT_EQ(onDisk.GetString("CurrentIngredients"), R"({"_list":[]})");
}

TEST_F(PlayerStatsTest, TypedAccessByKey) {
  Initialize();
  EXPECT_TRUE(PlayerStats::HasStat("Money"));
  EXPECT_FALSE(PlayerStats::HasStat("Gems"));
  PlayerStats::Set<int>("PlayerLevel", 5);
  EXPECT_EQ(PlayerStats::Get<int>("PlayerLevel"), 5);
  // The requested type must match the stat's type exactly: an int stat is not converted to float,
  // although 5 would fit.
  EXPECT_THROW(PlayerStats::Get<float>("PlayerLevel"), InvalidCastException);
  EXPECT_THROW(PlayerStats::Get<int>("Gems"), KeyNotFoundException);
  EXPECT_THROW(PlayerStats::Set<int>("Gems", 1), KeyNotFoundException);
}

TEST_F(PlayerStatsTest, RangesOfNumericalStats) {
  Initialize();
  EXPECT_EQ(PlayerStats::GetMin<int>("PlayerLevel"), 1);
  EXPECT_EQ(PlayerStats::GetMax<int>("PlayerLevel"), std::numeric_limits<int>::max());
  EXPECT_EQ(PlayerStats::GetMin<float>("LastSpeedCost"), -1.0f);
  EXPECT_EQ(PlayerStats::GetMax<float>("LastSpeedCost"), 2147483648.0f);
  EXPECT_EQ(PlayerStats::GetMax<float>("Money"), std::numeric_limits<float>::max());
  // A stat of another numeric type is a bad cast and an absent key is a missing key. Asking for
  // the range of a type that has none, such as bool, is a third error with its own exception.
  EXPECT_THROW(PlayerStats::GetMin<float>("PlayerLevel"), InvalidCastException);
  EXPECT_THROW(PlayerStats::GetMax<std::int64_t>("Money"), InvalidCastException);
  EXPECT_THROW(PlayerStats::GetMin<int>("Gems"), KeyNotFoundException);
  try {
    PlayerStats::GetMin<bool>("Vibration");
    // Reached only if nothing was thrown; without it the test would pass when the call returns
    // normally.
    ADD_FAILURE() << "GetMin<bool> returned";
  } catch (const CustomStatException& error) {
    EXPECT_STREQ(error.what(), "Given Type: Boolean is NOT numerical");
  }
}

TEST_F(PlayerStatsTest, SaveWritesOnlyDirtyStatsAndCommitsThem) {
  Initialize();
  PlayerData::SetMoney(12.5f);
  PlayerData::CurrentIngredients().Add(IngredientType::Salmon);
  PlayerData::CurrentIngredients().Add(IngredientType::Tuna);
  // A value the save must not touch: PlayerLevel is clean.
  Store().SetInt("PlayerLevel", 40);
  // Money and the list are dirty and get written. The 40 went into the store behind the stat's
  // back, so it survives only if the clean PlayerLevel is skipped.
  PlayerStats::SaveDirtyStats();
  EXPECT_FALSE(AnyDirty());
  KeyValueStore onDisk(Dir().StorePath());
  EXPECT_EQ(onDisk.GetFloat("Money"), 12.5f);
  EXPECT_EQ(onDisk.GetString("CurrentIngredients"), R"({"_list":[8,11]})");
  EXPECT_EQ(onDisk.GetInt("PlayerLevel"), 40);
}

TEST_F(PlayerStatsTest, ASecondRunLoadsTheSavedValuesAsStored) {
  Initialize();
  PlayerData::SetMoney(99.25f);
  PlayerData::SetPlayerLevel(7);
  PlayerData::SetSoundEnabled(false);
  PlayerData::SetLeaderboardLeagueIndex(2);
  PlayerData::CurrentIngredients().Add(IngredientType::Crab);
  PlayerStats::SaveDirtyStats();

  // Puts the table back to its defaults and closes the store, so the values checked below can have
  // come only from the file.
  Relaunch();
  // Out of range in the file: taken as it is until the next write.
  Store().SetInt("LeaderboardPosition", -3);
  Initialize();
  EXPECT_EQ(PlayerData::Money(), 99.25f);
  EXPECT_EQ(PlayerData::PlayerLevel(), 7);
  EXPECT_FALSE(PlayerData::SoundEnabled());
  EXPECT_EQ(PlayerData::LeaderboardLeagueIndex(), 2);
  EXPECT_EQ(PlayerData::LeaderboardPosition(), -3);
  EXPECT_EQ(PlayerData::CurrentIngredients().Count(), 1u);
  EXPECT_EQ(PlayerData::CurrentIngredients()[0], IngredientType::Crab);
  EXPECT_FALSE(AnyDirty());
  // Ranges come from the table, not the file.
  PlayerData::SetLeaderboardPosition(-3);
  // The current value is also -3, so comparing before clamping would have found no change and kept
  // it. Clamping comes first, giving 1, which differs and is stored.
  EXPECT_EQ(PlayerData::LeaderboardPosition(), 1);
}

TEST_F(PlayerStatsTest, SavesEveryFifteenSecondsOfRealTimeEvenWithTimeStopped) {
  // Freezes scaled time. The save interval must run on unscaled time, or no pass after the first
  // would come while the game is stopped.
  TheEngine().Time().SetTimeScale(0);
  Initialize();
  PlayerData::SetMoney(10);
  TheEngine().Step(Frame);
  EXPECT_EQ(Store().GetFloat("Money"), 10.0f) << "the first pass runs when the routine starts";
  EXPECT_FALSE(AnyDirty());

  PlayerData::SetMoney(20);
  // Stops at about 14.5 seconds after the first pass, short of the 15 second interval, so 20 is
  // still waiting in memory. One more second crosses the interval.
  TheEngine().Advance(14.5, Frame);
  EXPECT_EQ(Store().GetFloat("Money"), 10.0f);
  EXPECT_TRUE(AnyDirty());
  TheEngine().Advance(1.0, Frame);
  EXPECT_EQ(Store().GetFloat("Money"), 20.0f);
  EXPECT_FALSE(AnyDirty());
  EXPECT_EQ(KeyValueStore(Dir().StorePath()).GetFloat("Money"), 20.0f);

  PlayerData::SetMoney(30);
  // The second pass fell about half a second before this point, so another 15 seconds is enough to
  // reach the third.
  TheEngine().Advance(15.0, Frame);
  EXPECT_EQ(Store().GetFloat("Money"), 30.0f);
  EXPECT_EQ(TheEngine().Time().Time(), 0.0);
}

TEST_F(PlayerStatsTest, PauseSavesEverythingDirtyAndTheNextPassFindsItClean) {
  Initialize();
  // Lets the routine's first pass run while everything is clean, so that the writes below can be
  // credited to the pause call.
  TheEngine().Step(Frame);
  PlayerData::SetMoney(5);
  PlayerData::SetPlayerLevel(3);
  PlayerData::SetVibration(false);
  // False reports a resume, which saves nothing: the store keeps the default level 1 while the
  // stat holds 3.
  PlayerStats::OnPauseStateChanged(false);
  EXPECT_EQ(Store().GetInt("PlayerLevel"), 1);

  PlayerStats::OnPauseStateChanged(true);
  EXPECT_FALSE(AnyDirty());
  EXPECT_EQ(Store().GetFloat("Money"), 5.0f);
  EXPECT_EQ(Store().GetInt("PlayerLevel"), 3);
  EXPECT_FALSE(Store().GetBool("Vibration", true));

  // Had the periodic pass written PlayerLevel again, this value would be gone.
  Store().SetInt("PlayerLevel", 77);
  // 16 seconds is longer than the interval, so a periodic pass does run here and has to leave the
  // clean stats alone.
  TheEngine().Advance(16, Frame);
  EXPECT_EQ(Store().GetInt("PlayerLevel"), 77);

  PlayerData::SetCurrencyAmount(4);
  PlayerStats::OnAppQuit();
  // A second store on the file is used because quitting must commit the value as well as set it.
  EXPECT_EQ(KeyValueStore(Dir().StorePath()).GetInt("CurrencyAmount"), 4);
}

TEST_F(PlayerStatsTest, ASecondInitializeStartsNoSecondSaveRoutine) {
  Initialize();
  Initialize();
  int saveRoutines = 0;
  // The routine is found by a part of its registry key, so renaming the coroutine would bring the
  // count to 0 and fail the test.
  for (const auto& [key, routine] : CoroutineController::Coroutines)
    if (key.find("SavePlayerStatsCoroutine") != std::string::npos) ++saveRoutines;
  EXPECT_EQ(saveRoutines, 1);
}

TEST_F(PlayerStatsTest, UnreadableListTextIsReportedAndKeptUntilTheListChanges) {
  const std::string corrupt = R"({"_list":[8,)";
  Store().SetString("CurrentIngredients", corrupt);
  Store().SetFloat("Money", 3);
  // Commits the prepared entries, so the broken text is in the file and can still be there after
  // the relaunch.
  Store().Save();

  // Has to exist before Initialize, since the loading error is printed during that call.
  Console::Capture capture;
  Initialize();
  // Requires exactly one message, and also guards the indexing of the first line below.
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.Lines()[0].channel, ConsoleChannel::Error);
  EXPECT_NE(capture.Lines()[0].text.find("\"CurrentIngredients\""), std::string::npos);
  EXPECT_EQ(PlayerData::CurrentIngredients().Count(), 0u);
  // The stats after it in the table still load.
  EXPECT_EQ(PlayerData::Money(), 3.0f);

  // 20 seconds covers the first pass and the one at 15 seconds, and a pause save follows. None of
  // them may replace the unreadable text with the empty list, because the stat was left clean.
  TheEngine().Advance(20, Frame);
  PlayerStats::OnPauseStateChanged(true);
  Relaunch();
  EXPECT_EQ(Store().GetString("CurrentIngredients"), corrupt);

  Initialize();
  // The change starts from the empty list, not from the broken text, so the save writes Mayo's 7
  // alone and the earlier 8 is gone.
  PlayerData::CurrentIngredients().Add(IngredientType::Mayo);
  PlayerStats::SaveDirtyStats();
  EXPECT_EQ(Store().GetString("CurrentIngredients"), R"({"_list":[7]})");
}

// Stored values that do not convert exactly to their stat's type: each is named in a warning
// with its value cut short, the stat plays its default, and the stored value stays until the
// game changes the stat. Values that do convert exactly are taken.
TEST_F(PlayerStatsTest, StoredValuesAreTakenOnlyWhereTheyConvertExactly) {
  Store().SetString("Money", "12345.5");
  Store().SetFloat("LastSpeedCost", 3);
  // Cutting this to 32 bits would leave 5, a believable level within the range, so the check has
  // to refuse the value and not truncate it.
  Store().SetLong("PlayerLevel", 4294967301LL);  // 2^32 + 5
  Store().SetFloat("LastCountCost", std::numeric_limits<float>::infinity());
  Store().SetString("CurrencyAmount", "7");
  Store().SetInt("Vibration", 2);
  // Far above the 65536 bytes a stored list may have, so the error names the length instead of a
  // parsing problem.
  Store().SetString("CurrentIngredients", std::string(10'000'000, 'x'));
  Store().Save();

  Console::Capture capture;
  Initialize();
  EXPECT_EQ(PlayerData::Money(), 12345.5f);
  EXPECT_EQ(PlayerData::LastSpeedCost(), 3.0f);
  EXPECT_EQ(PlayerData::CurrencyAmount(), 7);
  EXPECT_EQ(PlayerData::PlayerLevel(), 1);
  EXPECT_EQ(PlayerData::LastCountCost(), -1.0f);
  EXPECT_TRUE(PlayerData::Vibration());
  EXPECT_EQ(PlayerData::CurrentIngredients().Count(), 0u);
  EXPECT_FALSE(AnyDirty());
  // True if a captured line on the given channel contains the text, so the checks do not depend on
  // the order or the full wording of messages.
  const auto logged = [&](ConsoleChannel channel, const std::string& part) {
    for (const auto& line : capture.Lines())
      if (line.channel == channel && line.text.find(part) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(logged(ConsoleChannel::Warning,
                     "the saved value 4294967301 of \"PlayerLevel\" is not a 32-bit "
                     "integer; playing the default 1"));
  EXPECT_TRUE(logged(ConsoleChannel::Warning,
                     "the saved value inf of \"LastCountCost\" is not a finite float"));
  EXPECT_TRUE(
      logged(ConsoleChannel::Warning, "the saved value 2 of \"Vibration\" is not a boolean"));
  EXPECT_TRUE(logged(ConsoleChannel::Error,
                     "(10000000 bytes) of \"CurrentIngredients\" cannot be read (it is "
                     "10000000 bytes long, more than the 65536 a stored list may have)"));
  // Adds up the length of all captured lines. Quoting the ten million byte value whole would pass
  // the limit of 2000 at once.
  std::size_t written = 0;
  for (const auto& line : capture.Lines()) written += line.text.size();
  EXPECT_LT(written, 2000u) << "stored values are quoted whole";

  // The refused stats play their defaults but are clean, so this save skips them and the relaunch
  // finds the stored values intact.
  PlayerStats::SaveDirtyStats();
  Relaunch();
  EXPECT_EQ(Store().GetLong("PlayerLevel"), 4294967301LL) << "an unread value was overwritten";
  EXPECT_EQ(Store().GetString("CurrentIngredients").size(), 10'000'000u);
}

// A stat kind the store does not know how to keep.
class DoubleStat : public BaseStat {
 public:
  const StatType& GetStatType() const override { return TypeOf<double>(); }

 protected:
  ValueRef GetValue() override { return RefTo(_value); }

 private:
  double _value = 0;
};

// The tables below outlive every use: PlayerStats keeps the last one it was given.
TEST_F(PlayerStatsTest, DatesAreKeptAsTicksAndPackedDatesAreDecoded) {
  const DateTime date = DateTime::FromParts(2021, 5, 4, 10, 30, 0);
  StatTable firstRun;
  firstRun.Emplace<DateStat>("LastLogin", date);
  // Five billion does not fit in 32 bits, so this entry shows that long stats keep their full
  // width in the store.
  firstRun.Emplace<LongStat>("Coins", 0, 1'000'000'000'000LL, 5'000'000'000LL);
  PlayerStats::Initialize(firstRun);
  EXPECT_EQ(Store().GetLong("LastLogin"), date.ticks);
  EXPECT_EQ(Store().GetLong("Coins"), 5'000'000'000LL);

  // Sets bit 62 on top of the tick count, using unsigned arithmetic for the bit work. Loading has
  // to drop that bit, since the result must equal the plain date.
  Store().SetLong("LastLogin", static_cast<std::int64_t>(static_cast<std::uint64_t>(date.ticks) |
                                                         (std::uint64_t{1} << 62)));
  StatTable secondRun;
  secondRun.Emplace<DateStat>("LastLogin");
  // The loaded five billion lies far above this new maximum of 10 and is still taken unclamped,
  // while GetMax reports the 10 from the table.
  secondRun.Emplace<LongStat>("Coins", 0, 10);
  PlayerStats::Initialize(secondRun);
  EXPECT_EQ(PlayerStats::Get<DateTime>("LastLogin"), date);
  EXPECT_EQ(PlayerStats::Get<std::int64_t>("Coins"), 5'000'000'000LL);
  EXPECT_EQ(PlayerStats::GetMax<std::int64_t>("Coins"), 10);
  EXPECT_FALSE(secondRun.At("LastLogin").IsDirty());
}

TEST_F(PlayerStatsTest, AnUnknownStatKindFailsLoading) {
  StatTable table;
  table.Emplace<DoubleStat>("Ratio");
  // With the key present, Initialize has a value to load into the stat and meets the unknown kind
  // there.
  Store().SetInt("Ratio", 1);
  try {
    PlayerStats::Initialize(table);
    ADD_FAILURE() << "Initialize accepted an unknown kind";
  } catch (const InvalidCastException& error) {
    // The whole message is compared, including the space at its end.
    EXPECT_STREQ(
        error.what(),
        ("Wrong Type " + TypeOf<double>().name + " in default player data dictionary ").c_str());
  }
}

TEST_F(PlayerStatsTest, AnUnknownStatKindStopsTheSavePassAtItself) {
  StatTable table;
  table.Emplace<IntStat>("Before", 0, 9, 0);
  PlayerStats::Initialize(table);
  // Added after Initialize, so loading does not meet the unknown kind. PlayerStats works on this
  // same table and not on a copy, so the save pass sees the later entries.
  table.Emplace<DoubleStat>("Ratio");
  table.Emplace<IntStat>("After", 0, 9, 0);
  table.At("Before").Set<int>(1);
  // Marked by hand because the pass skips clean stats and would otherwise never reach the unknown
  // kind.
  table.At("Ratio").SetIsDirty(true);
  table.At("After").Set<int>(2);
  // The pass follows table order: Before is written and cleaned, Ratio throws, and After is
  // neither written nor cleaned. The work done before the throw is not undone.
  EXPECT_THROW(PlayerStats::SaveDirtyStats(), InvalidCastException);
  EXPECT_EQ(Store().GetInt("Before"), 1);
  EXPECT_FALSE(table.At("Before").IsDirty());
  EXPECT_TRUE(table.At("Ratio").IsDirty());
  EXPECT_TRUE(table.At("After").IsDirty());
  EXPECT_FALSE(Store().HasKey("After"));
}

}  // namespace
}  // namespace makiru
