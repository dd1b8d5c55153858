/*
 * Plays a player's climb in a table of five rows spaced 55.5 apart. UpdateProgress takes the
 * current rank and the gain and lays the rows out; ReorderCompetitors then scrolls the other rows
 * downwards while the player's row counts its rank up to the new one. A row that leaves at the
 * bottom comes back at the top as a better-placed competitor. Time passes only through the
 * engine's steps, so UpdateProgress must come before ReorderCompetitors and frames must follow.
 * The last tests drive single rows directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "leaderboard/LeaderboardCompetitorsFrame.h"
#include "leaderboard/LeaderboardTestSupport.h"
#include "platform/ui/Canvas.h"

namespace makiru::test {
namespace {

using CompetitorsFrameTest = LeaderboardFixture;

constexpr float Frame = 1.0f / 30;

TEST_F(CompetitorsFrameTest, RowsShowConsecutiveRanksAroundThePlayer) {
  // Rank 10 with a gain of 3 aims at rank 7. Before the climb the table shows ranks 8 to 12, two
  // on either side of the player.
  frame->UpdateProgress(10, 1.0f, 3);
  EXPECT_EQ(frame->PlayerArrayPosition(), 2);
  EXPECT_EQ(frame->PlayerNewPosition(), 7);
  EXPECT_EQ(TableReadsTopDown(), (std::vector<std::string>{"#8", "#9", "YOU#10", "#11", "#12"}));
  EXPECT_EQ(NameText(Row(2)), "YOU");
  EXPECT_EQ(FlagSprite(Row(2)), "Flags/row");
  EXPECT_EQ(frame->PlayerElement(), &Row(2));
  EXPECT_EQ(Row(2).GetTransform().SiblingIndex(), 4) << "the player's row is drawn last";
  for (int i : {0, 1, 3, 4}) {
    EXPECT_FALSE(Row(i).IsPlayer());
    EXPECT_NE(NameText(Row(i)), "YOU");
    EXPECT_TRUE(Row(i).IsElementMasked());
  }
  EXPECT_FALSE(Row(2).IsElementMasked());
}

TEST_F(CompetitorsFrameTest, MarginsSkipThePlayersSlotForRowsThatPassIt) {
  frame->UpdateProgress(10, 1.0f, 3);
  std::vector<int> margins;
  for (int g = 0; g < 5; ++g) margins.push_back(frame->GetCompetitorCycleMarginToPlayer(g));
  // A row moves three slots, plus one if its way crosses or ends on the player's slot 2. Row 0
  // goes from slot 0 to 3 and passes it, so 1; row 3 goes from 3 by way of the wrap to 1 and does
  // not, so 0; row 4 would end on slot 2, so 1.
  EXPECT_EQ(margins, (std::vector<int>{1, 1, 1, 0, 1})) << "row 2 is the player's own";
  EXPECT_FLOAT_EQ(frame->MovementAmount(), 3 * 55.5f);
}

TEST_F(CompetitorsFrameTest, WorkedExampleEndsOneFullClimbLater) {
  frame->UpdateProgress(10, 1.0f, 3);
  int ordered = 0, sequenceDone = 0;
  const ScopedConnection subscription1 = frame->OrderingCompleted.Add([&] {
    EXPECT_EQ(sequenceDone, 0) << "the rows finish before the sequence does";
    ++ordered;
  });
  frame->ReorderCompetitors([&] { ++sequenceDone; });

  std::vector<std::string> playerCount{RankText(Row(2))};
  float maxScale = 0;
  for (float t = 0; t < 2.1f; t += Frame) {
    engine.Step(Frame);
    // Only changes are recorded, so a skipped, repeated or backward rank would show up in the
    // list.
    if (playerCount.back() != RankText(Row(2))) playerCount.push_back(RankText(Row(2)));
    maxScale = std::max(maxScale, Row(2).GetTransform().LocalScale().x);
    if (t < 1.95f) {
      EXPECT_EQ(ordered, 0) << "at " << t;
    }
  }
  EXPECT_EQ(ordered, 1);
  EXPECT_EQ(sequenceDone, 1);
  EXPECT_EQ(playerCount, (std::vector<std::string>{"#10", "#9", "#8", "#7"}));
  EXPECT_NEAR(maxScale, 1.1f, 1e-4f);
  EXPECT_EQ(Row(2).GetTransform().LocalScale(), Vector3::One());
  // Each competitor ends at its first rank plus its margin, less 5 if it wrapped: row 0 is 8+1=9,
  // row 1 is 9+1-5=5, row 3 is 11-5=6 and row 4 is 12+1-5=8.
  EXPECT_EQ(TableReadsTopDown(), (std::vector<std::string>{"#5", "#6", "YOU#7", "#8", "#9"}));
  // Indexed by row, not by place in the table. Row 1 starts at 55.5, moves down 4 × 55.5 to -166.5
  // and wraps by 5 × 55.5 to 111.
  const float expectedY[] = {-111, 111, 0, 55.5f, -55.5f};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(Row(i).SelfRectTransform().AnchoredPosition().y, expectedY[i], 1e-3f) << i;
    EXPECT_FLOAT_EQ(Row(i).SelfRectTransform().AnchoredPosition().x, 0);
    EXPECT_TRUE(Row(i).IsElementMasked()) << i;
  }
}

TEST_F(CompetitorsFrameTest, OnlyRowsLeavingTheBottomBecomeNewCompetitors) {
  frame->UpdateProgress(10, 1.0f, 3);
  std::vector<int> wrapped;
  ScopedConnections subscriptions;
  for (int i = 0; i < 5; ++i)
    subscriptions +=
        Row(i).SentToTop.Add([&, i](LeaderboardCompetitorElement&) { wrapped.push_back(i); });
  frame->ReorderCompetitors(nullptr);
  engine.Step(0.5f);
  EXPECT_EQ(RankText(Row(0)), "#9") << "row 0 stands for one rank lower from the start";
  engine.Advance(2, Frame);
  // Sorted because the order of the wraps is not under test. Row 0 is absent since its four slots
  // take it from 111 to -111, still the lowest place in the table.
  std::sort(wrapped.begin(), wrapped.end());
  EXPECT_EQ(wrapped, (std::vector<int>{1, 3, 4}));
}

TEST_F(CompetitorsFrameTest, PlayersRowDependsOnTheNewRank) {
  struct Case {
    int current, gain, playerRow;
    bool firstPositionFrame;
  };
  // The new ranks are 1, 2, 3, 1 and 24. For ranks 1 and 2 the player sits in row 1, otherwise in
  // row 2, and only rank 1 gets the gold frame. All cases reuse one table, so each update must
  // also undo the previous player row.
  for (const Case c : {Case{2, 1, 1, true}, Case{3, 1, 1, false}, Case{4, 1, 2, false},
                       Case{1, 0, 1, true}, Case{30, 6, 2, false}}) {
    frame->UpdateProgress(c.current, 0.5f, c.gain);
    EXPECT_EQ(frame->PlayerArrayPosition(), c.playerRow) << c.current << "-" << c.gain;
    const auto& player = Row(c.playerRow);
    EXPECT_TRUE(player.IsPlayer());
    // The row still shows the current rank here; the new one appears only during the climb.
    EXPECT_EQ(RankText(player), "#" + std::to_string(c.current));
    const Image* outer = player.GetTransform().Find("Frame")->GetGameObject().GetComponent<Image>();
    EXPECT_TRUE(outer->Enabled());
    EXPECT_EQ(outer->Sprite(),
              c.firstPositionFrame ? "Sprites/RowFrameGold" : "Sprites/RowFrameBlue");
    for (int i = 0; i < 5; ++i) {
      if (i == c.playerRow) continue;
      EXPECT_FALSE(
          Row(i).GetTransform().Find("Frame")->GetGameObject().GetComponent<Image>()->Enabled());
    }
  }
}

TEST_F(CompetitorsFrameTest, PlayersRowEscapesTheMaskOnlyWhileEnlarged) {
  frame->UpdateProgress(20, 1.0f, 5);
  const Canvas* canvas = Row(2).GetGameObject().GetComponent<Canvas>();
  // While its canvas overrides sorting, the enlarged row is drawn outside the mask. After the
  // climb it must be masked like the rest.
  EXPECT_TRUE(canvas->OverrideSorting());
  EXPECT_FALSE(Row(1).GetGameObject().GetComponent<Canvas>()->OverrideSorting());
  frame->ReorderCompetitors(nullptr);
  engine.Advance(2.6f, Frame);
  EXPECT_FALSE(canvas->OverrideSorting());
  EXPECT_TRUE(Row(2).IsElementMasked());
}

TEST_F(CompetitorsFrameTest, ResetPutsRowsBackAndStopsAnInterruptedClimb) {
  frame->UpdateProgress(40, 2.0f, 20);
  frame->ReorderCompetitors(nullptr);
  engine.Advance(1.2f, Frame);
  // Makes sure that the climb is really interrupted halfway and not already over.
  ASSERT_TRUE(Row(0).IsMoving());
  frame->GetGameObject().SetActive(false);
  frame->Reset();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Row(i).SelfRectTransform().AnchoredPosition(), Row(i).InitialAnchorPosition());
    EXPECT_FALSE(Row(i).IsMoving());
    EXPECT_EQ(Row(i).GetTransform().LocalScale(), Vector3::One());
  }
  frame->GetGameObject().SetActive(true);
  frame->UpdateProgress(10, 1.0f, 3);
  frame->ReorderCompetitors(nullptr);
  engine.Advance(2.1f, Frame);
  // The same end as an undisturbed climb from 10 to 7, so nothing of the interrupted one is left.
  EXPECT_EQ(TableReadsTopDown(), (std::vector<std::string>{"#5", "#6", "YOU#7", "#8", "#9"}));
}

// One row on its own: the scroll's last step and the wrap at the lower bound.
TEST_F(CompetitorsFrameTest, LongFramesShortenTheLastStepToTheExactDistance) {
  auto& row = Row(0);  // at y 111
  // Moves 100 units at 100 per second. The first 0.7 s covers 70; the second would cover 70 more
  // but is cut to the remaining 30, ending at 111-100=11.
  row.StartMoving(100, 1.0f, -138.75f, 138.75f);
  engine.Step(0.7f);
  EXPECT_NEAR(row.SelfRectTransform().AnchoredPosition().y, 111 - 70, 1e-3f);
  engine.Step(0.7f);
  EXPECT_NEAR(row.SelfRectTransform().AnchoredPosition().y, 11, 1e-3f);
  EXPECT_TRUE(row.IsMoving()) << "the scroll stops on the next frame";
  engine.Step(0.7f);
  EXPECT_FALSE(row.IsMoving());
  EXPECT_NEAR(row.SelfRectTransform().AnchoredPosition().y, 11, 1e-3f);
}

TEST_F(CompetitorsFrameTest, RowPassingTheLowerBoundReentersWithItsOvershoot) {
  auto& row = Row(4);  // at y -111
  int wraps = 0;
  const ScopedConnection subscription3 =
      row.SentToTop.Add([&](LeaderboardCompetitorElement& wrapped) {
        EXPECT_EQ(&wrapped, &row);
        ++wraps;
      });
  // The move ends at -111-37.75=-148.75, which is 10 below the lower bound. The row re-enters 10
  // below the upper bound, at 128.75, so no distance is lost and the spacing between rows holds.
  row.StartMoving(37.75f, 1.0f, -138.75f, 138.75f);
  engine.Step(1.0f);
  EXPECT_EQ(wraps, 1);
  EXPECT_NEAR(row.SelfRectTransform().AnchoredPosition().y, 128.75f, 1e-3f);
}

TEST_F(CompetitorsFrameTest, WrappedRowBecomesACompetitorFivePlacesBetter) {
  frame->UpdateProgress(10, 1.0f, 3);
  auto& row = Row(4);
  // Raises the event without any scrolling, so only the change of competitor is seen: from #12 to
  // #7.
  row.SentToTop.Raise(row);
  EXPECT_EQ(RankText(row), "#7");
  EXPECT_NE(NameText(row), "YOU");
}

}  // namespace
}  // namespace makiru::test
