/*
 * Runs the scene: it builds objects from templates, calls the hooks of their components and plays
 * out each frame. A component's state changes go through RefreshComponentState, which calls the
 * hooks that are due, and end in Track, which decides whether it waits for Start or is listed in
 * the frame walks. Step sets the order of a frame: starts, input, fixed steps, Update, routines
 * and tweens, LateUpdate, destruction, render. Destroy only marks and queues; FlushDestroyed calls
 * the last hooks and frees the memory. While _instantiating is above zero no component is woken,
 * so a failed template can be removed without having run a hook.
 */
#include "platform/Engine.h"

#include <algorithm>
#include <stdexcept>

#include "platform/Assert.h"
#include "platform/ClassWideReset.h"
#include "platform/Console.h"
#include "platform/HookGuard.h"
#include "platform/Json.h"
#include "platform/camera/CameraComponents.h"
#include "platform/fx/FxComponents.h"
#include "platform/net/ScriptedHttpClient.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiComponents.h"

namespace makiru {

Engine* Engine::_current = nullptr;

namespace {

const char* PhaseName(FramePhase phase) {
  switch (phase) {
    case FramePhase::Input:
      return "the input phase hook";
    case FramePhase::FixedStep:
      return "the fixed-step phase hook";
    case FramePhase::Render:
      return "the render phase hook";
  }
  return "a phase hook";
}

}  // namespace

// A service the options leave null is created here, so the members below never start out without
// one.
Engine::Engine(EngineOptions options)
    : _tweens(std::make_unique<TweenEngine>()),
      _resources(options.resourceRoot),
      _store(std::make_unique<KeyValueStore>(options.storePath)),
      _random(options.randomSeed),
      _http(options.http ? options.http : std::make_shared<ScriptedHttpClient>()),
      _device(options.device ? options.device : std::make_shared<FakeDevice>()),
      _reachability(options.reachability ? options.reachability
                                         : std::make_shared<FixedReachability>()),
      _display(options.display ? options.display
                               : std::make_shared<MemoryDisplay>(
                                     Resolution{options.screenWidth, options.screenHeight})),
      _screenWidth(options.screenWidth),
      _screenHeight(options.screenHeight) {
  MAKIRU_ASSERT(_current == nullptr,
                "an Engine already exists; destroy it before creating another");
  // From here on Current() answers, so the set-up that follows can already reach this engine.
  _current = this;
  RegisterPhysicsComponents(_registry);
  RegisterCameraComponents(_registry);
  // Hooks of a phase run in the order they were added, so these two run ahead of any added later
  // for the same phase.
  AddPhaseHook(FramePhase::Input, [this] { _physics.BeginFrame(); });
  AddPhaseHook(FramePhase::FixedStep, [this] { _physics.Step(); });
  _events = std::make_unique<EventSystem>(*this);
  RegisterUiComponents(_registry);
  RegisterFxComponents(_registry);
  RegisterRenderComponents(_registry);
}

Engine::~Engine() {
  // Tear the scene down the way destruction always runs: disable, then destroy, parents first.
  for (const auto& object : _objects)
    if (!object->GetTransform().Parent()) Destroy(*object);
  FlushDestroyed();
  // Cleared after the flush, so what the destruction hooks still started or requested goes too.
  _routines.Clear();
  _http->CancelAll();
  // The next engine in this process starts from nothing this one left in class-wide members.
  ClassWideReset::RunAll();
  // Last, so the resets above can still reach this engine through Current().
  _current = nullptr;
}

EventSystem& Engine::Events() {
  return *_events;
}

Engine& Engine::Current() {
  if (!_current) throw std::logic_error("no Engine exists; create one before using the scene");
  return *_current;
}

GameObject& Engine::CreateGameObject(std::string name, Transform* parent) {
  // Held by pointer, so references to objects stay good when the list grows.
  _objects.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& object = *_objects.back();
  // The object's own slot, which DestroyNow uses to release it without a search.
  object._index = _objects.size() - 1;
  if (parent) object.GetTransform().SetParent(parent, false);
  return object;
}

// Builds a node, then its children by recursion. It relies on the caller having raised
// _instantiating: otherwise a component would wake as it is added, before Configure has given it
// its fields. A malformed value throws, and Instantiate takes back what was built.
GameObject* Engine::Build(const Json& node, Transform* parent) {
  GameObject& object = CreateGameObject(node.value("name", std::string()), parent);
  auto vec = [&](const char* member, Vector3 fallback) {
    if (!node.contains(member)) return fallback;
    const Json& v = node[member];
    return Vector3{v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
  };
  Transform& t = object.GetTransform();
  t.SetLocalPosition(vec("position", Vector3::Zero()));
  t.SetLocalEulerAngles(vec("euler", Vector3::Zero()));
  t.SetLocalScale(vec("scale", Vector3::One()));
  object._layer = node.value("layer", 0);
  object._activeSelf = node.value("active", true);
  // The parent's state is already set, so it can be read here: an "active": true node under an
  // inactive parent ends up inactive in the hierarchy.
  object._activeInHierarchy =
      object._activeSelf && (!parent || parent->GetGameObject().ActiveInHierarchy());
  if (node.contains("components")) {
    for (const Json& description : node["components"]) {
      const std::string type = description["type"].get<std::string>();
      const auto* factory = _registry.Find(type);
      if (!factory) {
        // Only this component is left out; the object and the rest of its components are still
        // built.
        Console::Error("Instantiate: unknown component type \"" + type + "\" on \"" +
                       object.Name() + "\"");
        continue;
      }
      Component& component = (*factory)(object);
      component.Configure(description);
      // Woken only once the whole tree is built, so this is the state it wakes in.
      if (description.contains("enabled") && description["enabled"].is_boolean())
        component.SetEnabled(description["enabled"].get<bool>());
    }
  }
  // Children come after the node's own components, so a parent's components get lower creation
  // numbers and are started before those of its children.
  if (node.contains("children"))
    for (const Json& child : node["children"]) Build(child, &t);
  return &object;
}

GameObject* Engine::Instantiate(const Prefab& prefab, Transform* parent) {
  // Components of a template are woken only once the whole tree exists and is configured, so
  // a failure part-way leaves nothing that has run a hook, and all of it can go.
  const std::size_t firstObject = _objects.size();
  // Both lists only grow while the template is built, so these two sizes mark exactly what
  // RollBack has to remove.
  const std::size_t firstComponent = _components.size();
  // A counter, not a flag, because a builder may instantiate another template: the inner call
  // brings it from 2 to 1, its own waking pass does nothing, and the outer pass wakes what hangs
  // under its root.
  ++_instantiating;
  GameObject* root = nullptr;
  try {
    if (prefab.GetBuilder()) {
      root = &CreateGameObject(prefab.Name(), parent);
      prefab.GetBuilder()(*root);
    } else {
      root = Build(prefab.Description(), parent);
    }
  } catch (const std::exception& error) {
    --_instantiating;
    RollBack(firstObject, firstComponent);
    Console::Error("Instantiate \"" + prefab.Name() +
                   "\" failed, nothing of it was kept: " + error.what());
    return nullptr;
  }
  --_instantiating;
  // Walks the tree level by level while the list grows: a root A with children B and C, and D
  // under B, is woken as A, B, C, D. Indexes are used because pending grows here and a hook may
  // add components. Children are read after their parent has woken, so those its Awake added are
  // visited too.
  std::vector<GameObject*> pending{root};
  for (std::size_t i = 0; i < pending.size(); ++i) {
    for (std::size_t c = 0; c < pending[i]->_components.size(); ++c)
      RefreshComponentState(*pending[i]->_components[c]);
    for (Transform* child : pending[i]->GetTransform().Children())
      pending.push_back(&child->GetGameObject());
  }
  return root;
}

// Removes everything added since the two positions were taken. Nothing of it has woken, so no
// hooks are called.
void Engine::RollBack(std::size_t firstObject, std::size_t firstComponent) {
  MAKIRU_ASSERT(_components.size() >= firstComponent && _objects.size() >= firstObject,
                "objects were destroyed at once while a template was being built; destroy "
                "them with Engine::Destroy, which waits for the end of the frame");
  const auto built = [&](const GameObject& object) {
    for (std::size_t i = firstObject; i < _objects.size(); ++i)
      if (_objects[i].get() == &object) return true;
    return false;
  };
  for (std::size_t i = firstObject; i < _objects.size(); ++i) {
    Transform& t = _objects[i]->GetTransform();
    // A built object under a parent that stays must leave it before it is freed; one under a built
    // parent goes together with that parent.
    if (t.Parent() && !built(t.Parent()->GetGameObject())) t.Detach();
  }
  // A builder may have added components to objects that were there before; those go too.
  for (std::size_t i = firstComponent; i < _components.size(); ++i) {
    Component* c = _components[i];
    if (!built(c->GetGameObject())) {
      c->GetGameObject()._typeCache.clear();
      // This frees the component. Its entry in the engine's list is left dangling until the resize
      // below drops it, and is not read in between.
      std::erase_if(c->GetGameObject()._components,
                    [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
  }
  _components.resize(firstComponent);
  _objects.resize(firstObject);
  // References to the components just freed are empty now.
  std::erase_if(_startQueue, [](const Ref<Component>& c) { return !c; });
}

// Picks the narrower mark for an object that holds no interface.
void Engine::MarkObjectChanged(const GameObject& object) {
  if (object.GetTransform().HoldsInterface())
    MarkSceneChanged();
  else
    MarkSceneChangedOutsideInterface();
}

// Creation numbers only rise and are not reused, so they give a lasting order, while _index
// changes whenever the list is closed up. Outside a template the component wakes before this
// returns.
void Engine::OnComponentAdded(Component& component) {
  component._order = _nextOrder++;
  component._index = _components.size();
  component._gameObject->_typeCache.clear();
  MarkObjectChanged(*component._gameObject);
  _components.push_back(&component);
  if (_instantiating == 0) RefreshComponentState(component);
}

// Brings one walk list into line with the component's state. The bit in _listed records
// membership, so repeated calls change nothing: with _listed at 3 (Update and LateUpdate), losing
// Update removes the entry and leaves 2.
void Engine::List(HookList& list, Component& c, std::uint8_t hook, bool live) {
  const bool wanted = live && (c._withoutHooks & hook) == 0;
  if (wanted == ((c._listed & hook) != 0)) return;
  if (wanted) {
    list.Add(c, c._order);
    c._listed |= hook;
  } else {
    list.Remove(c._order);
    c._listed &= static_cast<std::uint8_t>(~hook);
  }
}

// Must follow every change to the flags it reads. It calls no hooks itself; it queues the
// component for Start if that is due, at most once at a time, and settles its place in the three
// frame walks.
void Engine::Track(Component& c) {
  if (!c._started && c._enabledCalled && !c._queuedForStart) {
    c._queuedForStart = true;
    _startQueue.emplace_back(&c);
  }
  const bool live =
      c._started && c._enabledCalled && !c._destroyPending && !c.GetGameObject().IsDestroyPending();
  List(_update, c, Component::kUpdateHook, live);
  List(_lateUpdate, c, Component::kLateUpdateHook, live);
  List(_fixedUpdate, c, Component::kFixedUpdateHook, live);
}

// Pending destruction is looked up through the parents, so marking one object changes the answer
// for each of its descendants.
void Engine::TrackSubtree(GameObject& object) {
  for (std::size_t i = 0; i < object._components.size(); ++i) Track(*object._components[i]);
  for (Transform* child : object.GetTransform().Children()) TrackSubtree(child->GetGameObject());
}

// Calls whichever of Awake, OnEnable and OnDisable the current state asks for. Each flag is set
// before its hook runs, so a hook that leads back here does not run a second time.
void Engine::RefreshComponentState(Component& c) {
  // Instantiate makes this call again for the tree once it is complete.
  if (_instantiating > 0) return;
  const GameObject& object = c.GetGameObject();
  const bool active =
      object.ActiveInHierarchy() && !object.IsDestroyPending() && !c._destroyPending;
  if (active && !c._awoken) {
    c._awoken = true;
    CallHook(c, "Awake", [&] { c.Awake(); });
  }
  // The enabled flag and the hierarchy are read after Awake, which may have switched either off;
  // OnEnable is then left out.
  const bool shouldBeEnabled = active && c._enabled && object.ActiveInHierarchy();
  if (shouldBeEnabled && !c._enabledCalled) {
    c._enabledCalled = true;
    CallHook(c, "OnEnable", [&] { c.OnEnable(); });
  } else if (!shouldBeEnabled && c._enabledCalled) {
    c._enabledCalled = false;
    CallHook(c, "OnDisable", [&] { c.OnDisable(); });
  }
  Track(c);
}

void Engine::Destroy(GameObject& object) {
  if (object._destroyPending) return;
  // Only the root is marked: its descendants are pending through it (IsDestroyPending looks
  // up the parents), so a child moved out before the flush survives, as pooled copies do.
  _destroyQueue.emplace_back(&object);
  object._destroyPending = true;
  MarkObjectChanged(object);
  // The subtree leaves the frame walks now, although its OnDisable and OnDestroy wait for the
  // flush.
  TrackSubtree(object);
}

void Engine::Destroy(Component& component) {
  if (component._destroyPending) return;
  component._destroyPending = true;
  component._gameObject->_typeCache.clear();
  MarkObjectChanged(*component._gameObject);
  _componentDestroyQueue.emplace_back(&component);
  // Ends its place in the frame walks at once; the hooks and the release follow in FlushDestroyed.
  Track(component);
}

void Engine::DestroyNow(GameObject& object) {
  // Hooks first, for the whole subtree (parent before children), then release the memory.
  std::vector<GameObject*> subtree{&object};
  for (std::size_t i = 0; i < subtree.size(); ++i)
    for (Transform* child : subtree[i]->GetTransform().Children())
      subtree.push_back(&child->GetGameObject());
  for (GameObject* o : subtree) {
    // The size is read at every turn, since a hook may add components to the object.
    for (std::size_t i = 0; i < o->_components.size(); ++i) {
      Component& c = *o->_components[i];
      if (c._enabledCalled) {
        c._enabledCalled = false;
        CallHook(c, "OnDisable", [&] { c.OnDisable(); });
      }
      // Takes the component off the walk lists, which must not keep it once it is freed.
      Track(c);
    }
  }
  for (GameObject* o : subtree)
    for (std::size_t i = 0; i < o->_components.size(); ++i)
      if (Component& c = *o->_components[i]; c._awoken)
        CallHook(c, "OnDestroy", [&] { c.OnDestroy(); });
  object.GetTransform().Detach();
  for (GameObject* o : subtree) {
    // Slots are emptied rather than erased, so the _index of every other component stays right
    // while the flush goes on.
    for (auto& c : o->_components) _components[c->_index] = nullptr;
    o->_components.clear();
  }
  // The slots are closed up once the flush is over.
  for (GameObject* o : subtree) _objects[o->_index].reset();
  _componentsRemoved = true;
}

void Engine::FlushDestroyed() {
  // What is pending destruction is out of the interface already (marked when it was queued).
  if (!_destroyQueue.empty() || !_componentDestroyQueue.empty()) MarkSceneChangedOutsideInterface();
  // Destruction hooks may destroy more objects; keep going until nothing is queued.
  while (!_destroyQueue.empty() || !_componentDestroyQueue.empty()) {
    // Taken out of the member first, because the hooks below may queue more while this list is
    // walked; those wait for the next turn of the loop.
    auto components = std::move(_componentDestroyQueue);
    _componentDestroyQueue.clear();
    for (const auto& ref : components) {
      Component* c = ref.Get();
      // It may be gone already, freed with its object in an earlier turn.
      if (!c) continue;
      if (c->_enabledCalled) {
        c->_enabledCalled = false;
        CallHook(*c, "OnDisable", [c] { c->OnDisable(); });
      }
      Track(*c);
      if (c->_awoken) CallHook(*c, "OnDestroy", [c] { c->OnDestroy(); });
      auto& owned = c->GetGameObject()._components;
      c->GetGameObject()._typeCache.clear();
      _components[c->_index] = nullptr;
      std::erase_if(owned, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
      _componentsRemoved = true;
    }
    // Taken after the components, so objects their hooks destroyed are handled in this same turn.
    auto objects = std::move(_destroyQueue);
    _destroyQueue.clear();
    for (const auto& ref : objects)
      if (GameObject* o = ref.Get()) DestroyNow(*o);
  }
  if (_componentsRemoved) {
    // Closing up moves entries, so each index is written again: A, empty, C becomes A, C, and the
    // index of C goes from 2 to 1.
    std::erase(_components, nullptr);
    for (std::size_t i = 0; i < _components.size(); ++i) _components[i]->_index = i;
    std::erase(_objects, nullptr);
    for (std::size_t i = 0; i < _objects.size(); ++i) _objects[i]->_index = i;
    _componentsRemoved = false;
  }
}

void Engine::RunStarts() {
  if (_startQueue.empty()) return;
  // Game code runs: what it changes in the interface marks itself.
  MarkSceneChangedOutsideInterface();
  // Leaves an empty queue for whatever the Start hooks enable; those components start in the next
  // frame.
  std::swap(_starting, _startQueue);
  // Queued as they were enabled; started as they were created. An insertion sort: the queue
  // comes nearly in order, and it needs no buffer.
  const auto orderOf = [](const Ref<Component>& ref) {
    const Component* c = ref.Get();
    // A component freed since it was queued sorts to the front and is skipped below.
    return c ? c->_order : 0;
  };
  for (std::size_t i = 1; i < _starting.size(); ++i)
    for (std::size_t j = i; j > 0 && orderOf(_starting[j]) < orderOf(_starting[j - 1]); --j)
      std::swap(_starting[j], _starting[j - 1]);
  for (const auto& ref : _starting) {
    Component* c = ref.Get();
    if (!c || c->_started) continue;
    // Cleared before the check, or Track would not queue the component again after it is
    // re-enabled.
    c->_queuedForStart = false;
    // Disabled since it was queued: it queues again once it is enabled.
    if (!c->IsActiveAndEnabled()) continue;
    c->_started = true;
    CallHook(*c, "Start", [c] { c->Start(); });
    // Lists the component for the frame walks, so its first Update comes in this same frame.
    Track(*c);
  }
  _starting.clear();
}

void Engine::ForEachLive(const char* hook, const std::function<void(Component&)>& call) {
  // Components added during the walk are not visited; removed ones are skipped.
  const std::size_t count = _components.size();
  // The second bound is needed because the list can get shorter during the walk, as when a hook
  // instantiates a template that fails and is rolled back.
  for (std::size_t i = 0; i < count && i < _components.size(); ++i) {
    Component* c = _components[i];
    if (c && c->_started && c->IsActiveAndEnabled()) CallHook(*c, hook, [&] { call(*c); });
  }
}

void Engine::RunPhase(FramePhase phase) {
  for (std::size_t i = 0; i < _phaseHooks.size(); ++i)
    if (_phaseHooks[i].phase == phase) {
      // A copy, since the hook may add or remove hooks and so move or free the stored function
      // while it runs.
      auto hook = _phaseHooks[i].hook;
      CallGuarded(PhaseName(phase), hook);
    }
}

// Spends scaled time in whole fixed steps and carries the rest over. With steps of 0.02, a frame
// of 0.05 runs two and keeps 0.01; the next such frame has 0.06 and runs three. A time scale of 0
// adds nothing, so no step falls due.
void Engine::RunFixedSteps() {
  _time._fixedAccumulator += _time._deltaTime;
  // The small margin lets a step run when rounding has left the sum just short of it.
  while (_time._fixedAccumulator + 1e-9 >= _time._fixedDeltaTime) {
    _time._fixedAccumulator -= _time._fixedDeltaTime;
    _time._fixedTime += _time._fixedDeltaTime;
    ++_time._fixedSteps;
    _time._inFixedStep = true;
    _fixedUpdate.Walk(_nextOrder, [this](Component& c) {
      CallHook(c, "FixedUpdate", [&c] { c.FixedUpdate(); });
      // The base FixedUpdate has just set this bit, so Track drops the component from the walk.
      if (c._withoutHooks & Component::kFixedUpdateHook) Track(c);
    });
    RunPhase(FramePhase::FixedStep);
    _time._inFixedStep = false;
    _routines.ResumeAfterFixedStep();
  }
}

void Engine::Step(double realSeconds) {
  if (realSeconds < 0) realSeconds = 0;
  ++_time._frameCount;
  _time._unscaledDeltaTime = realSeconds;
  // Only game time is scaled: at a time scale of 0.5, a frame of 0.1 moves _time by 0.05 and
  // _realtime by 0.1.
  _time._deltaTime = realSeconds * _time._timeScale;
  _time._realtime += realSeconds;
  _time._time += _time._deltaTime;

  // Polled with real time, so requests are not held up by a time scale of 0.
  _http->Poll(_time._realtime);
  RunStarts();
  RunPhase(FramePhase::Input);
  // From here to the end of the frame game code runs at every turn.
  MarkSceneChangedOutsideInterface();
  RunFixedSteps();
  // Components created from here on wait for the next frame's walks.
  const std::uint64_t createdBefore = _nextOrder;
  _update.Walk(createdBefore, [this](Component& c) {
    CallHook(c, "Update", [&c] { c.Update(); });
    if (c._withoutHooks & Component::kUpdateHook) Track(c);
  });
  _routines.ResumeAfterUpdate();
  _tweens->Update(TweenUpdatePhase::Normal, _time._deltaTime, realSeconds);
  _lateUpdate.Walk(createdBefore, [this](Component& c) {
    CallHook(c, "LateUpdate", [&c] { c.LateUpdate(); });
    if (c._withoutHooks & Component::kLateUpdateHook) Track(c);
  });
  _tweens->Update(TweenUpdatePhase::Late, _time._deltaTime, realSeconds);
  // After the last game code of the frame and before rendering, so the render hooks no longer find
  // what was destroyed.
  FlushDestroyed();
  MarkSceneChangedOutsideInterface();
  RunPhase(FramePhase::Render);
}

void Engine::Advance(double seconds, double frameSeconds) {
  MAKIRU_ASSERT(frameSeconds > 0, "Advance: the frame length must be positive");
  // Rounds to the nearest whole number of frames: 0.27 seconds in frames of 0.1 gives 2.7, plus
  // 0.5 is 3.2, so three frames run. A quit request ends the loop early.
  const long long frames = static_cast<long long>(seconds / frameSeconds + 0.5);
  for (long long i = 0; i < frames && !_quitRequested; ++i) Step(frameSeconds);
}

// The id returned is what RemovePhaseHook takes; an id it does not find changes nothing.
long long Engine::AddPhaseHook(FramePhase phase, std::function<void()> hook) {
  _phaseHooks.push_back({_nextHookId, phase, std::move(hook)});
  return _nextHookId++;
}

void Engine::RemovePhaseHook(long long id) {
  std::erase_if(_phaseHooks, [id](const PhaseHook& h) { return h.id == id; });
}

void Engine::SetScreenSize(int width, int height) {
  // Neither side goes below 1, so a size of 0 by -5 is stored as 1 by 1.
  _screenWidth = std::max(1, width);
  _screenHeight = std::max(1, height);
  MarkSceneChanged();
}

void Engine::NotifyPause(bool paused) {
  // Remembered so that Quit does not send a second pause to an app that is already paused.
  _paused = paused;
  ForEachLive("OnApplicationPause", [paused](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::NotifyFocus(bool focused) {
  _focused = focused;
  ForEachLive("OnApplicationFocus", [focused](Component& c) { c.OnApplicationFocus(focused); });
}

void Engine::Quit() {
  if (_quitRequested) return;
  // A phone pauses an app and takes its focus before it goes away; what is measured until then
  // (play time, running steps) is stored by those notifications, so the desktop quits the same
  // way.
  if (!_paused) NotifyPause(true);
  if (_focused) NotifyFocus(false);
  // Reaches every woken component, including disabled ones and those not yet started, which
  // ForEachLive would pass over.
  const std::size_t count = _components.size();
  for (std::size_t i = 0; i < count && i < _components.size(); ++i)
    if (Component* c = _components[i]; c && c->_awoken && !c->_destroyPending)
      CallHook(*c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
  // Set once the hooks have run; Advance reads it before each further frame.
  _quitRequested = true;
}

}  // namespace makiru
