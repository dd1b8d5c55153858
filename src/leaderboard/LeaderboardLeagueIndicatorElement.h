#pragma once
// The badge of one league in the table's ladder of leagues: a cup that is lit for the leagues
// the player has passed and for the current one, which also gets a background and a frame.
//
//   indicator.SetState(LeagueIndicatorState::Current);
//
// Template data names the four images by their path below the indicator's object:
//   { "type": "LeaderboardLeagueIndicatorElement", "background": "Background",
//     "outerFrame": "Frame", "disabledCupImage": "CupOff", "enabledCupImage": "CupOn" }
// Showing and hiding an image enables and disables its component. An image that is not
// linked is reported once and left out.

#include <string>

#include "leaderboard/LeagueIndicatorState.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/Image.h"

namespace makiru {

class LeaderboardLeagueIndicatorElement final : public Component {
 public:
  void SetState(LeagueIndicatorState state);
  // The state last set; Locked until then.
  LeagueIndicatorState State() const { return _state; }

  void Configure(const Json& fields) override;

 protected:
  void Awake() override { ResolveLinks(); }

 private:
  // The indicator may be set while its panel is still inactive, before Awake.
  void ResolveLinks();

  std::string _backgroundPath, _outerFramePath, _disabledCupPath, _enabledCupPath;
  Ref<Image> _background, _outerFrame, _disabledCupImage, _enabledCupImage;
  LeagueIndicatorState _state = LeagueIndicatorState::Locked;
  bool _linked = false;
};

}  // namespace makiru
