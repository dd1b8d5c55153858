#pragma once
// Turns the pointer events of a full-screen, invisible touch surface into the game's input
// events, so that everything reacting to the finger (cutting, the mode switch, eating, the
// hints) listens to these class-wide events instead of reading the screen itself.
//
//   _down =
//   InputController::PointerDown.Add(EventHandler<Vector2>::Bind<&Cutter::OnPointerDown>(this));
//   InputController::Instance()->Toggle(false);   // swallow the finger, e.g. during a transition
//
// The controller is the pointer handler of its touch surface: an Image with RaycastTarget
// (template field "raycastCatcher": the path of its object below the controller's, "" for the
// controller's own object) on a Canvas. It is shown only while the controller is on. Other
// template fields: "inputType" ("LocalJoystick", "ScreenSpace", "ScaledScreenSpace") and
// "multiTouchEnabled".
//
// A drag only counts once the finger is more than dpi x InitialInputTreshold() pixels from the
// press point (2 pixels at 400 dpi); from then on each step raises DragInProgress with the
// screen direction of the mode and that direction on the ground, turned by the main camera's
// yaw. DragBegin is announced on the frame after the threshold was passed. While off, no
// event is raised except ScaledDragging; switching on again while the finger is down replays
// the last drag step and announces DragBegin again before the next one.
//
// Scene singleton; the events are class-wide and raised synchronously from the engine's
// pointer handling within the frame. Main thread only.

#include <optional>
#include <string>

#include "game/InputType.h"
#include "kit/SingletonBehaviour.h"
#include "platform/ClassWideReset.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/PointerHandlers.h"

namespace makiru {

class Camera;
class Image;

class InputController : public SingletonBehaviour<InputController>,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IEndDragHandler {
 public:
  static constexpr const char* WaitJoystickCoroutineKey = "WaitForJoystick";

  // A finger is down on the touch surface.
  static bool IsPressed;

  // Finger down (true) and up (false), also on Reset; raised while off too.
  static Event<bool> Pressed;
  // The press position, on finger down.
  static Event<Vector2> PointerDown;
  static Event<> PointerUp;
  // (press x, press y, 0), once per drag, when it has passed the threshold.
  static Event<Vector3> DragBegin;
  // Position and movement since the previous step.
  static Event<Vector2, Vector2> Dragging;
  // (x / screen width, y / screen height, 0), in ScaledScreenSpace mode only.
  static Event<Vector3> ScaledDragging;
  // The direction on the ground (x, 0, z) and on the screen (x, y, 0).
  static Event<Vector3, Vector3> DragInProgress;
  static Event<const PointerEventData&> DragEnd;

  static constexpr float InitialInputTreshold() { return 0.005f; }

  void Configure(const Json& fields) override;

  makiru::InputType InputType() const { return _inputType; }
  void SetInputType(makiru::InputType type) { _inputType = type; }
  bool MultiTouchEnabled() const { return _multiTouchEnabled; }
  Image* RaycastCatcher() const { return _raycastCatcher.Get(); }
  void SetRaycastCatcher(Image* image);

  // The scene's main camera, looked up again while there is none.
  Camera* MainCamera();
  // No drag is in progress.
  bool Idle() const { return _idle; }
  bool Active() const { return _active; }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;

  void Toggle(bool on);
  // Treats the finger as lifted and switches the controller off.
  void Reset();

 protected:
  void OnAwake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  static Routine WaitForJoystick(Ref<InputController> self);
  static void OnJoystickWaitEnded(bool isStopped);
  void OnJoystickWaitFinished();
  void StopJoystickWait();
  Vector2 DragDirection(const PointerEventData& eventData) const;
  float CameraYaw();
  // The engine hands each handler a copy of the pointer's data, where the remembered events
  // are meant to be the pointer's one record; keeping them current makes a replay continue
  // from the latest step.
  void Follow(const PointerEventData& eventData);

  makiru::InputType _inputType = makiru::InputType::LocalJoystick;
  std::string _raycastCatcherPath;
  Ref<Image> _raycastCatcher;
  bool _multiTouchEnabled = false;
  Ref<Camera> _mainCamera;
  bool _cameraMissingReported = false;
  bool _active = true;
  Vector2 _dragStart;
  Vector2 _halfScreen;
  bool _joystickEnabled = false;
  bool _idle = false;
  PointerEventData _pointer;
  std::optional<PointerEventData> _cachedEvent;
  std::optional<PointerEventData> _lastBeginEvent;
  // The controller whose joystick wait started last. Starting a wait stops the one before, so
  // only this one's wait can end without being stopped; the wait's callback finds its
  // controller here, which keeps the callback small enough to be stored without allocating.
  static Ref<InputController> _joystickWaiter;
  static const ClassWideReset _reset;
};

}  // namespace makiru
