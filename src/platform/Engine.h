#pragma once
// The engine: owns the scene objects, runs frames, and holds the services of the platform
// (clocks, routines, tweens, resources, the key-value store, application state).
//
//   Engine engine({.resourceRoot = "resources", .storePath = dataDir / "save.db"});
//   engine.CreateGameObject("Game").AddComponent<GameController>();
//   while (...) engine.Step(1.0 / 30);     // time is injected: one frame of 1/30 s
//
// A frame runs: pending Start hooks → input → fixed steps (FixedUpdate, physics and trigger
// enters, fixed-step routines) → Update → routines → normal tweens → LateUpdate → late tweens
// → end-of-frame destruction → render. A hook that throws is logged with its component, object
// and hook, and the frame goes on (platform/HookGuard.h).
//
// Everything runs on the thread that owns the engine. One engine exists at a time and is
// reachable as Engine::Current() by the class-wide services that the game calls statically (the
// routine runner, the stat store). When it ends, every class-wide member goes back to its first
// value (platform/ClassWideReset.h).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ComponentRegistry.h"
#include "platform/Event.h"
#include "platform/FrameTime.h"
#include "platform/GameObject.h"
#include "platform/HookList.h"
#include "platform/Prefab.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/RoutineScheduler.h"
#include "platform/camera/CameraRegistry.h"
#include "platform/device/Device.h"
#include "platform/device/Display.h"
#include "platform/device/Reachability.h"
#include "platform/net/HttpClient.h"
#include "platform/physics/Physics.h"
#include "platform/store/KeyValueStore.h"
#include "platform/tween/TweenEngine.h"

namespace makiru {

class EventSystem;

struct EngineOptions {
  std::filesystem::path resourceRoot = "resources";
  // Where the key-value store lives; empty keeps it in memory (tests).
  std::filesystem::path storePath = {};
  int screenWidth = 1125;
  int screenHeight = 2436;
  std::uint32_t randomSeed = 1;
  // The outside services. Left empty, each is an inert stand-in: HTTP fails every request,
  // the network is unreachable, the device is a FakeDevice, the display a MemoryDisplay.
  std::shared_ptr<HttpClient> http = nullptr;
  std::shared_ptr<Device> device = nullptr;
  std::shared_ptr<Reachability> reachability = nullptr;
  std::shared_ptr<Display> display = nullptr;
};

// Points of the frame at which other systems (physics, input, rendering) do their work.
enum class FramePhase { Input, FixedStep, Render };

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent() { return _current != nullptr; }

  // Objects.
  GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
  // Builds a live copy of a template. If any part of it cannot be built, nothing of it is kept
  // (no hook has run) and the result is nullptr, with one console error naming the template.
  GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
  // Destroys at the end of the current frame (children too); Refs then test empty.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  // The first component of type T on an active object, in creation order.
  template <typename T>
  T* FindObjectOfType() const;
  // Every such component, in creation order (the renderer's walk over what it draws).
  template <typename T>
  std::vector<T*> FindObjectsOfType() const;
  std::size_t ObjectCount() const { return _objects.size(); }

  // Frames.
  void Step(double realSeconds);
  // Runs frames of `frameSeconds` until `seconds` of real time have passed.
  void Advance(double seconds, double frameSeconds = 1.0 / 30);
  long long AddPhaseHook(FramePhase phase, std::function<void()> hook);
  void RemovePhaseHook(long long id);

  FrameTime& Time() { return _time; }
  const FrameTime& Time() const { return _time; }
  RoutineScheduler& Routines() { return _routines; }
  TweenEngine& Tweens() { return *_tweens; }
  ComponentRegistry& Registry() { return _registry; }
  Resources& GetResources() { return _resources; }
  KeyValueStore& Store() { return *_store; }
  makiru::Random& Random() { return _random; }
  // Trigger colliders and raycasts; stepped in every fixed step.
  makiru::Physics& Physics() { return _physics; }
  // The enabled cameras and virtual cameras.
  CameraRegistry& Cameras() { return _cameras; }
  // The main camera (platform/camera/Camera.h), or nullptr if there is none.
  Camera* MainCamera() const { return _cameras.Main(); }
  // Pointer input and the interface's hit testing and draw order.
  EventSystem& Events();

  // Moves on whenever the scene may have changed what the interface shows or where: objects,
  // components, transforms, interface fields, the screen, and every stretch of a frame that
  // runs game code. The interface's per-frame lists are rebuilt only when it has moved.
  std::uint64_t SceneVersion() const { return _sceneVersion; }
  void MarkSceneChanged() {
    ++_sceneVersion;
    ++_interfaceVersion;
  }
  // Moves on with every MarkSceneChanged except the turns of a frame at which game code may
  // have run (each change it makes to the interface marks itself) and the changes of objects
  // and transforms with no interface element at or below them (see Transform): while it stands, the
  // interface's elements are where and as they were, and only what they show without marking a
  // change (a caption, whether a button can be pressed) may differ. For readers that can check
  // those themselves, such as a bot looking at the screen every frame.
  std::uint64_t InterfaceVersion() const { return _interfaceVersion; }
  // A change that cannot touch the interface: SceneVersion moves on, InterfaceVersion not.
  void MarkSceneChangedOutsideInterface() { ++_sceneVersion; }
  // A change to the object itself (activity, components, destruction): it can touch the
  // interface only when the object's transform holds interface.
  void MarkObjectChanged(const GameObject& object);

