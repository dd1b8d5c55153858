/*
 * Translates pointer callbacks into class-wide input events, with a small state machine for drags.
 * OnBeginDrag starts a keyed coroutine that waits for _joystickEnabled, which OnDrag sets once the
 * finger has moved far enough; the end of that wait announces the drag, or remembers it in
 * _cachedEvent while the controller is off. Lifting the finger or calling Toggle cancels the wait.
 * _active gates most events, while IsPressed follows the finger regardless, so that Toggle can
 * resume a drag already under way.
 */
#include "game/InputController.h"

#include "kit/CoroutineController.h"
#include "numbers/StringExtensions.h"
#include "platform/Console.h"
#include "platform/Json.h"
#include "platform/camera/Camera.h"
#include "platform/ui/Image.h"

namespace makiru {

bool InputController::IsPressed = false;
Event<bool> InputController::Pressed;
Event<Vector2> InputController::PointerDown;
Event<> InputController::PointerUp;
Event<Vector3> InputController::DragBegin;
Event<Vector2, Vector2> InputController::Dragging;
Event<Vector3> InputController::ScaledDragging;
Event<Vector3, Vector3> InputController::DragInProgress;
Event<const PointerEventData&> InputController::DragEnd;
Ref<InputController> InputController::_joystickWaiter;
const ClassWideReset InputController::_reset([] {
  IsPressed = false;
  _joystickWaiter = nullptr;
  Pressed.Clear();
  PointerDown.Clear();
  PointerUp.Clear();
  DragBegin.Clear();
  Dragging.Clear();
  ScaledDragging.Clear();
  DragInProgress.Clear();
  DragEnd.Clear();
});

void InputController::Configure(const Json& fields) {
  if (fields.contains("inputType") && fields["inputType"].is_string()) {
    try {
      // ToEnum throws for a name it does not know; the error is logged and the previous input type
      // stays.
      _inputType =
          StringExtensions::ToEnum<makiru::InputType>(fields["inputType"].get<std::string>());
    } catch (const ArgumentException& error) {
      Console::Error("InputController: \"inputType\": " + std::string(error.what()));
    }
  }
  if (fields.contains("raycastCatcher") && fields["raycastCatcher"].is_string())
    _raycastCatcherPath = fields["raycastCatcher"].get<std::string>();
  if (fields.contains("multiTouchEnabled") && fields["multiTouchEnabled"].is_boolean())
    _multiTouchEnabled = fields["multiTouchEnabled"].get<bool>();
}

void InputController::OnAwake() {
  // Code that builds the scene itself hands the surface over with SetRaycastCatcher.
  if (_raycastCatcher) return;
  // An empty path means the image sits on the controller's own object.
  if (_raycastCatcherPath.empty()) {
    SetRaycastCatcher(GetGameObject().GetComponent<Image>());
    return;
  }
  Transform* holder = GetTransform().Find(_raycastCatcherPath);
  Image* image = holder ? holder->GetGameObject().GetComponent<Image>() : nullptr;
  if (!image)
    Console::Error("InputController: no touch surface image at \"" + _raycastCatcherPath + "\"");
  SetRaycastCatcher(image);
}

void InputController::SetRaycastCatcher(Image* image) {
  _raycastCatcher = image;
  // Toggle may have run before the surface was known, so a new image takes over the current on or
  // off state.
  if (image) image->SetEnabled(_active);
}

void InputController::Start() {
  _joystickEnabled = false;
  _idle = false;
  _halfScreen = {static_cast<float>(GetEngine().ScreenWidth()) * 0.5f,
                 static_cast<float>(GetEngine().ScreenHeight()) * 0.5f};
}

void InputController::OnDestroy() {
  StopJoystickWait();
}

Camera* InputController::MainCamera() {
  // The handle tests empty once its camera is destroyed, which makes the next call look for a new
  // one.
  if (!_mainCamera) _mainCamera = GetEngine().MainCamera();
  return _mainCamera.Get();
}

float InputController::CameraYaw() {
  if (Camera* camera = MainCamera()) {
    _cameraMissingReported = false;
    return camera->GetTransform().EulerAngles().y;
  }
  // Reported once per absence, since this runs on drag steps; finding a camera again rearms the
  // message. A yaw of 0 leaves the direction unturned.
  if (!_cameraMissingReported) {
    Console::Error("InputController: there is no main camera; drags are not turned by its yaw");
    _cameraMissingReported = true;
  }
  return 0;
}

void InputController::Follow(const PointerEventData& eventData) {
  _pointer = eventData;
  // Only refreshes an event that a DragBegin has already stored; it never creates one.
  if (_lastBeginEvent) _lastBeginEvent = eventData;
}

void InputController::OnPointerDown(PointerEventData& eventData) {
  Follow(eventData);
  if (_active) PointerDown.Raise(eventData.pressPosition);
  IsPressed = true;
  Pressed.Raise(true);
}

void InputController::OnPointerUp(PointerEventData& eventData) {
  Follow(eventData);
  if (_active) PointerUp.Raise();
  // A tap that never passes the threshold would otherwise leave the coroutine waiting after the
  // finger has gone.
  StopJoystickWait();
  IsPressed = false;
  Pressed.Raise(false);
  _cachedEvent.reset();
}

void InputController::OnBeginDrag(PointerEventData& eventData) {
  Follow(eventData);
  _dragStart = eventData.position;
  _joystickWaiter = this;
  CoroutineController::StartCoroutine(WaitForJoystick(this), WaitJoystickCoroutineKey, true,
                                      &InputController::OnJoystickWaitEnded);
}

void InputController::OnJoystickWaitEnded(bool isStopped) {
  // A stopped wait means the drag was cancelled or replaced, so nothing is announced.
  if (isStopped) return;
  if (InputController* self = _joystickWaiter.Get()) self->OnJoystickWaitFinished();
}

void InputController::OnJoystickWaitFinished() {
  _idle = false;
  if (_active) {
    DragBegin.Raise({_pointer.pressPosition.x, _pointer.pressPosition.y, 0});
    _lastBeginEvent = _pointer;
  } else {
    // The threshold was passed while off; OnDrag announces the drag at its first step after
    // switching on.
    _cachedEvent = _pointer;
  }
}

// Also ends when the controller is destroyed, since the handle then tests empty; _joystickWaiter
// is empty too and the callback does nothing.
Routine InputController::WaitForJoystick(Ref<InputController> self) {
  while (self && !self->_joystickEnabled) co_yield Wait::NextFrame();
}

void InputController::StopJoystickWait() {
  if (CoroutineController::IsCoroutineRunning(WaitJoystickCoroutineKey))
    CoroutineController::StopCoroutine(WaitJoystickCoroutineKey);
}

// On a 1080 x 1920 screen, a finger pressed at (540, 200) and now at (540, 480) gives (0, 280) for
// LocalJoystick, (0, -480) for ScreenSpace and (0.5, 0.25) for ScaledScreenSpace.
Vector2 InputController::DragDirection(const PointerEventData& eventData) const {
  switch (_inputType) {
    case makiru::InputType::LocalJoystick:
      return eventData.position - eventData.pressPosition;
    case makiru::InputType::ScreenSpace:
      return eventData.position - _halfScreen;
    case makiru::InputType::ScaledScreenSpace:
      return {eventData.position.x / static_cast<float>(GetEngine().ScreenWidth()),
              eventData.position.y / static_cast<float>(GetEngine().ScreenHeight())};
  }
  return {};
}

void InputController::OnDrag(PointerEventData& eventData) {
  Follow(eventData);
  const float threshold = GetEngine().ScreenDpi() * InitialInputTreshold();
  // Once set, the flag stays set even if the finger returns to the press point; OnEndDrag and
  // Toggle clear it.
  if (!_joystickEnabled && (eventData.position - eventData.pressPosition).Magnitude() > threshold)
    _joystickEnabled = true;
  const Vector2 dir = DragDirection(eventData);
  if (_inputType == makiru::InputType::ScaledScreenSpace) {
    ScaledDragging.Raise({dir.x, dir.y, 0});
    return;
  }
  // ScreenSpace measures from the screen centre, so its steps are raised without waiting for the
  // threshold.
  if (_inputType != makiru::InputType::ScreenSpace && !_joystickEnabled) return;
  // Screen y becomes ground z: at yaw 0 a drag of (0, 100) gives (0, 0, 100).
  const Vector3 world =
      Quaternion::AngleAxis(CameraYaw(), Vector3::Up()) * Vector3{dir.x, 0, dir.y};
  if (!_active) return;
  // Listeners must hear DragBegin before the first step. Only the presence of the cached event
  // matters, as the position comes from the current one.
  if (_cachedEvent) {
    DragBegin.Raise({eventData.pressPosition.x, eventData.pressPosition.y, 0});
    _cachedEvent.reset();
  }
  Dragging.Raise(eventData.position, eventData.delta);
  DragInProgress.Raise(world, {dir.x, dir.y, 0});
}

void InputController::OnEndDrag(PointerEventData& eventData) {
  Follow(eventData);
  _joystickEnabled = false;
  _idle = true;
  if (_active)
    DragEnd.Raise(eventData);
  else
    _cachedEvent.reset();
}

void InputController::Toggle(bool on) {
  _joystickEnabled = false;
  _active = on;
  if (Image* image = _raycastCatcher.Get()) image->SetEnabled(on);
  if (on && IsPressed) {
    if (_lastBeginEvent) {
      // A copy is needed because OnDrag calls Follow, which writes to _lastBeginEvent.
      PointerEventData replay = *_lastBeginEvent;
      OnDrag(replay);
    }
    // Set after the replay, so that the next real step and not the replay announces DragBegin.
    _cachedEvent = PointerEventData{};
  }
  // The replay may have set _joystickEnabled; a wait left running would then end and raise a
  // second DragBegin.
  StopJoystickWait();
}

// Listeners get Pressed(false) but no PointerUp.
void InputController::Reset() {
  IsPressed = false;
  Pressed.Raise(false);
  Toggle(false);
}

}  // namespace makiru
