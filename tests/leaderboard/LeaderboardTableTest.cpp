/*
 * Takes a league table from a saved standing, a league index plus a rank, through an update and
 * its animation, and checks what is saved, shown and reported. UpdateLeaderboard reads the
 * standing from PlayerData, repairs or promotes it and works out the gain; PlayUpdateAnimation
 * then saves the new rank and lets the rows climb as the engine's clock advances. The two run in
 * that order. PlayerData is static state, so tests set their standing there directly, and the
 * fixture restores the defaults beforehand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "leaderboard/LeaderboardTableElement.h"
#include "leaderboard/LeaderboardTestSupport.h"
#include "persistence/PlayerData.h"
#include "platform/Console.h"

namespace makiru::test {
namespace {

using LeaderboardTableTest = LeaderboardFixture;

LeagueIndicatorState IndicatorState(GameObject& root, int i) {
  return root.GetTransform()
      .Find("Table/Leagues/L" + std::to_string(i))
      ->GetGameObject()
      .GetComponent<LeaderboardLeagueIndicatorElement>()
      ->State();
}

std::string Title(GameObject& root) {
  return root.GetTransform().Find("Table/Title")->GetGameObject().GetComponent<Text>()->GetText();
}

TEST_F(LeaderboardTableTest, NewPlayerEntersTheFirstLeagueAtItsLastRankThenGains) {
  table->Initialize();
  // Initialize alone places nobody: the index stays at -1 until UpdateLeaderboard enters the
  // player in league 0 at rank 30, the size of BRONZE.
  EXPECT_EQ(PlayerData::LeaderboardLeagueIndex(), -1) << "the loaded table knows the key";
  table->UpdateLeaderboard();
  EXPECT_EQ(PlayerData::LeaderboardLeagueIndex(), 0);
  EXPECT_EQ(table->PlayerCurrentPosition(), 30);
  EXPECT_GE(table->ProgressAmount(), 3);
  EXPECT_LE(table->ProgressAmount(), 6);
  EXPECT_EQ(frame->PlayerNewPosition(), 30 - table->ProgressAmount());
  EXPECT_FLOAT_EQ(frame->ReorderingTime(),
                  LeaderboardTableElement::ReorderingTimeFor(table->ProgressAmount()));
  EXPECT_EQ(RankText(*frame->PlayerElement()), "#30");
}

TEST_F(LeaderboardTableTest, GainsStayWithinTheLeaguesRange) {
  std::vector<int> seen(7, 0);
  for (int i = 0; i < 200; ++i) {
    // Rank 30 leaves room for the largest gain of 6, so no draw is cut short at rank 1.
    PlayerData::SetLeaderboardLeagueIndex(0);
    PlayerData::SetLeaderboardPosition(30);
    table->UpdateLeaderboard();
    ASSERT_GE(table->ProgressAmount(), 3);
    ASSERT_LE(table->ProgressAmount(), 6);
    ++seen[static_cast<std::size_t>(table->ProgressAmount())];
  }
  // If the four gains are equally likely, 200 draws miss a given one with a chance of 0.75^200,
  // about 1e-25.
  EXPECT_GT(seen[3], 0) << "the lower end is included";
  EXPECT_GT(seen[6], 0) << "the upper end is included";
}

TEST_F(LeaderboardTableTest, GainStopsAtRankOneAndTheNextUpdatePromotes) {
  PlayerData::SetLeaderboardLeagueIndex(1);
  PlayerData::SetLeaderboardPosition(5);
  // Equal bounds fix the gain at 9, which from rank 5 would pass rank 1, so it is cut to 5 - 1 =
  // 4.
  table->SetLeagueData({{"BRONZE", 30, 9, 9}, {"SILVER", 40, 9, 9}, {"GOLD", 50, 9, 9}});
  table->UpdateLeaderboard();
  EXPECT_EQ(table->ProgressAmount(), 4);
  table->PlayUpdateAnimation(nullptr);
  EXPECT_EQ(PlayerData::LeaderboardPosition(), 1) << "saved when the animation starts";
  engine.Advance(3);

  // The saved rank 1 in SILVER makes this update promote: the player enters GOLD at its last rank,
  // 50, and gets a fresh gain of 9.
  table->UpdateLeaderboard();
  EXPECT_EQ(PlayerData::LeaderboardLeagueIndex(), 2);
  EXPECT_EQ(table->CurrentLeagueData().LeagueName, "GOLD");
  EXPECT_EQ(table->PlayerCurrentPosition(), 50);
  EXPECT_EQ(table->ProgressAmount(), 9);
}

TEST_F(LeaderboardTableTest, PromotionSavesTheEntryRankWithTheLeague) {
  PlayerData::SetLeaderboardLeagueIndex(0);
  PlayerData::SetLeaderboardPosition(1);
  table->UpdateLeaderboard();
  EXPECT_EQ(PlayerData::LeaderboardLeagueIndex(), 1);
  // Here the update itself saves the rank, without waiting for an animation. Were rank 1 kept
  // beside the new league, the second update would take it for another promotion.
  EXPECT_EQ(PlayerData::LeaderboardPosition(), 40)
      << "a panel closed before its animation must not leave rank 1 in the new league";
  table->UpdateLeaderboard();
  EXPECT_EQ(PlayerData::LeaderboardLeagueIndex(), 1) << "no league is skipped";
}

TEST_F(LeaderboardTableTest, RankOneOfTheLastLeagueIsFinal) {
  PlayerData::SetLeaderboardLeagueIndex(2);
  PlayerData::SetLeaderboardPosition(1);
  int progressEvents = 0;
  const ScopedConnection subscription1 =
      table->ProgressUpdateCompleted.Add([&] { ++progressEvents; });
  for (int update = 0; update < 2; ++update) {
    table->UpdateLeaderboard();
    EXPECT_TRUE(table->IsLeaderboardCompleted());
    EXPECT_EQ(table->ProgressAmount(), 0);
    EXPECT_EQ(frame->PlayerArrayPosition(), 1);
    int called = 0;
    table->PlayUpdateAnimation([&] { ++called; });
    EXPECT_EQ(called, 1) << "called back at once";
    engine.Advance(3);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(PlayerData::LeaderboardLeagueIndex(), 2);
    EXPECT_EQ(PlayerData::LeaderboardPosition(), 1);
    EXPECT_EQ(frame->PlayerElement()->GetTransform().LocalScale(), Vector3::One())
        << "nothing moves";
  }
  // Without a gain the callback still runs, but the event is not raised.
  EXPECT_EQ(progressEvents, 0);
}

TEST_F(LeaderboardTableTest, ClimbSavesFirstThenReportsOnceWhenTheRowsAreDone) {
  PlayerData::SetLeaderboardLeagueIndex(2);
  PlayerData::SetLeaderboardPosition(30);
  table->UpdateLeaderboard();
  // GOLD has a fixed gain of 9, which makes the new rank 30 - 9 = 21.
  ASSERT_EQ(table->ProgressAmount(), 9);
  std::vector<std::string> order;
  const ScopedConnection subscription2 =
      table->ProgressUpdateCompleted.Add([&] { order.push_back("progress"); });
  table->PlayUpdateAnimation([&] { order.push_back("done"); });
  EXPECT_EQ(PlayerData::LeaderboardPosition(), 21);
  EXPECT_EQ(RankText(*frame->PlayerElement()), "#30") << "no row has moved yet";
  // One second covers the wait before the rows move, the reordering takes 0.5 + 8 * 1.5 / 19,
  // about 1.13 s, for a gain of 9, and 0.1 s is margin.
  engine.Advance(1.0f + table->CompetitorsFrame()->ReorderingTime() + 0.1f);
  EXPECT_EQ(order, (std::vector<std::string>{"progress", "done"}));
  EXPECT_EQ(RankText(*frame->PlayerElement()), "#21");

  // A table still subscribed to the frame would add entries to the list here.
  frame->OrderingCompleted.Raise();
  EXPECT_EQ(order.size(), 2u) << "the table listened once";
}

TEST_F(LeaderboardTableTest, ReorderingTimeGrowsWithTheGain) {
  struct Case {
    int gain;
    float seconds;
  };
  // The time is 0.5 + (gain - 1) * 1.5 / 19, held between 0.5 and 2.0: gains of 0 and 1 share the
  // lower limit, 20 and 35 the upper.
  for (const Case c : {Case{0, 0.5f}, Case{1, 0.5f}, Case{10, 0.5f + 9 * 1.5f / 19}, Case{20, 2.0f},
                       Case{35, 2.0f}})
    EXPECT_NEAR(LeaderboardTableElement::ReorderingTimeFor(c.gain), c.seconds, 1e-5f) << c.gain;
  EXPECT_NEAR(LeaderboardTableElement::ReorderingTimeFor(10), 1.21f, 0.01f);
}

TEST_F(LeaderboardTableTest, IndicatorsShowPassedCurrentAndLockedLeagues) {
  PlayerData::SetLeaderboardLeagueIndex(1);
  PlayerData::SetLeaderboardPosition(20);
  table->UpdateLeaderboard();
  EXPECT_EQ(IndicatorState(*root, 0), LeagueIndicatorState::Passed);
  EXPECT_EQ(IndicatorState(*root, 1), LeagueIndicatorState::Current);
  EXPECT_EQ(IndicatorState(*root, 2), LeagueIndicatorState::Locked);
  EXPECT_EQ(Title(*root), "SILVER LEAGUE");
}

TEST_F(LeaderboardTableTest, IndicatorImagesFollowTheState) {
  auto* indicator = root->GetTransform()
                        .Find("Table/Leagues/L0")
                        ->GetGameObject()
                        .GetComponent<LeaderboardLeagueIndicatorElement>();
  // Joins the names of the enabled images in a fixed order, so one string comparison also catches
  // a part that should be off.
  auto shown = [&] {
    std::string parts;
    for (const char* part : {"Background", "Frame", "CupOff", "CupOn"})
      if (indicator->GetTransform().Find(part)->GetGameObject().GetComponent<Image>()->Enabled())
        parts += std::string(parts.empty() ? "" : " ") + part;
    return parts;
  };
  indicator->SetState(LeagueIndicatorState::Current);
  EXPECT_EQ(shown(), "Background Frame CupOn");
  indicator->SetState(LeagueIndicatorState::Passed);
  EXPECT_EQ(shown(), "CupOn");
  indicator->SetState(LeagueIndicatorState::Locked);
  EXPECT_EQ(shown(), "CupOff");
}

TEST_F(LeaderboardTableTest, SavedStandingOutsideTheLeaguesIsRepairedWithAnError) {
  // With leagues of 30, 40 and 50 players, index 7 falls back to 2 and keeps rank 12; index 3 does
  // the same at rank 1. Index -1 with rank 9 starts over at 0/30, and rank 99 drops to SILVER's
  // last, 40.
  struct Case {
    int index, position, repairedIndex, repairedPosition;
  };
  // The stats keep the index at -1 or more and the rank at 1 or more.
  for (const Case c :
       {Case{7, 12, 2, 12}, Case{3, 1, 2, 1}, Case{-1, 9, 0, 30}, Case{1, 99, 1, 40}}) {
    PlayerData::SetLeaderboardLeagueIndex(c.index);
    PlayerData::SetLeaderboardPosition(c.position);
    Console::Capture capture;
    table->UpdateLeaderboard();
    // Index -1 by itself is no error: the default standing has it too and logs nothing, as the
    // last test here shows.
    EXPECT_FALSE(capture.Lines().empty()) << c.index << "/" << c.position;
    EXPECT_EQ(PlayerData::LeaderboardLeagueIndex(), c.repairedIndex) << c.index;
    EXPECT_EQ(table->CurrentLeagueDataIndex(), c.repairedIndex);
    EXPECT_EQ(table->PlayerCurrentPosition(), c.repairedPosition) << c.index << "/" << c.position;
  }
}

TEST_F(LeaderboardTableTest, WithoutLeaguesNothingIsShownAndTheCallbackStillRuns) {
  table->SetLeagueData({});
  Console::Capture capture;
  table->Initialize();
  table->UpdateLeaderboard();
  EXPECT_TRUE(capture.Contains(ConsoleChannel::Error,
                               "LeaderboardTableElement: there are no leagues to show"));
  int called = 0;
  // The callback runs even with nothing to animate, so a caller waiting for it can go on.
  table->PlayUpdateAnimation([&] { ++called; });
  EXPECT_EQ(called, 1);
  EXPECT_EQ(PlayerData::LeaderboardLeagueIndex(), -1);
}

TEST_F(LeaderboardTableTest, ResetReturnsTheRowsForTheNextOpening) {
  PlayerData::SetLeaderboardLeagueIndex(2);
  PlayerData::SetLeaderboardPosition(40);
  table->UpdateLeaderboard();
  table->PlayUpdateAnimation(nullptr);
  engine.Advance(3);
  // After the climb from 40 to 31, Reset has to put the rows back at their initial anchors, so the
  // next climb starts from the same layout.
  table->Reset();
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Row(i).SelfRectTransform().AnchoredPosition(), Row(i).InitialAnchorPosition());
}

}  // namespace
}  // namespace makiru::test

namespace makiru::test {
namespace {

// The game-over panel drives its table before it shows it, so before any part has woken.
TEST_F(LeaderboardTableTest, TableInAPanelNotYetShownWorksLikeAShownOne) {
  Json description = TableTemplate();
  description["active"] = false;
  GameObject* hidden = engine.Instantiate(Prefab::FromJson(description));
  auto* hiddenTable =
      hidden->GetTransform().Find("Table")->GetGameObject().GetComponent<LeaderboardTableElement>();
  hiddenTable->SetLeagueData(ThreeLeagues());
  Console::Capture capture;
  hiddenTable->Initialize();
  hiddenTable->UpdateLeaderboard();
  // gtest evaluates the message only when the check fails, so front() is not reached on an empty
  // list.
  EXPECT_TRUE(capture.Lines().empty()) << capture.Lines().front().text;
  const auto* player = hiddenTable->CompetitorsFrame()->PlayerElement();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(FlagSprite(*player), "Flags/row");
  EXPECT_EQ(RankText(*player), "#30");
  EXPECT_EQ(Title(*hidden), "BRONZE LEAGUE");
}

}  // namespace
}  // namespace makiru::test
