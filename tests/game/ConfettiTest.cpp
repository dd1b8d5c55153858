/*
 * Launches a confetti sequence through static calls and steps an engine by hand to check its
 * timing. The fixture builds one prefab with three effects in two batches, and the tests compare
 * which effects play, and how often the end is announced, with the seconds passed since the
 * launch.
 */
#include <gtest/gtest.h>

#include "game/ConfettiBehaviour.h"
#include "game/GameComponents.h"
#include "platform/Engine.h"
#include "platform/fx/ParticleEffect.h"

namespace makiru {
namespace {

class ConfettiTest : public ::testing::Test {
 protected:
  // A and B start at once, C waits 1 s and the end follows 0.5 s later, so a sequence lasts 1.5 s.
  // The components are registered before the prefab that names them is instantiated.
  ConfettiTest() {
    RegisterGameComponents(engine.Registry());
    root = engine.Instantiate(Prefab::FromJson(
        {{"name", "Confetti"},
         {"components",
          {{{"type", "ConfettiBehaviour"},
            {"delayAfterSequence", 0.5},
            {"batches",
             {{{"confettis", {"A", "B"}}, {"delay", 0}}, {{"confettis", {"C"}}, {"delay", 1}}}}}}},
         {"children", {Effect("A"), Effect("B"), Effect("C")}}}));
    _ends = LaunchEnd().Add([this] { ++ends; });
  }

  static Json Effect(const char* name) {
    return {{"name", name}, {"components", {{{"type", "ParticleEffect"}, {"playOnAwake", false}}}}};
  }
  static Event<>& LaunchEnd() { return ConfettiBehaviour::LaunchEnd; }
  ScopedConnection _ends;
  bool Playing(const char* name) const {
    return root->GetTransform()
        .Find(name)
        ->GetGameObject()
        .GetComponent<ParticleEffect>()
        ->IsPlaying();
  }

  Engine engine;
  GameObject* root = nullptr;
  int ends = 0;
};

TEST_F(ConfettiTest, BatchesPlayAfterTheirDelaysAndTheEndIsAnnounced) {
  ASSERT_TRUE(ConfettiBehaviour::SceneHasConfetti());
  ConfettiBehaviour::Launch();
  EXPECT_TRUE(Playing("A"));
  EXPECT_TRUE(Playing("B"));
  EXPECT_FALSE(Playing("C"));
  // Past C's delay but short of the end at 1.5 s; the next 0.5 s brings the total to 1.6 s.
  engine.Advance(1.1, 0.02);
  EXPECT_TRUE(Playing("C"));
  EXPECT_EQ(ends, 0);
  engine.Advance(0.5, 0.02);
  EXPECT_EQ(ends, 1);
}

TEST_F(ConfettiTest, ALaunchDuringTheSequenceStartsItOver) {
  ConfettiBehaviour::Launch();
  engine.Advance(0.8, 0.02);
  ConfettiBehaviour::Launch();
  engine.Advance(0.8, 0.02);
  EXPECT_FALSE(Playing("C")) << "the second batch waits its delay again";
  // Now 1.8 s after the second launch; a single end shows that the abandoned first sequence
  // announced none.
  engine.Advance(1.0, 0.02);
  EXPECT_TRUE(Playing("C"));
  EXPECT_EQ(ends, 1);
}

TEST_F(ConfettiTest, WithoutAnEnabledConfettiALaunchDoesNothing) {
  root->GetComponent<ConfettiBehaviour>()->SetEnabled(false);
  EXPECT_FALSE(ConfettiBehaviour::SceneHasConfetti());
  ConfettiBehaviour::Launch();
  engine.Advance(3, 0.02);
  EXPECT_FALSE(Playing("A"));
  EXPECT_EQ(ends, 0);
}

}  // namespace
}  // namespace makiru
