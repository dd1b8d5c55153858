/*
 * Takes the game-over panel through opening, claiming and closing in its different layouts, and
 * checks what the player sees and is paid. A test builds the panel with its service options, opens
 * it with a result and an amount, runs time until the buttons accept presses, and then taps by
 * child path. Payment and completion are separate moments: the money arrives with the first coin,
 * and completion follows a second after the last. Later tests cover the advert layout with its
 * multiplier gauge and the emoji layout, and the last one checks the zone lookup without a panel.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game_ui/GameOverPanelTestSupport.h"
#include "kit/ZelLog.h"
#include "navigation/PanelParams.h"
#include "numbers/KiloFormatter.h"
#include "platform/Console.h"
#include "platform/Json.h"

namespace makiru::test {
namespace {

using GameOverPanelTest = GameOverPanelFixture;

// Paths below the panel's root, as Part and Tap take them; each layout group has a claim button of
// its own.
constexpr const char* NoAdClaim = "NoAdGroup/ClaimButton";
constexpr const char* AdClaim = "AdGroup/ClaimButton";
constexpr const char* Reject = "AdGroup/RejectButton";

// The moments of a payout, in the panel's own (scaled) time.
struct Payout {
  std::vector<double> moneyChanges;
  // -1 stands for "not seen yet", so each moment is recorded only the first time it occurs.
  double firstCoinIn = -1, lastCoinIn = -1, completedAt = -1;
};

// Steps frame by frame and notes when money changes, coins land and the panel completes, then
// compares those moments. Starting with 500 shows that the 150 earned is added to the balance and
// does not replace it: 500 + 150 = 650.
TEST_F(GameOverPanelTest, ClaimPaysOnceAtTheFirstCoinAndFinishesASecondAfterTheLast) {
  Build({});
  PlayerData::SetMoney(500);
  Open(true, 150);
  Run(3);
  ASSERT_TRUE(panel->ClaimButton()->IsInteractable()) << "the panel has dropped in";
  Tap(NoAdClaim);
  // The second tap must neither pay again nor complete the panel twice.
  Tap(NoAdClaim);

  const auto& coins = Part<MovingCoinAnimator>("Coins").Coins();
  ASSERT_EQ(coins.size(), 12u);
  Payout payout;
  float money = PlayerData::Money();
  bool lastCoinFlying = false;
  for (int frame = 0; frame < 60 * 6; ++frame) {
    engine.Step(Frame);
    const double now = engine.Time().Time();
    if (PlayerData::Money() != money) {
      payout.moneyChanges.push_back(now);
      money = PlayerData::Money();
    }
    // A coin is inactive before its flight as well as after it, so the time condition keeps a coin
    // that has not yet taken off from counting as landed.
    if (payout.firstCoinIn < 0 && coins.front()->ActiveSelf() == false && now > 0.5 + 3)
      payout.firstCoinIn = now;
    // For the last coin the same ambiguity is settled by first seeing it active; only after that
    // does inactive mean arrived.
    if (coins.back()->ActiveSelf()) lastCoinFlying = true;
    if (lastCoinFlying && !coins.back()->ActiveSelf() && payout.lastCoinIn < 0)
      payout.lastCoinIn = now;
    if (completed > 0 && payout.completedAt < 0) payout.completedAt = now;
  }
  ASSERT_EQ(payout.moneyChanges.size(), 1u) << "money is paid exactly once";
  EXPECT_FLOAT_EQ(PlayerData::Money(), 650);
  // The tolerance is far below one frame, so the payment has to fall in the very frame in which
  // the first coin lands.
  EXPECT_NEAR(payout.moneyChanges[0], payout.firstCoinIn, 1e-9) << "when the first coin arrives";
  EXPECT_LT(payout.firstCoinIn, payout.lastCoinIn);
  EXPECT_EQ(completed, 1);
  EXPECT_FLOAT_EQ(moneyAtCompletion, 650) << "never before the money has been credited";
  EXPECT_NEAR(payout.completedAt - payout.lastCoinIn, 1.0, 2 * Frame);
}

TEST_F(GameOverPanelTest, CompletionWaitsOneScaledSecond) {
  Build({});
  Open(true, 100);
  Run(3);
  Tap(NoAdClaim);
  // From here game time runs at half speed, so the closing wait of one game second takes two real
  // seconds, which is what the final check measures.
  engine.Time().SetTimeScale(0.5f);
  const auto& lastCoin = *Part<MovingCoinAnimator>("Coins").Coins().back();
  double lastCoinReal = -1;
  bool flying = false;
  // The 30 s limit ends the loop if completion never comes, so the test fails at the assertion
  // below instead of hanging.
  while (completed == 0 && engine.Time().RealtimeSinceStartup() < 30) {
    engine.Step(Frame);
    flying = flying || lastCoin.ActiveSelf();
    if (flying && !lastCoin.ActiveSelf() && lastCoinReal < 0)
      lastCoinReal = engine.Time().RealtimeSinceStartup();
  }
  ASSERT_EQ(completed, 1);
  EXPECT_NEAR(engine.Time().RealtimeSinceStartup() - lastCoinReal, 2.0, 2 * Frame)
      << "one second at half speed";
}

TEST_F(GameOverPanelTest, PressesBeforeThePanelHasDroppedInDoNothing) {
  Build({});
  Open(true, 150);
  Run(0.2f);
  EXPECT_FALSE(panel->ClaimButton()->IsInteractable());
  Tap(NoAdClaim);
  // Six seconds would be enough for a whole payout, so this also shows that the early press was
  // dropped and not kept for later.
  Run(6);
  EXPECT_FLOAT_EQ(PlayerData::Money(), 0);
  EXPECT_EQ(completed, 0);
}

TEST_F(GameOverPanelTest, NoAdLayoutShowsTheLeagueTableAndOneClaimButton) {
  Build({});
  Open(true, 150);
  EXPECT_TRUE(Part("NoAdGroup").ActiveSelf());
  EXPECT_FALSE(Part("AdGroup").ActiveSelf());
  EXPECT_TRUE(Part("Top/Middle/League").ActiveSelf());
  EXPECT_FALSE(Part("Top/Middle/Emoji").ActiveSelf());
  EXPECT_EQ(Part<RectTransform>("Top/Middle/League").AnchoredPosition(), (Vector2{0, 50}));
  EXPECT_EQ(Part<Text>("NoAdGroup/EarnedAmount/Amount").GetText(), "+150");
  EXPECT_EQ(Part<Button>(NoAdClaim).OnClick().ListenerCount(), 1u);
  EXPECT_EQ(PlayerData::LeaderboardLeagueIndex(), 0) << "a new player enters the first league";
  EXPECT_EQ(Part<Text>("Top/Middle/League/Title").GetText(), "BRONZE LEAGUE");
  Run(3);
  // Compares the saved position with 30, so the climb has to reach the player data and not only
  // the table on screen.
  EXPECT_LT(PlayerData::LeaderboardPosition(), 30) << "the climb was saved";
  for (const auto& element : panel->ShrinkedElements())
    EXPECT_EQ(element->GetTransform().LocalScale(), Vector3::One()) << element->Name();
}

TEST_F(GameOverPanelTest, ResultMessageNamesTheLevelJustPlayed) {
  Build({});
  PlayerData::SetPlayerLevel(7);
  Open(true, 10);
  EXPECT_EQ(Part<Text>("Top/Message").GetText(), "LEVEL 7\nCOMPLETED!");
  // The panel is closed before it is opened again with the other result, so the second message
  // comes from a fresh opening.
  panel->ClosePanel();
  Open(false, 10);
  EXPECT_EQ(Part<Text>("Top/Message").GetText(), "TRY\nAGAIN");
}

// An amount of -1 asks the panel to draw one itself and write it back into the parameters. The
// allowed results are the tens from 1000 to 1990, which makes 100 values, so more than ten
// different ones in 40 draws shows that the amount varies.
TEST_F(GameOverPanelTest, EarnedCoinMinusOneDrawsARoundAmount) {
  Build({});
  std::set<int> amounts;
  for (int i = 0; i < 40; ++i) {
    const auto params = Open(true, -1);
    const int coins = params->earnedCoin;
    EXPECT_EQ(coins % 10, 0) << coins;
    EXPECT_GE(coins, 1000);
    EXPECT_LE(coins, 1990);
    EXPECT_EQ(Part<Text>("NoAdGroup/EarnedAmount/Amount").GetText(),
              std::string("+").append(std::to_string(coins)));
    amounts.insert(coins);
    panel->ClosePanel();
  }
  EXPECT_GT(amounts.size(), 10u);
  Open(true, 0);
  // Guards the boundary next to -1: a level that earned nothing must not be given a random amount.
  EXPECT_EQ(panel->CurrentParams()->earnedCoin, 0) << "0 is an amount like any other";
}

TEST_F(GameOverPanelTest, WrongParametersLeaveThePanelClosed) {
  Build({});
  ZelLog::IsDebugModeOn = true;
  Console::Capture capture;
  // The base parameter type carries no result or amount, so the panel has to refuse it, stay
  // closed and never complete.
  panel->OpenPanel(std::make_shared<PanelParams>("GameOverPanel"));
  // The debug switch is static, so it goes back to false before any check can end the test early.
  ZelLog::IsDebugModeOn = false;
  EXPECT_FALSE(panel->GetGameObject().ActiveSelf());
  bool logged = false;
  for (const auto& line : capture.Lines())
    logged = logged || line.text.find(
                           "[GameOverPanel] [Open]: Panel params required for opening "
                           "the GameOverPanel.") != std::string::npos;
  EXPECT_TRUE(logged);
  Run(5);
  EXPECT_EQ(completed, 0);
}

// The panel object is reused, so closing must restore what the first run changed: the top area
// back at 225, the elements at zero scale and the claim button visible. A handler attached again
// on each opening would make one tap count twice. The two claims add up to 100 + 40 = 140.
TEST_F(GameOverPanelTest, SecondOpeningStartsFromTheHiddenStateWithTheSameHandlers) {
  Build({});
  Open(true, 100);
  Run(3);
  Tap(NoAdClaim);
  Run(4);
  ASSERT_EQ(completed, 1);
  panel->ClosePanel();
  EXPECT_FALSE(panel->GetGameObject().ActiveSelf());
  EXPECT_FLOAT_EQ(Part<RectTransform>("Top").AnchoredPosition().y, 225);
  for (const auto& element : panel->ShrinkedElements())
    EXPECT_EQ(element->GetTransform().LocalScale(), Vector3::Zero()) << element->Name();

  Open(true, 40);
  EXPECT_EQ(Part<Button>(NoAdClaim).OnClick().ListenerCount(), 1u) << "handlers are attached once";
  EXPECT_TRUE(Part(NoAdClaim).ActiveSelf()) << "shown again after the last exit hid it";
  for (const auto& element : panel->ShrinkedElements())
    EXPECT_EQ(element->GetTransform().LocalScale(), Vector3::Zero()) << element->Name();
  Run(3);
  Tap(NoAdClaim);
  Run(4);
  EXPECT_EQ(completed, 2);
  EXPECT_FLOAT_EQ(PlayerData::Money(), 140);
}

// Three zones x2, x3, x5 replace the template's five.
void ThreeZones(Json& panelFields) {
  // The array is replaced rather than extended, so none of the template's zones remain. The new
  // ones use Zone2, Zone3 and Zone4 with values 2, 3 and 5, which is why Zone4 reads "x5".
  panelFields["multiplierFields"] = Json::array();
  const int values[] = {2, 3, 5};
  for (int i = 0; i < 3; ++i)
    panelFields["multiplierFields"].push_back(
        {{"field", "AdGroup/MultiplierArea/Zone" + std::to_string(i + 2)},
         {"fieldText", "AdGroup/MultiplierArea/Zone" + std::to_string(i + 2) + "/Label"},
         {"multiplierValue", values[i]}});
}

TEST_F(GameOverPanelTest, AdLayoutSweepsTheGaugeOverTheZones) {
  Build({.adsAvailable = true, .isLeaderboardActive = true}, ThreeZones);
  Open(true, 150);
  EXPECT_TRUE(Part("AdGroup").ActiveSelf());
  EXPECT_EQ(Part<RectTransform>("Top/Middle/League").AnchoredPosition(), (Vector2{0, 165}));
  EXPECT_EQ(Part<Text>("AdGroup/MultiplierArea/Zone4/Label").GetText(), "x5");
  Run(3);
  std::set<int> shown;
  // The frames must cover a sweep over all three zones. Comparing whole sets requires each product
  // of 150 (×2 = 300, ×3 = 450, ×5 = 750) to appear and no other amount.
  for (int frame = 0; frame < 90; ++frame) {
    engine.Step(Frame);
    shown.insert(panel->ResultEarnedAmount());
    EXPECT_EQ(Part<Text>("AdGroup/ClaimButton/MultipliedAmount").GetText(),
              KiloFormatter::KiloFormat(panel->ResultEarnedAmount()));
  }
  EXPECT_EQ(shown, (std::set<int>{300, 450, 750}));
}

TEST_F(GameOverPanelTest, AdLayoutRejectPaysTheBaseAmountAndClaimWaitsForAnAdvert) {
  Build({.adsAvailable = true, .isLeaderboardActive = false}, ThreeZones);
  Open(true, 150);
  Run(3);
  EXPECT_EQ(Part(Reject).GetTransform().LocalScale(), Vector3::One()) << "grown after 2 s";
  // With no advert service to answer, this claim must pay nothing and must also leave the panel
  // usable, since the reject button is tapped next.
  Tap(AdClaim);
  Run(5);
  EXPECT_FLOAT_EQ(PlayerData::Money(), 0) << "no advertising service answers the claim";
  EXPECT_EQ(completed, 0);
  Tap(Reject);
  // Rejecting drops the multiplier: the result becomes the plain 150, whichever zone the needle
  // was over.
  const int frozen = panel->ResultEarnedAmount();
  EXPECT_EQ(frozen, 150);
  EXPECT_FALSE(Part(Reject).ActiveSelf());
  EXPECT_FALSE(Part("AdGroup/MultiplierArea").ActiveSelf());
  Run(5);
  EXPECT_FLOAT_EQ(PlayerData::Money(), 150);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(Part<Text>("AdGroup/EarnedAmount/Amount").GetText(), "0") << "counted down";
}

TEST_F(GameOverPanelTest, EmojiLayoutShowsTheResultFace) {
  Build({.adsAvailable = false, .isLeaderboardActive = false});
  Open(true, 150);
  EXPECT_TRUE(Part("Top/Middle/Emoji").ActiveSelf());
  EXPECT_EQ(Part<RectTransform>("Top/Middle/Emoji").AnchoredPosition(), (Vector2{0, 50}));
  EXPECT_EQ(Part<Image>("Top/Middle/Emoji/Face").Sprite(), "Sprites/EmojiHappy");
  EXPECT_TRUE(Part("Top/Middle/Emoji/Rays").ActiveSelf());
  const Quaternion before = Part("Top/Middle/Emoji/Rays").GetTransform().LocalRotation();
  // The rays turn once in 5 s, so 1.25 s gives 360 × 1.25 / 5 = 90 degrees.
  Run(1.25f);
  EXPECT_NEAR(Part("Top/Middle/Emoji/Rays").GetTransform().LocalEulerAngles().z, 90, 2)
      << "a quarter turn in a quarter of 5 s";
  EXPECT_FALSE(before == Part("Top/Middle/Emoji/Rays").GetTransform().LocalRotation());
  // -1 means that no league has been entered; the layout with the table would have moved a new
  // player to league 0.
  EXPECT_EQ(PlayerData::LeaderboardLeagueIndex(), -1) << "the table is not updated";
  Run(2);
  Tap(NoAdClaim);
  Run(4);
  EXPECT_EQ(completed, 1);
  panel->ClosePanel();

  Open(false, 150);
  EXPECT_EQ(Part<Image>("Top/Middle/Emoji/Face").Sprite(), "Sprites/EmojiSad");
  EXPECT_FALSE(Part("Top/Middle/Emoji/Rays").ActiveSelf());
}

// The zone is the first one whose marker lies beyond the needle, and past the last marker the last
// zone stays chosen. With markers at -100, 0 and 100, a needle at -99 has 0 as its next marker and
// gives zone 1, while 900 has none and gives zone 2. A needle exactly on a marker already belongs
// to the next zone, so -100 gives 1 and not 0.
TEST(MultiplierFieldTest, TheNeedlePicksTheZoneUpToTheNextMarker) {
  Engine engine;
  GameObject& track = engine.CreateGameObject("Track");
  std::vector<MultiplierField> fields;
  const float markers[] = {-100, 0, 100};
  for (int i = 0; i < 3; ++i) {
    GameObject& marker = engine.CreateGameObject("Zone", &track.GetTransform());
    RectTransform& rect = RectTransform::Of(marker);
    rect.SetAnchoredPosition({markers[i], 0});
    // The label pointer may stay null here because the lookup is tested on marker positions alone.
    fields.push_back({&rect, nullptr, i + 2});
  }
  struct Case {
    float x;
    int zone;
  };
  for (const Case c :
       {Case{-500, 0}, Case{-100, 1}, Case{-99, 1}, Case{50, 2}, Case{100, 2}, Case{900, 2}})
    EXPECT_EQ(MultiplierFieldIndexAt(fields, c.x), c.zone) << c.x;
  // With no zones there is no valid index, so a caller has to handle -1 before using the result.
  EXPECT_EQ(MultiplierFieldIndexAt({}, 0), -1);
}

}  // namespace
}  // namespace makiru::test
