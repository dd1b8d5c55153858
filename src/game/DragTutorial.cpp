/*
 * Starts the path animation, then listens for one drag; the handler disconnects itself before
 * OnFinish, and without an InputController no drag is awaited.
 */
#include "game/DragTutorial.h"

#include "game/InputController.h"

namespace makiru {

void DragTutorial::Animate(std::function<void()> onComplete, const std::string& text, float) {
  AnimateAlongPath(std::move(onComplete), text);
  StopListening();
  if (InputController::Instance())
    _subscriptions += InputController::DragBegin.Add(
        EventHandler<Vector3>::Bind<&DragTutorial::OnDragBegin>(this));
}

void DragTutorial::StopListening() {
  _subscriptions.Clear();
}

void DragTutorial::OnDragBegin(Vector3) {
  StopListening();
  OnFinish();
}

}  // namespace makiru
