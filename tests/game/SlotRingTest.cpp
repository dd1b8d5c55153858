/*
 * Checks the geometry of the slot ring and how slots are opened on it. A slot's angle gives its
 * place as a fraction of a turn, and the shared blade progress is measured from that place. Rows
 * open their slots one by one, and a layout utility fills a ring with copies of a template. Rows
 * are activated before their slots are read or opened, and destroyed objects are gone only after
 * the engine takes a step.
 */
#include <gtest/gtest.h>

#include "BoardTestSupport.h"
#include "game/FloatVariable.h"
#include "game/SlotRowController.h"
#include "game/SlotSpawnUtility.h"
#include "game/SushiBehaviour.h"
#include "game/SushiSlotBehaviour.h"
#include "platform/Console.h"
#include "platform/Json.h"
#include "platform/physics/Collider.h"

namespace makiru::board_test {
namespace {

class SlotRingTest : public BoardTest {};

TEST_F(SlotRingTest, ASlotsPlaceOnTheRingComesFromItsAngle) {
  const struct {
    float angle;
    float position;
  } cases[] = {{90, 0}, {270, 0.5f}, {45, 0.875f}, {0, 0.75f}, {180, 0.25f}};
  // The position is the angle less 90 degrees as a fraction of a turn, wrapped into the range from
  // 0 up to 1. For 45 degrees that is -45 / 360 = -0.125, which wraps to 0.875.
  for (const auto& c : cases) {
    GameObject& level = CreateLevel({{1}, c.angle});
    Find<SlotRowController>(level, "Board/Row_1").ActivateRow();
    auto& slot = Find<SushiSlotBehaviour>(level, "Board/Row_1/Slots/Slot_1");
    EXPECT_NEAR(slot.Position(), c.position, 1e-5f) << c.angle;
    // The old level is removed and a step taken, so the next case does not share the engine with
    // it.
    engine.Destroy(level);
    engine.Step(0.01);
  }
}

TEST_F(SlotRingTest, LocalBladeProgressIsTheTurnSinceTheBladePassedInZeroToOne) {
  GameObject& level = CreateLevel({{1}, 270});  // the slot sits at 0.5 of the ring
  Find<SlotRowController>(level, "Board/Row_1").ActivateRow();
  auto& slot = Find<SushiSlotBehaviour>(level, "Board/Row_1/Slots/Slot_1");
  auto& progress = Find<FloatVariable>(level, "BladeProgress");
  const struct {
    float progress;
    float local;
  } cases[] = {{0.3f, 0.8f}, {0.5f, 1.0f}, {0.75f, 0.25f}, {0.0f, 0.5f}, {0.51f, 0.01f}};
  // The slot's 0.5 is subtracted and a whole turn added when the result is not positive: 0.3 gives
  // -0.2 and so 0.8. A blade exactly on the slot counts as a finished turn, 1, not as 0.
  for (const auto& c : cases) {
    progress.SetValue(c.progress);
    EXPECT_NEAR(slot.LocalBladeProgress(), c.local, 1e-5f) << c.progress;
  }
}

TEST_F(SlotRingTest, AClosedSlotCannotBeCutUntilItOpens) {
  GameObject& level = CreateLevel({{2}});
  auto& row = Find<SlotRowController>(level, "Board/Row_1");
  row.ActivateRow();
  auto& slot = Find<SushiSlotBehaviour>(level, "Board/Row_1/Slots/Slot_1");
  GameObject& blocker =
      level.GetTransform().Find("Board/Row_1/Slots/Slot_1/Blocker")->GetGameObject();
  // With its collider off, a closed slot cannot be touched by the blade; the blocker stands in its
  // place and no roll has been taken yet.
  EXPECT_FALSE(slot.GetGameObject().GetComponent<Collider>()->Enabled());
  EXPECT_TRUE(blocker.ActiveSelf());
  EXPECT_EQ(slot.Sushi(), nullptr);

  // The slot is opened directly, without its row, so all the changes checked below come from the
  // slot itself.
  slot.Activate();
  EXPECT_TRUE(slot.Activated());
  EXPECT_TRUE(slot.GetGameObject().GetComponent<Collider>()->Enabled());
  EXPECT_FALSE(blocker.ActiveSelf());
  ASSERT_NE(slot.Sushi(), nullptr);
  EXPECT_EQ(slot.Sushi()->GetTransform().Parent(), &slot.GetTransform());
  EXPECT_EQ(slot.Sushi()->GetTransform().LocalPosition(), (Vector3{1, 0, 0}))
      << "the roll lies at the slot's sushi position";
}

TEST_F(SlotRingTest, ARowOpensItsSlotsInOrderAndStopsWhenFull) {
  GameObject& level = CreateLevel({{3}});
  auto& row = Find<SlotRowController>(level, "Board/Row_1");
  EXPECT_FALSE(level.GetTransform().Find("Board/Row_1/Mesh")->GetGameObject().ActiveSelf());
  row.ActivateRow();
  EXPECT_TRUE(level.GetTransform().Find("Board/Row_1/Mesh")->GetGameObject().ActiveSelf());
  EXPECT_TRUE(level.GetTransform().Find("Board/Row_1/Slots")->GetGameObject().ActiveSelf());
  EXPECT_EQ(row.TotalSlotCount(), 3);
  EXPECT_EQ(row.InActiveSlots(), 3);

  // The loop makes one call more than there are slots. The closed count goes 2, 1, 0 and must stay
  // at 0 on the fourth call.
  for (int opened = 1; opened <= 4; ++opened) {
    row.ActivateNextSlot();
    EXPECT_EQ(row.InActiveSlots(), std::max(0, 3 - opened)) << opened;
  }
  // The count alone would not show which slots opened, so each one is checked by name.
  for (int i = 1; i <= 3; ++i)
    EXPECT_TRUE(
        Find<SushiSlotBehaviour>(level, "Board/Row_1/Slots/Slot_" + std::to_string(i)).Activated());
}

TEST_F(SlotRingTest, SpawnUtilityLaysOutTheRingInWholeDegreesAndClearsIt) {
  // The template is added at another angle than the start slot's 90 degrees, so the copies' angles
  // have to come from the layout and not from the template.
  engine.GetResources().Add("Test/Slot", Prefab::FromJson(Slot(0, 0, 1)));
  const Json ring = {{"name", "Slots"},
                     {"components",
                      {{{"type", "SlotSpawnUtility"},
                        {"start", "Slot_1"},
                        {"template", "Test/Slot"},
                        {"totalSlotCount", 7}}}},
                     {"children", {Slot(0, 90, 1)}}};
  GameObject* slots = engine.Instantiate(Prefab::FromJson(ring));
  ASSERT_NE(slots, nullptr);
  auto& utility = *slots->GetComponent<SlotSpawnUtility>();
  utility.Spawn();

  // 360 / 7 is 51 in whole degrees; the sixth copy wraps past 360.
  const float expected[] = {90, 141, 192, 243, 294, 345, 36};
  // The start slot counts towards the total, so 7 means six copies. Seven steps of 51 degrees make
  // 357, so the 3 left over widen the last gap, from 36 to 90, to 54.
  ASSERT_EQ(slots->GetTransform().ChildCount(), 7u);
  for (std::size_t i = 0; i < 7; ++i) {
    const Transform& slot = slots->GetTransform().GetChild(i);
    // Children are expected in ring order, with the start slot first.
    EXPECT_NEAR(slot.LocalEulerAngles().z, expected[i], 1e-3f) << i;
    EXPECT_NE(slot.GetGameObject().GetComponent<SushiSlotBehaviour>(), nullptr);
  }

  utility.Clear();
  engine.Step(0.01);
  // Clear removes the copies but spares the start slot, so the ring can be laid out again from it.
  ASSERT_EQ(slots->GetTransform().ChildCount(), 1u);
  EXPECT_EQ(slots->GetTransform().GetChild(0).GetGameObject().Name(), "Slot_1");
}

TEST_F(SlotRingTest, SpawnUtilityReportsAMissingTemplate) {
  const Json ring = {{"name", "Slots"},
                     {"components",
                      {{{"type", "SlotSpawnUtility"},
                        {"start", "Slot_1"},
                        {"template", "Test/None"},
                        {"totalSlotCount", 4}}}},
                     {"children", {Slot(0, 90, 1)}}};
  GameObject* slots = engine.Instantiate(Prefab::FromJson(ring));
  ASSERT_NE(slots, nullptr);
  // Capturing starts once the object exists, so the message must come from Spawn, which leaves the
  // start slot as the only child.
  Console::Capture console;
  slots->GetComponent<SlotSpawnUtility>()->Spawn();
  EXPECT_EQ(slots->GetTransform().ChildCount(), 1u);
  EXPECT_TRUE(console.Contains(ConsoleChannel::Error,
                               "\"Slots\": the slot template \"Test/None\" cannot be loaded"));
}

}  // namespace
}  // namespace makiru::board_test
