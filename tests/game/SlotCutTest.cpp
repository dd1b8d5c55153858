/*
 * Follows a slot through repeated cuts: what a hit pays, what happens to the roll, and how the
 * roll moves between hits. The fixture opens a single slot and switches off the blade's collider,
 * so hits come only from direct calls to Cut, while the blade's place on the ring is set through a
 * shared float variable. Because the first hit after opening is unpaid, the tests spend one Cut
 * before they look at paying ones.
 */
#include <gtest/gtest.h>

#include "BoardTestSupport.h"
#include "game/BladeBehaviour.h"
#include "game/FloatVariable.h"
#include "game/IngredientBehaviour.h"
#include "game/SlotRowController.h"
#include "game/SushiBehaviour.h"
#include "game/SushiSlotBehaviour.h"

namespace makiru::board_test {
namespace {

// One open slot at ring position 0, its row shown.
class SlotCutTest : public BoardTest {
 protected:
  SlotCutTest()
      : level(CreateLevel({{1}})),
        row(Find<SlotRowController>(level, "Board/Row_1")),
        progress(Find<FloatVariable>(level, "BladeProgress")) {
    // The cuts are the test's to make, not the blade's.
    Find<BladeBehaviour>(level, "Board/Blades/Blade_1").ToggleCollider(false);
    // Opening the slot puts a roll in it, so the tests begin with something to cut.
    row.ActivateRow();
    row.ActivateNextSlot();
    slot = &Find<SushiSlotBehaviour>(level, "Board/Row_1/Slots/Slot_1");
    _dropped = SushiBehaviour::Dropped.Add(EventHandler<>::Bind<&SlotCutTest::OnDropped>(this));
  }

  void OnDropped() { ++dropped; }
  ScopedConnection _dropped;
  // The slot is asked for its roll each time, so after a cut this measures the new roll and not
  // the flying piece.
  float RollZ() const { return slot->Sushi()->GetTransform().LocalPosition().z; }

  // The order of these members matters: the row and the progress variable are looked up inside the
  // level, which must be created first.
  GameObject& level;
  SlotRowController& row;
  FloatVariable& progress;
  SushiSlotBehaviour* slot = nullptr;
  int dropped = 0;
};

TEST_F(SlotCutTest, TheFirstHitAfterOpeningPaysNothingAndKeepsTheRoll) {
  PlayerData::SetMoney(10);
  SushiBehaviour* roll = slot->Sushi();
  ASSERT_NE(roll, nullptr);
  slot->Cut();
  EXPECT_FLOAT_EQ(PlayerData::Money(), 10);
  EXPECT_EQ(slot->Sushi(), roll);
  EXPECT_EQ(pool->ReadyCount("floatingCoin"), 2u) << "no money text for the first hit";
}

TEST_F(SlotCutTest, EveryLaterHitPaysOnceAndReplacesTheRoll) {
  PlayerData::SetCurrentIncomeLevel(3);  // 12 a piece
  // This is the unpaid hit; the three in the loop then bring the money to 12, 24 and 36.
  slot->Cut();
  for (int hit = 1; hit <= 3; ++hit) {
    SushiBehaviour* before = slot->Sushi();
    slot->Cut();
    EXPECT_FLOAT_EQ(PlayerData::Money(), 12.0f * static_cast<float>(hit)) << hit;
    ASSERT_NE(slot->Sushi(), nullptr);
    EXPECT_NE(slot->Sushi(), before) << "a fresh roll lies in the slot";
    EXPECT_EQ(slot->Sushi()->GetTransform().LocalPosition(), (Vector3{1, 0, 0}));
    EXPECT_EQ(before->GetTransform().Parent(), &level.GetTransform())
        << "the cut piece flies in the level, not in the slot";
  }
  // Two texts were ready and no time passes to bring any back, so the first two paid hits empty
  // the pool and the third needs a newly made one.
  EXPECT_EQ(pool->ReadyCount("floatingCoin"), 0u) << "a money text per paid hit";
}

TEST_F(SlotCutTest, ACutPieceLandsTwoSecondsLaterRaisingDroppedOnce) {
  slot->Cut();
  slot->Cut();
  // Counted after the cuts, when the replacement roll has already left the pool, so the landing
  // piece alone accounts for the change.
  const std::size_t ready = pool->ReadyCount("sushi1");
  // The two advances put the landing between 1.9 and 2.1 seconds.
  engine.Advance(1.9, 1.0 / 60);
  EXPECT_EQ(dropped, 0);
  engine.Advance(0.2, 1.0 / 60);
  EXPECT_EQ(dropped, 1);
  EXPECT_EQ(pool->ReadyCount("sushi1"), ready + 1) << "the landed piece is back in its pool";
  engine.Advance(3, 1.0 / 60);
  EXPECT_EQ(dropped, 1);
}

TEST_F(SlotCutTest, TheRollCreepsTowardsTheBladeAndRestsAfterACut) {
  progress.SetValue(0.5f);
  engine.Step(0.01);
  EXPECT_FLOAT_EQ(RollZ(), 0) << "the roll waits for its first hit";

  slot->Cut();  // the first hit, with the blade just past the slot
  progress.SetValue(0.05f);
  engine.Step(0.01);
  // The slot sits at ring position 0, so its local progress equals the blade's value, and the roll
  // moves a tenth of it: 0.05 gives 0.005 and 0.5 gives 0.05.
  EXPECT_NEAR(RollZ(), 0.005f, 1e-5f);
  progress.SetValue(0.5f);
  engine.Step(0.01);
  EXPECT_NEAR(RollZ(), 0.05f, 1e-5f);

  progress.SetValue(0.95f);  // the blade reaches the slot a little before its centre
  slot->Cut();
  engine.Step(0.01);
  // Plain creeping would have put the roll at 0.095 here.
  EXPECT_FLOAT_EQ(RollZ(), 0) << "the new roll rests while the blade is still on the slot";
  progress.SetValue(0.08f);
  engine.Step(0.01);
  EXPECT_NEAR(RollZ(), 0.008f, 1e-5f) << "once the blade is past, it creeps again";
}

TEST_F(SlotCutTest, ARollShowsTheIngredientsCollectedBeforeItLeftThePool) {
  SushiBehaviour* lying = slot->Sushi();
  engine.Step(0.01);
  PlayerData::CurrentIngredients().Add(IngredientType::Salmon);
  IngredientBehaviour::Collected.Raise(IngredientType::Salmon);
  // The first of these hits leaves the old roll in place; only the second takes a roll from the
  // pool, after the salmon was collected.
  slot->Cut();
  slot->Cut();
  SushiBehaviour* fresh = slot->Sushi();
  ASSERT_NE(fresh, lying);
  auto shown = [](SushiBehaviour* roll, const char* name) {
    return roll->GetTransform().Find(name)->GetGameObject().ActiveSelf();
  };
  EXPECT_TRUE(shown(fresh, "Salmon"));
  EXPECT_FALSE(shown(fresh, "Tuna"));
  EXPECT_FALSE(shown(lying, "Salmon")) << "a roll already in a slot keeps its look";
}

}  // namespace
}  // namespace makiru::board_test
