// The game's sound: which events play which effect, at which master volume, and that an
// attached output hears only what is audible.

#include <string>
#include <vector>

#include "game/ConfettiBehaviour.h"
#include "game/SushiSlotBehaviour.h"
#include "game_ui/MovingCoinAnimator.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/SoundEffects.h"
#include "service_ui/InterfaceFixture.h"
#include "service_ui/ZelButton.h"

namespace makiru::service_ui_test {
namespace {

// An output that writes down what it was asked to play.
class RecordingOutput final : public AudioOutput {
 public:
  void Play(const std::string& name, float volume) override {
    // to_string writes six decimals, so three characters keep one of them: 1.000000 becomes "1.0".
    // The rest is cut off, not rounded.
    heard.push_back(name + " " + std::to_string(volume).substr(0, 3));
  }
  std::vector<std::string> heard;
};

class SoundEffectsTest : public InterfaceFixture {
 protected:
  // Uses the same text form as RecordingOutput, so that the plays logged and the plays heard can
  // be compared entry by entry.
  std::vector<std::string> Log() const {
    std::vector<std::string> log;
    for (const PlayedEffect& play : SoundEffects::RecentPlays())
      log.push_back(play.name + " " + std::to_string(play.volume).substr(0, 3));
    return log;
  }
};

TEST_F(SoundEffectsTest, EachGameEventPlaysItsEffect) {
  BuildInterface();
  // Taken after the interface is built, so that the later check counts only the click made by this
  // test.
  const long long buttonsBefore = SoundEffects::PlayCount(SoundEffects::Button);
  struct Case {
    const char* effect;
    std::function<void()> event;
  };
  const Case cases[] = {
      {SoundEffects::Cut, [] { SushiSlotBehaviour::PieceCut.Raise(); }},
      {SoundEffects::Coin, [] { MovingCoinAnimator::CoinArrived.Raise(); }},
      {SoundEffects::Confetti, [] { ConfettiBehaviour::Launch(); }},
  };
  for (const Case& c : cases) {
    const long long before = SoundEffects::PlayCount(c.effect);
    // No frame runs between the event and the checks, so the effect has to be played within the
    // event itself.
    c.event();
    EXPECT_EQ(SoundEffects::PlayCount(c.effect), before + 1) << c.effect;
    EXPECT_EQ(SoundEffects::RecentPlays().back().name, c.effect);
  }
  Tap("PanelCanvas/InGamePanel/SettingsButton");
  EXPECT_EQ(SoundEffects::PlayCount(SoundEffects::Button), buttonsBefore + 1)
      << "a kit button's click";
  // An absolute count, unlike the differences above: it also covers building the interface and the
  // other events of the test.
  EXPECT_EQ(SoundEffects::PlayCount(SoundEffects::Cut), 1) << "nothing else played a cut";
}

TEST_F(SoundEffectsTest, MasterVolumeFollowsTheSwitchAndSilencesTheOutput) {
  // Creating the output is enough to attach it; no further call is needed. It exists before the
  // first sound, so it can hear every audible one.
  RecordingOutput output;
  BuildInterface();
  SushiSlotBehaviour::PieceCut.Raise();
  Tap("PanelCanvas/InGamePanel/SettingsButton");
  Seconds(0.5);
  ASSERT_EQ(ActivePopup(), "SettingsPopup");
  Tap("PopupCanvas/SettingsPopup/Panel/SoundRow/Switch");
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.0f);
  SushiSlotBehaviour::PieceCut.Raise();
  MovingCoinAnimator::CoinArrived.Raise();
  Tap("PopupCanvas/SettingsPopup/Panel/SoundRow/Switch");
  SushiSlotBehaviour::PieceCut.Raise();

  // The two taps on the switch add no entry of their own; the one "Button" comes from the settings
  // button. The cut and the coin raised while the sound is off are still logged, at 0.0.
  EXPECT_EQ(Log(),
            (std::vector<std::string>{"Cut 1.0", "Button 1.0", "Cut 0.0", "Coin 0.0", "Cut 1.0"}))
      << "every play is logged with the volume it had";
  // Of the five logged plays, the two at volume 0.0 are held back and three reach the output.
  EXPECT_EQ(output.heard, (std::vector<std::string>{"Cut 1.0", "Button 1.0", "Cut 1.0"}))
      << "nothing reaches the output while the sound is off";
}

TEST_F(SoundEffectsTest, WithoutTheSoundComponentsNothingIsPlayed) {
  // BuildInterface is left out on purpose: the components that turn these events into sounds come
  // with the scene, so without it the events have no effect to trigger.
  SushiSlotBehaviour::PieceCut.Raise();
  ZelButton::AnyClicked.Raise();
  EXPECT_TRUE(SoundEffects::RecentPlays().empty());
}

}  // namespace
}  // namespace makiru::service_ui_test
