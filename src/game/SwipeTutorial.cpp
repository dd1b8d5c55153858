/*
 * Plays the path animation until a drag passes a signed distance in screen y, then unsubscribes
 * and finishes the hint.
 */
#include "game/SwipeTutorial.h"

#include "game/InputController.h"

namespace makiru {

void SwipeTutorial::Configure(const Json& fields) {
  PathTutorial::Configure(fields);
  if (fields.contains("up") && fields["up"].is_boolean()) _up = fields["up"].get<bool>();
}

void SwipeTutorial::Animate(std::function<void()> onComplete, const std::string& text, float) {
  AnimateAlongPath(std::move(onComplete), text);
  // Drops the subscription of an earlier showing, so a replayed hint does not handle each drag
  // twice.
  StopListening();
  if (InputController::Instance())
    _subscriptions += InputController::DragInProgress.Add(
        EventHandler<Vector3, Vector3>::Bind<&SwipeTutorial::OnDragInProgress>(this));
}

void SwipeTutorial::StopListening() {
  _subscriptions.Clear();
}

void SwipeTutorial::OnDragInProgress(Vector3, Vector3 screenDirection) {
  // Both comparisons are strict: upward, y = 300 fails and 301 passes; downward, -300 fails and
  // -301 passes.
  const bool passed =
      _up ? screenDirection.y > SwipeDistance() : screenDirection.y < SwipeDistance();
  if (!passed) return;
  StopListening();
  OnFinish();
}

}  // namespace makiru
