#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/EatingEndGameController.h"
#include "game/GameComponents.h"
#include "platform/Console.h"
#include "platform/Engine.h"

namespace makiru {
namespace {

// A plate whose places lie at the given heights, in hierarchy order.
Json PlateTemplate(const std::vector<float>& heights, Json taps = 5) {
  Json places = Json::array();
  for (std::size_t i = 0; i < heights.size(); ++i)
    places.push_back({{"name", "Place_" + std::to_string(i)},
                      {"position", {0.1 * i, heights[i], 0}},
                      {"components", {{{"type", "EatableSushiBehaviour"}}}}});
  return {
      {"name", "EatingEndGame"},
      {"components",
       {{{"type", "EatingEndGameController"}, {"plate", "Plate"}, {"tapsNeededToEatAll", taps}}}},
      {"children", {{{"name", "Plate"}, {"children", places}}}}};
}

class EatingEndGameTest : public ::testing::Test {
 protected:
  EatingEndGameTest() { RegisterGameComponents(engine.Registry()); }

  EatingEndGameController& Build(const Json& description) {
    GameObject* root = engine.Instantiate(Prefab::FromJson(description));
    return *root->GetComponent<EatingEndGameController>();
  }

  static std::vector<std::string> PlaceNames(const EatingEndGameController& controller) {
    std::vector<std::string> names;
    for (const auto& place : controller.EatableSushis())
      names.push_back(place->GetGameObject().Name());
    return names;
  }

  Engine engine;
};

TEST_F(EatingEndGameTest, PlacesAreOrderedLowestFirstAndEqualHeightsKeepTheirOrder) {
  auto& controller = Build(PlateTemplate({0.3f, 0.1f, 0.2f, 0.1f, 0.0f}));
  EXPECT_EQ(PlaceNames(controller),
            (std::vector<std::string>{"Place_4", "Place_1", "Place_3", "Place_2", "Place_0"}));
  EXPECT_EQ(controller.Plate()->GetGameObject().Name(), "Plate");
}

TEST_F(EatingEndGameTest, SushiPerTapSharesThePlacesOverTheTapsRoundingDown) {
  struct Case {
    int places, taps, perTap;
  };
  for (const Case c : {Case{20, 5, 4}, Case{11, 5, 2}, Case{3, 5, 0}, Case{7, 1, 7}}) {
    auto& controller = Build(PlateTemplate(std::vector<float>(c.places, 0.0f), c.taps));
    EXPECT_EQ(controller.SushiPerTap(), c.perTap) << c.places << " places, " << c.taps << " taps";
    engine.Destroy(controller.GetGameObject());
    engine.Step(0.02);
  }
}

TEST_F(EatingEndGameTest, ANonPositiveTapCountIsReportedAndTheDefaultKept) {
  Console::Capture capture;
  auto& controller = Build(PlateTemplate(std::vector<float>(20, 0.0f), 0));
  EXPECT_EQ(controller.SushiPerTap(), 4);
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.Lines()[0].channel, ConsoleChannel::Error);
}

}  // namespace
}  // namespace makiru
