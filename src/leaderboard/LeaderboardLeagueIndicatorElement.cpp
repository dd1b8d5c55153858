/*
 * Turns a league's state into a choice of which of four images are enabled. SetState resolves the
 * links itself, so it works before Awake, and it remembers the state even when some images are
 * missing.
 */
#include "leaderboard/LeaderboardLeagueIndicatorElement.h"

#include "leaderboard/SceneLinks.h"

namespace makiru {

namespace {

void Show(const Ref<Image>& image, bool shown) {
  if (image) image->SetEnabled(shown);
}

}  // namespace

void LeaderboardLeagueIndicatorElement::Configure(const Json& fields) {
  _backgroundPath = ReadPath(fields, "background", _backgroundPath);
  _outerFramePath = ReadPath(fields, "outerFrame", _outerFramePath);
  _disabledCupPath = ReadPath(fields, "disabledCupImage", _disabledCupPath);
  _enabledCupPath = ReadPath(fields, "enabledCupImage", _enabledCupPath);
}

void LeaderboardLeagueIndicatorElement::ResolveLinks() {
  if (_linked) return;
  // Set first, so a missing image is looked up and reported a single time.
  _linked = true;
  _background = FindLinked<Image>(*this, _backgroundPath, "_background");
  _outerFrame = FindLinked<Image>(*this, _outerFramePath, "_outerFrame");
  _disabledCupImage = FindLinked<Image>(*this, _disabledCupPath, "_disabledCupImage");
  _enabledCupImage = FindLinked<Image>(*this, _enabledCupPath, "_enabledCupImage");
}

void LeaderboardLeagueIndicatorElement::SetState(LeagueIndicatorState state) {
  ResolveLinks();
  _state = state;
  // Everything is hidden first, so each case lists just what it shows. Going from Current to
  // Passed, for example, needs no code to remove the background and frame.
  for (const Ref<Image>* image :
       {&_background, &_outerFrame, &_disabledCupImage, &_enabledCupImage})
    Show(*image, false);
  switch (state) {
    case LeagueIndicatorState::Passed:
      Show(_enabledCupImage, true);
      break;
    case LeagueIndicatorState::Current:
      Show(_background, true);
      Show(_enabledCupImage, true);
      Show(_outerFrame, true);
      break;
    case LeagueIndicatorState::Locked:
      Show(_disabledCupImage, true);
      break;
  }
}

}  // namespace makiru
