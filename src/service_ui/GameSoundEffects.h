#pragma once
// Plays the game's sound effects on the events they belong to: a cut piece ("Cut"), a coin
// reaching the coin bar ("Coin"), the confetti of a completed level ("Confetti") and a click
// of any of the kit's buttons ("Button": a ZelButton, or a plain Button with PressFeedback).
//
//   { "type": "GameSoundEffects" }      // in the interface scene
//
// Listens while enabled. What is heard goes through SoundEffects at the master volume.

#include "platform/Component.h"
#include "platform/Event.h"

namespace makiru {

class GameSoundEffects : public Component {
 protected:
  void OnEnable() override;
  void OnDisable() override { _subscriptions.Clear(); }

 private:
  static void OnPieceCut();
  static void OnCoinArrived();
  static void OnConfettiLaunched();
  static void OnButtonClicked();

  ScopedConnections _subscriptions;
};

}  // namespace makiru
