/*
 * Moves a ParticleEffect through simulated time and checks when it emits, when it plays and when
 * it still has live particles. The fixture adds the component first and sets its timing afterwards
 * without calling Play, so the effect is already playing when a test gets it. Time passes only in
 * engine.Advance, in steps of 0.1 s, and the checks read the state between those calls.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Json.h"
#include "platform/Prefab.h"
#include "platform/fx/ParticleEffect.h"

namespace makiru {
namespace {

class FxParticleEffect : public ::testing::Test {
 protected:
  ParticleEffect& Effect(float duration, float lifetime, bool loop = false) {
    auto& effect = engine.CreateGameObject("Confetti").AddComponent<ParticleEffect>();
    effect.SetDuration(duration);
    effect.SetStartLifetime(lifetime);
    effect.SetLoop(loop);
    return effect;
  }

  Engine engine;
};

TEST_F(FxParticleEffect, ANonLoopingEffectStopsByItselfAfterItsDuration) {
  ParticleEffect& effect = Effect(2, 0.5f);
  EXPECT_TRUE(effect.IsPlaying()) << "plays when enabled";
  EXPECT_EQ(effect.ParticleCount(), effect.BurstCount());

  // 1.9 s stays short of the 2 s duration; the 0.2 s added below brings the total to 2.1 s, just
  // past it.
  engine.Advance(1.9, 0.1);
  EXPECT_TRUE(effect.IsPlaying());
  EXPECT_TRUE(effect.IsEmitting());
  EXPECT_EQ(effect.ParticleCount(), 0) << "the burst lived half a second";
  engine.Advance(0.2, 0.1);
  EXPECT_FALSE(effect.IsEmitting());
  EXPECT_FALSE(effect.IsPlaying());
  EXPECT_FALSE(effect.IsAlive());

  effect.Play();
  EXPECT_TRUE(effect.IsPlaying()) << "and plays again from the start";
  EXPECT_FLOAT_EQ(effect.Time(), 0);
}

TEST_F(FxParticleEffect, LongLivedParticlesOutlastEmission) {
  ParticleEffect& effect = Effect(1, 3);
  // Emission ends at 1 s, but the burst from time 0 lives until 3 s. At 1.5 s only those particles
  // keep IsPlaying true, and at 3.1 s they are gone.
  engine.Advance(1.5, 0.1);
  EXPECT_FALSE(effect.IsEmitting());
  EXPECT_TRUE(effect.IsPlaying()) << "particles are still alive";
  engine.Advance(1.6, 0.1);
  EXPECT_FALSE(effect.IsPlaying());
}

TEST_F(FxParticleEffect, RunsOnScaledTime) {
  ParticleEffect& effect = Effect(1, 0.5f);
  // At scale 0 the 5 s do not age the effect. At scale 2 the later 0.6 s count as 1.2 s, more than
  // its duration of 1 s.
  engine.Time().SetTimeScale(0);
  engine.Advance(5, 0.1);
  EXPECT_TRUE(effect.IsEmitting());
  engine.Time().SetTimeScale(2);
  engine.Advance(0.6, 0.1);
  EXPECT_FALSE(effect.IsPlaying());
}

TEST_F(FxParticleEffect, ALoopingEffectBurstsEveryCycleUntilStopped) {
  ParticleEffect& effect = Effect(1, 0.3f, true);
  engine.Advance(10.5, 0.1);
  EXPECT_TRUE(effect.IsEmitting());
  // Time() is the place within the current cycle: 10.5 s with cycles of 1 s gives 0.5.
  EXPECT_NEAR(effect.Time(), 0.5, 1e-3);
  engine.Advance(0.6, 0.1);
  // The total is now 11.1 s. The burst at 10 s lived only 0.3 s, so just the one at 11 s is
  // counted, 0.1 s old.
  EXPECT_EQ(effect.ParticleCount(), effect.BurstCount()) << "a fresh burst at the cycle's start";
  EXPECT_NEAR(effect.BurstAge(), 0.1, 1e-3);

  effect.Stop();
  EXPECT_FALSE(effect.IsPlaying());
  EXPECT_FALSE(effect.IsEmitting());
  EXPECT_TRUE(effect.IsAlive()) << "stopping leaves the live particles to die";
  effect.Clear();
  EXPECT_FALSE(effect.IsAlive());
  // Two whole cycles pass, so a loop that was still running would have burst again.
  engine.Advance(2, 0.1);
  EXPECT_FALSE(effect.IsPlaying());
}

TEST_F(FxParticleEffect, WithoutPlayOnAwakeItWaitsForPlayAndDisablingStopsAndClears) {
  Prefab prefab = Prefab::FromJson(Json::parse(R"({
    "name": "Sparks",
    "components": [{"type": "ParticleEffect", "playOnAwake": false, "duration": 0.5,
                    "burstCount": 12, "startColor": [1, 0.5, 0]}]
  })"));
  GameObject* sparks = engine.Instantiate(prefab);
  ASSERT_NE(sparks, nullptr);
  auto& effect = *sparks->GetComponent<ParticleEffect>();
  EXPECT_EQ(effect.BurstCount(), 12);
  // The template gives three channels; alpha comes out as 1.
  EXPECT_EQ(effect.StartColor(), (Color{1, 0.5f, 0, 1}));
  EXPECT_FALSE(effect.IsPlaying());

  effect.Play();
  // Play bursts at once, as no frame runs between the call and this count.
  EXPECT_EQ(effect.ParticleCount(), 12);
  sparks->SetActive(false);
  EXPECT_FALSE(effect.IsAlive());
}

}  // namespace
}  // namespace makiru
