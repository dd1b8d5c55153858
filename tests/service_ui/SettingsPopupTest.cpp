// The settings popup in the shipped interface: opened by the in-game panel's settings button,
// its switch showing and changing the saved sound setting and the master volume.

#include "persistence/PlayerData.h"
#include "platform/audio/AudioListener.h"
#include "service_ui/InterfaceFixture.h"
#include "service_ui/SettingsPopup.h"
#include "service_ui/SliderButton.h"

namespace makiru::service_ui_test {
namespace {

constexpr const char* kSettingsButton = "PanelCanvas/InGamePanel/SettingsButton";
// Also the prefix for the switch's parts, such as "/KnobOn" and "/Fill", so moving the switch in
// the scene means changing this one path.
constexpr const char* kSwitch = "PopupCanvas/SettingsPopup/Panel/SoundRow/Switch";

class SettingsPopupTest : public InterfaceFixture {
 protected:
  SliderButton& Switch() { return *Find(kSwitch).GetComponent<SliderButton>(); }
  // The two knobs are separate objects and are queried separately, so a test can notice both being
  // shown at once.
  bool ShowsOn() { return Find(std::string(kSwitch) + "/KnobOn").ActiveSelf(); }
  bool ShowsOff() { return Find(std::string(kSwitch) + "/KnobOff").ActiveSelf(); }
  float Fill() { return Find(std::string(kSwitch) + "/Fill").GetComponent<Image>()->FillAmount(); }
};

TEST_F(SettingsPopupTest, SettingsButtonOpensThePopupAndTheSwitchTurnsTheSoundOff) {
  BuildInterface();
  Tap(kSettingsButton);
  Seconds(0.5);
  ASSERT_EQ(ActivePopup(), "SettingsPopup");
  EXPECT_TRUE(Find("PopupCanvas/Dimming").ActiveSelf()) << "the game is dimmed behind it";
  EXPECT_TRUE(ShowsOn());
  EXPECT_FLOAT_EQ(Fill(), 1.0f);

  // A tap runs just two frames, so the setting, the volume and the visible knob have to change at
  // once. The fill and the knob's position are animated and are checked only after another 0.7 s,
  // or 70 frames.
  Tap(kSwitch);
  EXPECT_FALSE(PlayerData::SoundEnabled());
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.0f);
  EXPECT_TRUE(ShowsOff());
  Seconds(0.7);
  EXPECT_FLOAT_EQ(Fill(), 0.0f);
  // Compared with a marker object in the scene rather than a fixed number, so the layout can
  // change without changing the test.
  EXPECT_NEAR(Find(std::string(kSwitch) + "/KnobOff").GetTransform().Position().x,
              Find(std::string(kSwitch) + "/OffEnd").GetTransform().Position().x, 0.01f);

  Tap("PopupCanvas/SettingsPopup/Panel/CloseButton");
  Seconds(0.5);
  EXPECT_EQ(ActivePopup(), "");
  EXPECT_FALSE(Find("PopupCanvas/Dimming").ActiveSelf());
}

TEST_F(SettingsPopupTest, SavedSoundOffIsAppliedAtStartAndShownByTheSwitch) {
  // The fixture's constructor has already restored the defaults, so this value stands. It has to
  // be set before the interface is built, because the first frame applies it to the volume.
  PlayerData::SetSoundEnabled(false);
  BuildInterface();
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.0f) << "applied on the first frame";
  Tap(kSettingsButton);
  Seconds(0.5);
  ASSERT_EQ(ActivePopup(), "SettingsPopup");
  EXPECT_TRUE(ShowsOff());
  EXPECT_FALSE(ShowsOn());
  EXPECT_FLOAT_EQ(Fill(), 0.0f);
  // Putting the switch into its off position must not run the same path as a tap, which would turn
  // the sound back on.
  EXPECT_FALSE(PlayerData::SoundEnabled()) << "showing the setting does not change it";

  Tap(kSwitch);
  EXPECT_TRUE(PlayerData::SoundEnabled());
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 1.0f);
}

TEST_F(SettingsPopupTest, ToggleVolumeTwiceRestoresTheSettingAndTheVolume) {
  BuildInterface();
  // Found without opening the popup, since its object is part of the scene from the start. Calling
  // ToggleVolume directly leaves the switch and its animation out of this test.
  auto* popup = Find("PopupCanvas/SettingsPopup").GetComponent<SettingsPopup>();
  ASSERT_NE(popup, nullptr);
  popup->ToggleVolume();
  EXPECT_FALSE(PlayerData::SoundEnabled());
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.0f);
  popup->ToggleVolume();
  EXPECT_TRUE(PlayerData::SoundEnabled());
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 1.0f);
}

TEST_F(SettingsPopupTest, SettingsButtonTwiceOpensOnePopup) {
  BuildInterface();
  Tap(kSettingsButton);
  // Comes two frames after the first tap, while the popup has had only 0.02 s to open, so the
  // second request meets one that is still under way.
  Tap(kSettingsButton);
  Seconds(1);
  EXPECT_EQ(ActivePopup(), "SettingsPopup");
  // The active popup alone would not reveal a second request waiting in the queue to open after
  // this one closes.
  EXPECT_TRUE(Nav::Popup()->IsQueueStackEmpty()) << "a second request is discarded";
}

}  // namespace
}  // namespace makiru::service_ui_test