  // The scene's sky, by material name; drawn behind the world.
  const std::string& SkyMaterial() const { return _skyMaterial; }
  void SetSkyMaterial(std::string material) { _skyMaterial = std::move(material); }

  // The outside services given in the options. The HTTP client is polled at the start of
  // every frame and its requests are cancelled when the engine ends.
  HttpClient& Http() { return *_http; }
  Device& GetDevice() { return *_device; }
  const Reachability& Network() const { return *_reachability; }
  Display& GetDisplay() { return *_display; }

  // Application and display state.
  int TargetFrameRate() const { return _display->TargetFrameRate(); }
  void SetTargetFrameRate(int fps) { _display->SetTargetFrameRate(fps); }
  int VSyncCount() const { return _display->VSyncCount(); }
  void SetVSyncCount(int count) { _display->SetVSyncCount(count); }
  int ScreenWidth() const { return _screenWidth; }
  int ScreenHeight() const { return _screenHeight; }
  void SetScreenSize(int width, int height);
  // Dots per inch of the screen, for distances that should feel the same on every screen.
  float ScreenDpi() const { return _screenDpi; }
  void SetScreenDpi(float dpi) { _screenDpi = dpi; }

  // Application notifications, delivered to every live component.
  void NotifyPause(bool paused);
  void NotifyFocus(bool focused);
  // Quitting as a phone does: a running app is first paused and loses its focus (each only
  // when it has not already), then every component hears OnApplicationQuit, then
  // QuitRequested() is true.
  void Quit();
  bool QuitRequested() const { return _quitRequested; }
  bool IsPaused() const { return _paused; }
  bool IsFocused() const { return _focused; }
  // The back button (Escape on the desktop): raises BackButtonPressed.
  void NotifyBackButton() { BackButtonPressed.Raise(); }
  Event<> BackButtonPressed;

 private:
  friend class GameObject;
  friend class Component;

  void OnComponentAdded(Component& component);
  void RefreshComponentState(Component& component);
  // Brings the component's place in the start queue and the hook lists up to its state.
  void Track(Component& component);
  void TrackSubtree(GameObject& object);
  static void List(HookList& list, Component& component, std::uint8_t hook, bool live);
  void RunStarts();
  void RunFixedSteps();
  void FlushDestroyed();
  void DestroyNow(GameObject& object);
  void ForEachLive(const char* hook, const std::function<void(Component&)>& call);
  void RunPhase(FramePhase phase);
  GameObject* Build(const Json& node, Transform* parent);
  // Removes what a failed instantiation built: the objects and components added since.
  void RollBack(std::size_t firstObject, std::size_t firstComponent);

  static Engine* _current;

  FrameTime _time;
  RoutineScheduler _routines{_time};
  std::unique_ptr<TweenEngine> _tweens;
  ComponentRegistry _registry;
  Resources _resources;
  std::unique_ptr<KeyValueStore> _store;
  makiru::Random _random;
  makiru::Physics _physics;
  CameraRegistry _cameras;
  std::string _skyMaterial;

  std::vector<std::unique_ptr<GameObject>> _objects;
  std::vector<Component*> _components;  // creation order, compacted at the end of frames
  std::uint64_t _nextOrder = 1;
  std::uint64_t _sceneVersion = 1;
  std::uint64_t _interfaceVersion = 1;
  // Enabled components waiting for their Start; disabled ones join when they are enabled.
  std::vector<Ref<Component>> _startQueue;
  std::vector<Ref<Component>> _starting;  // the queue being run, kept for its capacity
  HookList _update;
  HookList _lateUpdate;
  HookList _fixedUpdate;
  std::vector<Ref<GameObject>> _destroyQueue;
  std::vector<Ref<Component>> _componentDestroyQueue;
  struct PhaseHook {
    long long id;
    FramePhase phase;
    std::function<void()> hook;
  };
  std::vector<PhaseHook> _phaseHooks;
  long long _nextHookId = 1;
  int _instantiating = 0;
  bool _componentsRemoved = false;

  std::shared_ptr<HttpClient> _http;
  std::shared_ptr<Device> _device;
  std::shared_ptr<Reachability> _reachability;
  std::shared_ptr<Display> _display;
  int _screenWidth;
  int _screenHeight;
  float _screenDpi = 400;
  bool _quitRequested = false;
  bool _paused = false;
  bool _focused = true;
  // Last, so that it is gone before the phase hooks it removes itself from.
  std::unique_ptr<EventSystem> _events;
};

template <typename T>
T* Engine::FindObjectOfType() const {
  // While the end-of-frame flush runs, destroyed components leave null slots in the list.
  for (Component* c : _components) {
    if (!c || c->_destroyPending || !c->GetGameObject().ActiveInHierarchy() ||
        c->GetGameObject().IsDestroyPending())
      continue;
    if (auto* typed = dynamic_cast<T*>(c)) return typed;
  }
  return nullptr;
}

template <typename T>
std::vector<T*> Engine::FindObjectsOfType() const {
  std::vector<T*> found;
  for (Component* c : _components) {
    if (!c || c->_destroyPending || !c->GetGameObject().ActiveInHierarchy() ||
        c->GetGameObject().IsDestroyPending())
      continue;
    if (auto* typed = dynamic_cast<T*>(c)) found.push_back(typed);
  }
  return found;
}

}  // namespace makiru
