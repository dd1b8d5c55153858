/*
 * Builds the scene in its constructor and lets a test act as the finger. Down, Move and Up each
 * queue one pointer event and then step the engine by a thirtieth of a second, so the controller's
 * reaction is in the log when the call returns. The listeners sit on static events and capture
 * this object's address, which is why the scene cannot be copied. The engine is held by reference
 * and must outlive the scene.
 */
#pragma once
// A scene with the input controller on a full-screen touch surface and a main camera, driven
// through the engine's pointer input. Every input event is written to `log` as a line.

#include <sstream>
#include <string>
#include <vector>

#include "game/InputController.h"
#include "platform/Engine.h"
#include "platform/camera/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace makiru::test {

// Whole numbers print without decimals, as in (500,600,0), and the expected lines in the tests
// rely on that form.
inline std::string Text(Vector3 v) {
  std::ostringstream out;
  out << "(" << v.x << "," << v.y << "," << v.z << ")";
  return out.str();
}

class InputTestScene {
 public:
  explicit InputTestScene(Engine& engine) : _engine(engine) {
    // The flag is static, so a press left over from an earlier scene in the same process would
    // otherwise carry over.
    InputController::IsPressed = false;
    // Every movement is a drag step, so the controller's own threshold is what counts.
    engine.Events().SetDragThreshold(0);
    GameObject& camera = engine.CreateGameObject("Main Camera");
    camera.AddComponent<Camera>().SetMain(true);
    mainCamera = &camera.GetTransform();

    GameObject& surface = engine.CreateGameObject("Input");
    surface.AddComponent<Canvas>();
    GameObject& catcherObject = engine.CreateGameObject("Catcher", &surface.GetTransform());
    auto& rect = RectTransform::Of(catcherObject);
    // Anchors in opposite corners with no extra size make the catcher fill its parent whatever the
    // screen size.
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({0, 0});
    catcher = &catcherObject.AddComponent<Image>();
    // The image is there to catch touches, not to be seen.
    catcher->SetColor(Color::Clear());
    input = &surface.AddComponent<InputController>();
    input->SetRaycastCatcher(catcher);

    Listen(InputController::Pressed,
           [this](bool on) { log.push_back(on ? "Pressed(1)" : "Pressed(0)"); });
    Listen(InputController::PointerDown, [this](Vector2 p) {
      log.push_back("Down" + Text({p.x, p.y, 0}));
    });
    Listen(InputController::PointerUp, [this] { log.push_back("Up"); });
    Listen(InputController::DragBegin, [this](Vector3 p) { log.push_back("Begin" + Text(p)); });
    Listen(InputController::Dragging, [this](Vector2 p, Vector2) {
      log.push_back("Dragging" + Text({p.x, p.y, 0}));
    });
    Listen(InputController::ScaledDragging,
           [this](Vector3 p) { log.push_back("Scaled" + Text(p)); });
    // The screen offset is logged as text, but the world offset is kept as numbers, because
    // turning it by the camera yaw gives values that need a tolerance.
    Listen(InputController::DragInProgress, [this](Vector3 world, Vector3 screen) {
      lastWorld = world;
      log.push_back("Progress" + Text(screen));
    });
    Listen(InputController::DragEnd, [this](const PointerEventData&) { log.push_back("End"); });
    // Gives the new objects one frame before the first pointer event arrives.
    engine.Step(1.0 / 30);
  }
  InputTestScene(const InputTestScene&) = delete;
  InputTestScene& operator=(const InputTestScene&) = delete;

  void Down(Vector2 p) {
    Frame([&] { _engine.Events().PointerDown(p); });
  }
  void Move(Vector2 p) {
    Frame([&] { _engine.Events().PointerMove(p); });
  }
  void Up(Vector2 p) {
    Frame([&] { _engine.Events().PointerUp(p); });
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) _engine.Step(1.0 / 30);
  }

  InputController* input = nullptr;
  Image* catcher = nullptr;
  Transform* mainCamera = nullptr;
  std::vector<std::string> log;
  Vector3 lastWorld;

 private:
  template <typename F>
  void Frame(F queue) {
    // The event has to be queued before the step, or it would wait for the next frame and the log
    // would lag one call behind.
    queue();
    _engine.Step(1.0 / 30);
  }

  template <typename... Args, typename F>
  void Listen(Event<Args...>& event, F f) {
    _subscriptions += event.Add(std::move(f));
  }

  Engine& _engine;
  ScopedConnections _subscriptions;
};

}  // namespace makiru::test
