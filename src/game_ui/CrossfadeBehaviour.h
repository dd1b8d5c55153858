#pragma once
// A full-screen colour cover above all interface that fades in before a level is (re)built and
// fades away once it is ready.
//
//   CrossfadeBehaviour::Instance()->BeginTransition([] { ...build the next level...;
//     CrossfadeBehaviour::Instance()->EndTransition(nullptr); });
//
// The cover is the Image on the same object; its authored colour is the covering colour,
// captured on first use, and the clear colour is transparent black. Fades are linear and run
// in real time, whatever the game's time scale. A new fade first completes a running one (its
// callback runs then), so an unfinished fade to cover still delivers its callback. The object
// is active from BeginTransition until the fade-out has finished.
//
// Template data: {"type": "CrossfadeBehaviour", "crossfadeIn": 0.3, "crossfadeOut": 0.4}.
//
// The first cover created becomes Instance() (never cleared; it tests empty once destroyed);
// a second one destroys its own object. A cover without an Image reports it on the console's
// error channel and calls back at once, so the game does not stall behind it.

#include <functional>

#include "platform/ClassWideReset.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/ui/Image.h"

namespace makiru {

class CrossfadeBehaviour : public Component {
 public:
  static CrossfadeBehaviour* Instance() { return _instance.Get(); }

  float CrossfadeIn() const { return _crossfadeIn; }
  void SetCrossfadeIn(float seconds) { _crossfadeIn = seconds; }
  float CrossfadeOut() const { return _crossfadeOut; }
  void SetCrossfadeOut(float seconds) { _crossfadeOut = seconds; }

  // The cover; on first access also captures the covering and the clear colour.
  makiru::Image* Image();

  // Fades to cover; transitionActiveCallback (may be empty) once the cover is complete.
  void BeginTransition(std::function<void()> transitionActiveCallback);
  // Fades from cover to clear; transitionCompleteCallback (may be empty) once clear.
  void EndTransition(std::function<void()> transitionCompleteCallback);

  void Configure(const Json& fields) override;

 protected:
  void Awake() override;

 private:
  // Completes and kills a running fade, so its callback is delivered before the next one.
  void FinishRunningFade(makiru::Image& image);

  static inline Ref<CrossfadeBehaviour> _instance;

  float _crossfadeIn = 0.3f;
  float _crossfadeOut = 0.3f;
  Ref<makiru::Image> _image;
  Color _openColor;
  Color _closeColor;
  bool _triggered = false;
  static const ClassWideReset _reset;
};

}  // namespace makiru
