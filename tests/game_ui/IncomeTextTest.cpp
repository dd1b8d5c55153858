/*
 * Checks how an income is written as text and how the shown amount counts towards a new income
 * over 0.1 s. The formatting cases call a static function and need no engine. The counting tests
 * switch the economy's touch state, which moves the income between 0.30 and 0.96, and stop at
 * chosen moments before and after the count should end.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game_ui/IncomeTextElement.h"
#include "game_ui/UpgradeUiTestSupport.h"

namespace makiru {
namespace {

struct IncomeTextCase {
  float income;
  const char* text;
};

class IncomeTextFormatTest : public ::testing::TestWithParam<IncomeTextCase> {};

TEST_P(IncomeTextFormatTest, WritesDollarsWithTwoDecimalsPerSecond) {
  EXPECT_EQ(IncomeTextElement::IncomeText(GetParam().income), GetParam().text);
}

// 0.125 is exact in binary and so a true half: rounding to even would give 0.12, while 0.375 gives
// 0.38 either way. The largest float keeps fifteen significant digits and is filled up with zeros.
INSTANTIATE_TEST_SUITE_P(
    Amounts, IncomeTextFormatTest,
    ::testing::Values(IncomeTextCase{0.5f, "$0.50/s"}, IncomeTextCase{0, "$0.00/s"},
                      IncomeTextCase{0.96f, "$0.96/s"}, IncomeTextCase{1234.5f, "$1234.50/s"},
                      // Halves round away from zero, not to even.
                      IncomeTextCase{0.125f, "$0.13/s"}, IncomeTextCase{0.375f, "$0.38/s"},
                      IncomeTextCase{0.004f, "$0.00/s"},
                      IncomeTextCase{3.4028235e38f,
                                     "$340282346638529000000000000000000000000.00/s"},
                      // A broken amount reads as nothing, never as "nan" or "inf".
                      IncomeTextCase{std::numeric_limits<float>::quiet_NaN(), "$0.00/s"},
                      IncomeTextCase{std::numeric_limits<float>::infinity(), "$0.00/s"},
                      IncomeTextCase{-std::numeric_limits<float>::infinity(), "$0.00/s"}));

class IncomeTextTest : public upgrade_test::UpgradeUiFixture {
 protected:
  IncomeTextTest() {
    // The touch state is static, so it is reset before the element exists, for the first frame to
    // show the idle income, and again in the destructor.
    EconomyController::SetTouchActive(false);
    GameObject& object = engine.CreateGameObject("IncomeText");
    text = &object.AddComponent<Text>();
    element = &object.AddComponent<IncomeTextElement>();
    Frames(1);
  }
  ~IncomeTextTest() override { EconomyController::SetTouchActive(false); }

  // The amount between "$" and "/s".
  float Shown() const { return std::stof(text->GetText().substr(1)); }

  Text* text;
  IncomeTextElement* element;
};

TEST_F(IncomeTextTest, ShowsTheCurrentIncomeFromTheFirstFrame) {
  EXPECT_EQ(text->GetText(), "$0.30/s") << "idle income at level 1";
}

TEST_F(IncomeTextTest, CountsToTheNewIncomeWithinATenthOfASecond) {
  EconomyController::SetTouchActive(true);  // 0.96 per second while tapping
  Seconds(0.05);
  // The count is half done here. Shown drops the "$", and the number parsing stops at the "/".
  EXPECT_GT(Shown(), 0.3f);
  EXPECT_LT(Shown(), 0.96f);
  Seconds(0.06);
  EXPECT_EQ(text->GetText(), "$0.96/s");
  EXPECT_FLOAT_EQ(element->CurrentIncome(), EconomyController::TouchIncome());
}

TEST_F(IncomeTextTest, AFurtherUpdateRestartsTheCountFromTheAmountShown) {
  EconomyController::SetTouchActive(true);
  Seconds(0.05);
  const float shown = element->CurrentIncome();
  ASSERT_GT(shown, 0.3f);

  EconomyController::SetTouchActive(false);  // back to 0.30
  Frames(1);
  EXPECT_LT(element->CurrentIncome(), shown) << "heads for the new income from where it was";
  EXPECT_GT(element->CurrentIncome(), 0.3f);
  Seconds(0.06);  // 0.11 s after the first update, 0.07 s after the second
  EXPECT_GT(element->CurrentIncome(), 0.3f) << "the second count takes its own 0.1 s";
  // Now 0.11 s after the second update, so the restarted count is over too.
  Seconds(0.04);
  EXPECT_EQ(text->GetText(), "$0.30/s");
}

TEST_F(IncomeTextTest, DisablingFinishesTheCount) {
  EconomyController::SetTouchActive(true);
  // Two frames are too few to finish the count, so the full amount below can only come from
  // disabling the element.
  Frames(2);
  element->SetEnabled(false);
  EXPECT_EQ(text->GetText(), "$0.96/s");
}

}  // namespace
}  // namespace makiru
