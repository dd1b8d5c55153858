#pragma once
// Turns raw pointer input into pointer events on the interface, and presents the interface in
// draw order. The Engine owns one (Engine::Events()).
//
//   engine.Events().PointerDown({200, 300});    // whoever drives the engine: window or test
//   engine.Events().PointerUp({200, 300});
//   engine.Step(1.0 / 30);                      // delivered in this frame's input phase
//
// Input is queued and delivered, in the order it came, during the Input phase of the next
// frame (through a phase hook the EventSystem adds for itself). Input that handlers queue
// while it is delivered waits for the following frame.
//
// Hit testing picks the topmost raycast target under the pointer: layers (root canvases and
// nested canvases that override sorting) from the highest SortingOrder down, and within a
// layer the graphic drawn last. Only active, enabled graphics with RaycastTarget, inside every
// mask above them and under no canvas group that blocks raycasts off, are hit. An event goes
// to the hit object or, when it has no handler of that kind, to its nearest ancestor that has.
//
// One pointer, which behaves as a mouse that is also the finger:
//   down   enter/exit for the new position; OnPointerDown; the press remembers the down,
//          up, click and drag handlers above the hit object.
//   move   enter/exit; while pressed, once the pointer is more than DragThreshold() pixels from
//          the press position, OnBeginDrag and then OnDrag on this and every later move. The
//          drag takes the press over: an up handler other than the dragged object hears
//          OnPointerUp then, and a click handler other than the dragged object is not clicked.
//   up     OnPointerUp on the pressed object's up handler, wherever the pointer is; then
//          OnPointerClick when the click handler above the release point is the one that was
//          pressed; then OnEndDrag if dragging; then enter/exit for the release point.
// Enter and exit go to every object on the way between the old and the new hit object and
// their common ancestor, deepest first; the pointer keeps hovering after release. A down
// while pressed (a lost release) first ends the earlier press at its last position, with up
// and end-drag events but no click.
//
// Handlers may destroy or deactivate objects, their own included: an object being destroyed
// or inactive receives no further events, and a destroyed one none at all.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/UiElement.h"

namespace makiru {

class Canvas;
class Engine;
class Graphic;

class EventSystem {
 public:
  explicit EventSystem(Engine& engine);
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // Raw pointer input in screen pixels, y up from the bottom of the screen.
  void PointerDown(Vector2 screen);
  void PointerMove(Vector2 screen);
  void PointerUp(Vector2 screen);

  float DragThreshold() const { return _dragThreshold; }
  void SetDragThreshold(float pixels) { _dragThreshold = pixels < 0 ? 0 : pixels; }

  // The pointer as the last delivered event left it.
  const PointerEventData& Pointer() const { return _pointer; }
  // Whether the pointer went down in the current frame (the primary button or the touch), and
  // where it last went down, for code that polls input in Update.
  bool PointerWentDownThisFrame() const;
  Vector2 LastPointerDownPosition() const { return _lastDownPosition; }
  // Whether input waits for the next frame's delivery.
  bool HasQueuedInput() const { return !_queue.empty(); }
  // Whether the pointer is over a raycast target of the interface.
  bool IsPointerOverGameObject() const { return static_cast<bool>(_pointer.pointerEnter); }

  // The topmost raycast target at a screen position, or nullptr.
  const Graphic* Raycast(Vector2 screen) const;
  // Every graphic to draw, layers by SortingOrder and each in hierarchy order. The list is
  // laid out once per change of the scene (Engine::SceneVersion) and shared by the renderer,
  // the hit tests and whoever else looks at the screen; it is valid until the scene changes.
  const std::vector<UiElement>& DrawList() const;
  // The canvases drawn as layers, bottom first.
  std::vector<const Canvas*> Layers() const;

  // Called by Canvas while it is enabled.
  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);

  // Delivers the queued input; the Input phase hook calls this.
  void ProcessQueuedInput();

 private:
  enum class InputKind { Down, Move, Up };
  struct Input {
    InputKind kind;
    Vector2 position;
  };

  void HandleDown(Vector2 screen);
  void HandleMove(Vector2 screen);
  void HandleUp(Vector2 screen);
  void MoveTo(Vector2 screen);
  GameObject* HitObject(Vector2 screen) const;
  // Lays the interface out again if the scene has changed since the last time.
  void Refresh() const;
  void UpdateHover(GameObject* hit);
  void EndPress();

  Engine& _engine;
  long long _hookId;
  std::vector<Input> _queue;
  std::vector<Input> _delivering;      // the queue being delivered, kept for its capacity
  std::vector<Ref<Canvas>> _canvases;  // in the order they were enabled
  float _dragThreshold = 10;

  PointerEventData _pointer;
  bool _hasPosition = false;
  long long _lastDownFrame = -1;
  Vector2 _lastDownPosition;
  std::vector<Ref<GameObject>> _hovered;    // the hit object and its ancestors, deepest first
  std::vector<Ref<GameObject>> _unhovered;  // the previous chain while hover moves
  std::vector<Ref<Component>> _handlers;    // the components an event is being delivered to

  // The interface as last laid out: every visited element (hidden mask graphics included),
  // layers bottom first; the drawn ones; the layers.
  mutable std::vector<UiElement> _elements;
  mutable std::vector<UiElement> _drawn;
  mutable std::vector<const Canvas*> _layers;
  mutable std::uint64_t _laidOutAt = 0;
  Ref<GameObject> _upTarget;
  Ref<GameObject> _clickTarget;
};

}  // namespace makiru
