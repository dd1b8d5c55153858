#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandlers.h"

namespace makiru {
namespace {

template <typename Handler>
bool HasHandler(const GameObject& object) {
  for (const auto& component : object.Components())
    if (component->IsActiveAndEnabled() && dynamic_cast<Handler*>(component.get())) return true;
  return false;
}

// The object itself or its nearest ancestor with a live handler of this kind.
template <typename Handler>
GameObject* FindHandler(GameObject* start) {
  for (Transform* t = start ? &start->GetTransform() : nullptr; t; t = t->Parent())
    if (HasHandler<Handler>(t->GetGameObject())) return &t->GetGameObject();
  return nullptr;
}

// Calls every live handler of this kind on the target. The components are taken as handles
// first, so a handler that adds, disables or destroys components cannot derail the loop.
template <typename Handler>
void Execute(const Ref<GameObject>& target, const PointerEventData& data,
             void (Handler::*method)(PointerEventData&)) {
  GameObject* object = target.Get();
  if (!object) return;
  std::vector<Ref<Component>> components;
  for (const auto& component : object->Components()) components.emplace_back(component.get());
  for (const auto& ref : components) {
    Component* component = ref.Get();
    if (!component || !component->IsActiveAndEnabled()) continue;
    if (auto* handler = dynamic_cast<Handler*>(component)) {
      PointerEventData copy = data;
      (handler->*method)(copy);
    }
  }
}

bool Contains(const std::vector<Ref<GameObject>>& chain, const Ref<GameObject>& object) {
  return std::find(chain.begin(), chain.end(), object) != chain.end();
}

}  // namespace

EventSystem::EventSystem(Engine& engine)
    : _engine(engine),
      _hookId(engine.AddPhaseHook(FramePhase::Input, [this] { ProcessQueuedInput(); })) {}

EventSystem::~EventSystem() {
  _engine.RemovePhaseHook(_hookId);
}

void EventSystem::PointerDown(Vector2 screen) {
  _queue.push_back({InputKind::Down, screen});
}

void EventSystem::PointerMove(Vector2 screen) {
  _queue.push_back({InputKind::Move, screen});
}

void EventSystem::PointerUp(Vector2 screen) {
  _queue.push_back({InputKind::Up, screen});
}

void EventSystem::AddCanvas(Canvas& canvas) {
  RemoveCanvas(canvas);
  _canvases.emplace_back(&canvas);
}

void EventSystem::RemoveCanvas(Canvas& canvas) {
  std::erase_if(_canvases, [&canvas](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; });
}

std::vector<const Canvas*> EventSystem::Layers() const {
  std::vector<const Canvas*> layers;
  for (const auto& ref : _canvases)
    if (const Canvas* canvas = ref.Get();
        canvas && canvas->IsActiveAndEnabled() && canvas->IsSortingLayer())
      layers.push_back(canvas);
  std::stable_sort(layers.begin(), layers.end(), [](const Canvas* a, const Canvas* b) {
    return a->SortingOrder() < b->SortingOrder();
  });
  return layers;
}

std::vector<UiElement> EventSystem::DrawList() const {
  std::vector<UiElement> elements;
  for (const Canvas* layer : Layers())
    VisitUiLayer(*layer, [&elements](const UiElement& element) {
      if (element.drawn) elements.push_back(element);
    });
  return elements;
}

const Graphic* EventSystem::Raycast(Vector2 screen) const {
  const auto layers = Layers();
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    const Graphic* topmost = nullptr;
    VisitUiLayer(**it, [&](const UiElement& element) {
      if (element.IsHitAt(screen)) topmost = element.graphic;
    });
    if (topmost) return topmost;
  }
  return nullptr;
}

void EventSystem::ProcessQueuedInput() {
  const auto queue = std::move(_queue);
  _queue.clear();
  for (const Input& input : queue) {
    switch (input.kind) {
      case InputKind::Down:
        HandleDown(input.position);
        break;
      case InputKind::Move:
        HandleMove(input.position);
        break;
      case InputKind::Up:
        HandleUp(input.position);
        break;
    }
  }
}

GameObject* EventSystem::HitObject(Vector2 screen) const {
  const Graphic* graphic = Raycast(screen);
  return graphic ? &graphic->GetGameObject() : nullptr;
}

void EventSystem::MoveTo(Vector2 screen) {
  _pointer.delta = _hasPosition ? screen - _pointer.position : Vector2{};
  _pointer.position = screen;
  _hasPosition = true;
}

