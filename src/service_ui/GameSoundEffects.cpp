/*
 * Turns five game and interface events into four sound effects. The handlers are static and use no
 * object state, so only _subscriptions ties them to the component: OnEnable fills it and OnDisable
 * clears it, which keeps repeated enabling from stacking handlers.
 */
#include "service_ui/GameSoundEffects.h"

#include "game/ConfettiBehaviour.h"
#include "game/SushiSlotBehaviour.h"
#include "game_ui/MovingCoinAnimator.h"
#include "platform/audio/SoundEffects.h"
#include "service_ui/PressFeedback.h"
#include "service_ui/ZelButton.h"

namespace makiru {

void GameSoundEffects::OnEnable() {
  _subscriptions += SushiSlotBehaviour::PieceCut.Add(&GameSoundEffects::OnPieceCut);
  _subscriptions += MovingCoinAnimator::CoinArrived.Add(&GameSoundEffects::OnCoinArrived);
  _subscriptions += ConfettiBehaviour::LaunchBegin.Add(&GameSoundEffects::OnConfettiLaunched);
  // ZelButton and PressFeedback announce clicks through separate events, so both feed the same
  // handler.
  _subscriptions += ZelButton::AnyClicked.Add(&GameSoundEffects::OnButtonClicked);
  _subscriptions += PressFeedback::Clicked.Add(&GameSoundEffects::OnButtonClicked);
}

void GameSoundEffects::OnPieceCut() {
  SoundEffects::Play(SoundEffects::Cut);
}

void GameSoundEffects::OnCoinArrived() {
  SoundEffects::Play(SoundEffects::Coin);
}

void GameSoundEffects::OnConfettiLaunched() {
  SoundEffects::Play(SoundEffects::Confetti);
}

void GameSoundEffects::OnButtonClicked() {
  SoundEffects::Play(SoundEffects::Button);
}

}  // namespace makiru
