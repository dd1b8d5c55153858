#pragma once
// One in-game hint: an animated hand with a caption that shows the player what to do, and is
// hidden again when the player does it. The derived hints (TapTutorial, HoldTutorial,
// DragTutorial, SwipeTutorial) animate the hand and decide what counts as done; the
// TutorialController plays them one at a time.
//
//   hint.Animate([] { ... }, "Tap to Start", 1);   // shows it; the callback runs when done
//
// A showing ends on a later frame than the one in which the player acted (or OnFinish or
// ForceComplete was called): the hint's object is deactivated, the hand's tweens killed and
// the completion callback run, exactly once per showing. ForceComplete delivers the callback
// at once instead, and the end of that showing then only hides the hint. Animating again
// before a showing has ended replaces it; the replaced showing ends silently.
//
// Template fields: "handImage" and "text", the paths (below the hint's object; "" for the
// object itself) of the hand's RectTransform and of the caption's Text. They are looked up
// when the hint is first shown, so the hint's object may start inactive.
//
// While showing, a hint listens to the input controller's events; it stops listening when it
// is done and whenever it is disabled. Main thread only.

#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace makiru {

class TutorialBase : public Component {
 public:
  virtual void Animate(std::function<void()> onComplete, const std::string& text,
                       float speedMultiplier);
  // The player did what the hint asks (or the hint is stopped): it ends on a later frame.
  virtual void OnFinish();
  // Delivers the completion at once and ends the hint on a later frame.
  virtual void ForceComplete();

  void Configure(const Json& fields) override;

  RectTransform* HandImage();
  void SetHandImage(RectTransform* hand) { _handImage = hand; }
  makiru::Text* Text();
  void SetText(makiru::Text* text) { _text = text; }
  float SpeedMultiplier() const { return _speedMultiplier; }
  bool IsClicked() const { return _isClicked; }

 protected:
  void OnDisable() override;
  // Stops listening to the input events the hint subscribed to in Animate.
  virtual void StopListening() {}
  // Finds a transform by its path below this object ("" for the object itself), reporting a
  // path that leads nowhere.
  Transform* FindPath(const std::string& path, const char* what) const;

 private:
  void Resolve();

  std::string _handImagePath;
  std::string _textPath;
  bool _resolved = false;
  Ref<RectTransform> _handImage;
  Ref<makiru::Text> _text;
  float _speedMultiplier = 1;
  std::function<void()> _onComplete;
  bool _isClicked = false;
  bool _delivered = false;
  long long _showing = 0;
};

}  // namespace makiru