void EventSystem::UpdateHover(GameObject* hit) {
  std::vector<Ref<GameObject>> chain;
  for (Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->Parent())
    chain.emplace_back(&t->GetGameObject());
  const auto previous = std::exchange(_hovered, chain);
  _pointer.pointerEnter = hit;
  for (const auto& left : previous)
    if (left && !Contains(chain, left))
      Execute<IPointerExitHandler>(left, _pointer, &IPointerExitHandler::OnPointerExit);
  for (const auto& entered : chain)
    if (!Contains(previous, entered))
      Execute<IPointerEnterHandler>(entered, _pointer, &IPointerEnterHandler::OnPointerEnter);
}

bool EventSystem::PointerWentDownThisFrame() const {
  return _lastDownFrame == _engine.Time().FrameCount();
}

void EventSystem::HandleDown(Vector2 screen) {
  _lastDownFrame = _engine.Time().FrameCount();
  _lastDownPosition = screen;
  if (_pointer.pressed) {
    // The release was lost: end that press where it was last seen, without a click.
    _pointer.eligibleForClick = false;
    HandleUp(_pointer.position);
  }
  MoveTo(screen);
  GameObject* hit = HitObject(screen);
  UpdateHover(hit);

  GameObject* down = FindHandler<IPointerDownHandler>(hit);
  _upTarget = FindHandler<IPointerUpHandler>(hit);
  _clickTarget = FindHandler<IPointerClickHandler>(hit);
  _pointer.pressed = true;
  _pointer.dragging = false;
  _pointer.eligibleForClick = true;
  _pointer.pressPosition = screen;
  _pointer.rawPointerPress = hit;
  _pointer.pointerPress = down ? Ref<GameObject>(down) : _clickTarget;
  _pointer.pointerDrag = FindHandler<IDragHandler>(hit);
  if (down) Execute<IPointerDownHandler>(down, _pointer, &IPointerDownHandler::OnPointerDown);
}

void EventSystem::HandleMove(Vector2 screen) {
  MoveTo(screen);
  UpdateHover(HitObject(screen));
  if (!_pointer.pressed) return;

  if (_pointer.pointerDrag && !_pointer.dragging &&
      (screen - _pointer.pressPosition).Magnitude() > _dragThreshold) {
    // The drag takes the press over: whatever else was pressed is released now, unclicked.
    const Ref<GameObject> dragged = _pointer.pointerDrag;
    if (!(_pointer.pointerPress == dragged)) _pointer.pointerPress = nullptr;
    if (_clickTarget && !(_clickTarget == dragged)) {
      _clickTarget = nullptr;
      _pointer.eligibleForClick = false;
    }
    if (_upTarget && !(_upTarget == dragged))
      Execute<IPointerUpHandler>(std::exchange(_upTarget, nullptr), _pointer,
                                 &IPointerUpHandler::OnPointerUp);
    _pointer.dragging = true;
    Execute<IBeginDragHandler>(_pointer.pointerDrag, _pointer, &IBeginDragHandler::OnBeginDrag);
  }
  if (_pointer.dragging)
    Execute<IDragHandler>(_pointer.pointerDrag, _pointer, &IDragHandler::OnDrag);
}

void EventSystem::HandleUp(Vector2 screen) {
  MoveTo(screen);
  if (!_pointer.pressed) {
    UpdateHover(HitObject(screen));
    return;
  }
  GameObject* hit = HitObject(screen);
  Execute<IPointerUpHandler>(_upTarget, _pointer, &IPointerUpHandler::OnPointerUp);
  // Looked up after the up handler ran: one that hides or destroys the button prevents the click.
  const Ref<GameObject> clickAtRelease = FindHandler<IPointerClickHandler>(hit);
  if (_pointer.eligibleForClick && _clickTarget && clickAtRelease == _clickTarget)
    Execute<IPointerClickHandler>(_clickTarget, _pointer, &IPointerClickHandler::OnPointerClick);
  if (_pointer.dragging)
    Execute<IEndDragHandler>(_pointer.pointerDrag, _pointer, &IEndDragHandler::OnEndDrag);
  EndPress();
  UpdateHover(HitObject(screen));
}

void EventSystem::EndPress() {
  _pointer.pressed = false;
  _pointer.dragging = false;
  _pointer.eligibleForClick = false;
  _pointer.rawPointerPress = nullptr;
  _pointer.pointerPress = nullptr;
  _pointer.pointerDrag = nullptr;
  _upTarget = nullptr;
  _clickTarget = nullptr;
}

}  // namespace makiru
