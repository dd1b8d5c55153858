/*
 * Checks how an amount becomes a dollar label and how a pooled coin text lives from its spawn to
 * its return. The first test calls the static formatter alone. The second spawns a coin from the
 * fixture's pool, starts its animation and samples scale, alpha and height at chosen moments until
 * the coin is ready in the pool again.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "PlateSceneFixture.h"
#include "game/FloatingTextBehaviour.h"
#include "platform/render/TextRenderer.h"

namespace makiru {
namespace {

// Fractions go up, so 2.1 gives $3; an amount beyond the signed 64-bit range is held at its
// maximum, and NaN gives $0.
TEST(FloatingTextAmount, TheAmountIsRoundedUpAndWrittenInFull) {
  struct Case {
    float income;
    const char* text;
  };
  for (const Case c :
       {Case{2.1f, "$3"}, Case{4, "$4"}, Case{0, "$0"}, Case{999.5f, "$1000"}, Case{1234, "$1234"},
        Case{12345, "$12345"}, Case{1e9f, "$1000000000"}, Case{3.4e38f, "$9223372036854775807"},
        Case{std::numeric_limits<float>::quiet_NaN(), "$0"}})
    EXPECT_EQ(FloatingTextBehaviour::AmountText(c.income), c.text) << c.income;
}

class FloatingTextTest : public test::PlateSceneFixture {};

TEST_F(FloatingTextTest, ATextPopsRisesFadesAndReturnsToItsPool) {
  GameObject* coin = pool->SpawnFromPool("floatingCoin", {1, 2, 3});
  ASSERT_NE(coin, nullptr);
  auto& floating = *coin->GetComponent<FloatingTextBehaviour>();
  EXPECT_EQ(coin->GetTransform().LocalScale(), Vector3::Zero());
  // Counted after the spawn, so the coin in use is left out and its return must add exactly one.
  const std::size_t ready = pool->ReadyCount("floatingCoin");

  floating.Animate(2.1f);
  TextRenderer& text = *floating.Text();
  EXPECT_EQ(text.GetText(), "$3");
  Run(0.3);
  EXPECT_FLOAT_EQ(text.Color().a, 1);
  EXPECT_EQ(coin->GetTransform().LocalScale(), Vector3::One());
  Run(0.3);
  // The spawn height was 2, so the text has risen by 0.1.
  EXPECT_FLOAT_EQ(coin->GetTransform().Position().y, 2.1f);
  Run(0.2);
  EXPECT_LT(text.Color().a, 0.5f);
  EXPECT_TRUE(coin->ActiveSelf());
  Run(0.12);
  EXPECT_FALSE(coin->ActiveSelf());
  EXPECT_EQ(pool->ReadyCount("floatingCoin"), ready + 1);
  EXPECT_EQ(coin->GetTransform().LocalRotation(), Quaternion::Identity());
}

}  // namespace
}  // namespace makiru
