#include <gtest/gtest.h>

#include <map>

#include "BoardTestSupport.h"
#include "game/BladesController.h"
#include "game/EconomyController.h"
#include "game/SlotRowController.h"
#include "platform/Json.h"
#include "platform/physics/Collider.h"

namespace makiru::board_test {
namespace {

// Sits on a slot and counts the blade passes its collider hears.
class TriggerProbe : public Component {
 public:
  void OnTriggerEnter(Collider&) override { ++enters; }
  int enters = 0;
};

class BladePassTest : public BoardTest, public ::testing::WithParamInterface<double> {
 protected:
  static constexpr int kSlots = 8;
  static constexpr float kTurn = 2;  // seconds per blade turn

  BladePassTest()
      // Half a slot's spacing off the blade's start, so no slot lies on a pass boundary.
      : level(CreateLevel({{kSlots}, 90 + 22.5f})) {
    auto& row = Find<SlotRowController>(level, "Board/Row_1");
    row.ActivateRow();
    for (int i = 0; i < kSlots; ++i) row.ActivateNextSlot();
    for (int i = 1; i <= kSlots; ++i)
      probes.push_back(&level.GetTransform()
                            .Find("Board/Row_1/Slots/Slot_" + std::to_string(i))
                            ->GetGameObject()
                            .AddComponent<TriggerProbe>());
    Find<BladesController>(level, "Board/Blades").Move(kTurn);
  }

  GameObject& level;
  std::vector<TriggerProbe*> probes;
};

TEST_P(BladePassTest, EachPassCutsEverySlotExactlyOnce) {
  const double frame = GetParam();
  const float income = EconomyController::IncomePerItem();
  for (int pass = 1; pass <= 3; ++pass) {
    const float before = PlayerData::Money();
    engine.Advance(kTurn, frame);
    for (int i = 0; i < kSlots; ++i)
      EXPECT_EQ(probes[static_cast<std::size_t>(i)]->enters, pass)
          << "slot " << i + 1 << ", pass " << pass;
    // The first pass only takes the blockers' place: the first hit of an opened slot is free.
    const float paid = pass == 1 ? 0 : income * kSlots;
    EXPECT_FLOAT_EQ(PlayerData::Money() - before, paid) << "pass " << pass;
  }
}

std::string FrameRateName(const ::testing::TestParamInfo<double>& frame) {
  return frame.param > 0.01 ? "Frames30" : "Frames300";
}

INSTANTIATE_TEST_SUITE_P(FrameRates, BladePassTest, ::testing::Values(1.0 / 30, 1.0 / 300),
                         FrameRateName);

}  // namespace
}  // namespace makiru::board_test
