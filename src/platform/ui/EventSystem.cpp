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
  bool found = false;
  object.ForEachComponent<Handler>([&found](Handler& handler) {
    found = found || dynamic_cast<Component&>(handler).IsActiveAndEnabled();
  });
  return found;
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
// `components` is scratch space, kept for its capacity. Handlers may change anything, so the
// interface counts as changed once they have run.
template <typename Handler>
void Execute(const Ref<GameObject>& target, const PointerEventData& data,
             void (Handler::*method)(PointerEventData&), std::vector<Ref<Component>>& components) {
  GameObject* object = target.Get();
  if (!object) return;
  components.clear();
  object->ForEachComponent<Handler>([&components](Handler& handler) {
    components.emplace_back(&dynamic_cast<Component&>(handler));
  });
  for (std::size_t i = 0; i < components.size(); ++i) {
    Component* component = components[i].Get();
    if (!component || !component->IsActiveAndEnabled()) continue;
    if (auto* handler = dynamic_cast<Handler*>(component)) {
      PointerEventData copy = data;
      (handler->*method)(copy);
      component->GetEngine().MarkSceneChanged();
    }
  }
  components.clear();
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
  _engine.MarkSceneChanged();
}

void EventSystem::RemoveCanvas(Canvas& canvas) {
  std::erase_if(_canvases, [&canvas](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; });
  _engine.MarkSceneChanged();
}

void EventSystem::Refresh() const {
  if (_laidOutAt == _engine.SceneVersion()) return;
  _layers.clear();
  for (const auto& ref : _canvases)
    if (const Canvas* canvas = ref.Get();
        canvas && canvas->IsActiveAndEnabled() && canvas->IsSortingLayer())
      _layers.push_back(canvas);
  // By SortingOrder, keeping the enabling order among equals; an insertion sort, since the
  // few layers come nearly sorted and it needs no buffer.
  for (std::size_t i = 1; i < _layers.size(); ++i)
    for (std::size_t j = i; j > 0 && _layers[j]->SortingOrder() < _layers[j - 1]->SortingOrder();
         --j)
      std::swap(_layers[j], _layers[j - 1]);
  _elements.clear();
  for (const Canvas* layer : _layers) CollectUiLayer(*layer, _elements);
  _drawn.clear();
  for (const UiElement& element : _elements)
    if (element.drawn) _drawn.push_back(element);
  // Laying out may have moved elements into place, which counts as a change; what was read
  // is the settled layout, so the lists stand from the version reached now.
  _laidOutAt = _engine.SceneVersion();
}

std::vector<const Canvas*> EventSystem::Layers() const {
  Refresh();
  return _layers;
}

const std::vector<UiElement>& EventSystem::DrawList() const {
  Refresh();
  return _drawn;
}

const Graphic* EventSystem::Raycast(Vector2 screen) const {
  Refresh();
  // Layers bottom first, each in draw order: the topmost hit is the last one.
  for (auto it = _elements.rbegin(); it != _elements.rend(); ++it)
    if (it->IsHitAt(screen)) return it->graphic;
  return nullptr;
}

void EventSystem::ProcessQueuedInput() {
  std::swap(_delivering, _queue);
  _queue.clear();
  for (const Input& input : _delivering) {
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
  std::swap(_unhovered, _hovered);
  _hovered.clear();
  for (Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->Parent())
    _hovered.emplace_back(&t->GetGameObject());
  const auto& chain = _hovered;
  const auto& previous = _unhovered;
  _pointer.pointerEnter = hit;
  for (const auto& left : previous)
    if (left && !Contains(chain, left))
      Execute<IPointerExitHandler>(left, _pointer, &IPointerExitHandler::OnPointerExit, _handlers);
  for (const auto& entered : chain)
    if (!Contains(previous, entered))
      Execute<IPointerEnterHandler>(entered, _pointer, &IPointerEnterHandler::OnPointerEnter,
                                    _handlers);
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
  if (down)
    Execute<IPointerDownHandler>(down, _pointer, &IPointerDownHandler::OnPointerDown, _handlers);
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
                                 &IPointerUpHandler::OnPointerUp, _handlers);
    _pointer.dragging = true;
    Execute<IBeginDragHandler>(_pointer.pointerDrag, _pointer, &IBeginDragHandler::OnBeginDrag,
                               _handlers);
  }
  if (_pointer.dragging)
    Execute<IDragHandler>(_pointer.pointerDrag, _pointer, &IDragHandler::OnDrag, _handlers);
}

void EventSystem::HandleUp(Vector2 screen) {
  MoveTo(screen);
  if (!_pointer.pressed) {
    UpdateHover(HitObject(screen));
    return;
  }
  GameObject* hit = HitObject(screen);
  Execute<IPointerUpHandler>(_upTarget, _pointer, &IPointerUpHandler::OnPointerUp, _handlers);
  // Looked up after the up handler ran: one that hides or destroys the button prevents the click.
  const Ref<GameObject> clickAtRelease = FindHandler<IPointerClickHandler>(hit);
  if (_pointer.eligibleForClick && _clickTarget && clickAtRelease == _clickTarget)
    Execute<IPointerClickHandler>(_clickTarget, _pointer, &IPointerClickHandler::OnPointerClick,
                                  _handlers);
  if (_pointer.dragging)
    Execute<IEndDragHandler>(_pointer.pointerDrag, _pointer, &IEndDragHandler::OnEndDrag,
                             _handlers);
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
