#pragma once
// A scene object: a named node of the hierarchy with a transform and components.
//
// Objects are created and owned by the Engine (CreateGameObject, Instantiate) and destroyed
// by it at the end of the frame in which Engine::Destroy was called; hold them through
// Ref<GameObject>. Adding a component to an active object runs its Awake and OnEnable at once.

#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Transform.h"

namespace makiru {

class GameObject final : public Object {
 public:
  GameObject(Engine& engine, std::string name);
  ~GameObject() override;

  Engine& GetEngine() const { return *_engine; }
  Transform& GetTransform() { return _transform; }
  const Transform& GetTransform() const { return _transform; }

  template <typename T, typename... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& added = *component;
    Attach(std::move(component));
    return added;
  }

  // The first component of type T not being destroyed. Remembered per type until the
  // object's components change, so a lookup repeated every frame casts nothing.
  template <typename T>
  T* GetComponent() const {
    return static_cast<T*>(Typed<T>().first);
  }

  // Calls `call` with every component of type T not being destroyed, in order.
  template <typename T, typename Call>
  void ForEachComponent(Call&& call) const {
    const TypedEntry entry = Typed<T>();  // a copy: `call` may look up other types
    if (!entry.first) return;
    call(*static_cast<T*>(entry.first));
    if (!entry.more) return;
    for (std::size_t i = entry.firstIndex + 1; i < _components.size(); ++i)
      if (auto* typed = dynamic_cast<T*>(_components[i].get());
          typed && !_components[i]->_destroyPending)
        call(*typed);
  }

  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (const Transform* child : _transform.Children())
      if (T* found = child->GetGameObject().GetComponentInChildren<T>(includeInactive))
        return found;
    return nullptr;
  }

  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    CollectInChildren(found, includeInactive);
    return found;
  }
  // The same into `found` (emptied first), so that a caller asking often reuses one buffer.
  template <typename T>
  void GetComponentsInChildren(std::vector<T*>& found, bool includeInactive = false) const {
    found.clear();
    CollectInChildren(found, includeInactive);
  }

  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);

  int Layer() const { return _layer; }
  void SetLayer(int layer) { _layer = layer; }

  // Kept when the scene is replaced; the engine's own services live on such objects.
  bool DontDestroyOnLoad() const { return _dontDestroyOnLoad; }
  void MarkDontDestroyOnLoad() { _dontDestroyOnLoad = true; }

  // Destroyed itself or through an ancestor at the end of this frame.
  bool IsDestroyPending() const;

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;

  void Attach(std::unique_ptr<Component> component);
  // Recomputes the active state of this subtree and runs Awake / OnEnable / OnDisable.
  void OnHierarchyChanged();

  // What a typed lookup found: the first match (as a T*), where, and whether more follow.
  struct TypedEntry {
    const void* key;
    void* first;
    std::size_t firstIndex;
    bool more;
  };
  template <typename>
  struct TypeKey {
    static constexpr char id = 0;
  };

  template <typename T>
  const TypedEntry& Typed() const {
    const void* key = &TypeKey<T>::id;
    for (const TypedEntry& entry : _typeCache)
      if (entry.key == key) return entry;
    TypedEntry entry{key, nullptr, 0, false};
    for (std::size_t i = 0; i < _components.size(); ++i) {
      auto* typed = dynamic_cast<T*>(_components[i].get());
      if (!typed || _components[i]->_destroyPending) continue;
      if (entry.first) {
        entry.more = true;
        break;
      }
      entry.first = typed;
      entry.firstIndex = i;
    }
    _typeCache.push_back(entry);
    return _typeCache.back();
  }

  template <typename T>
  void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return;
    for (const auto& c : _components)
      if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->_destroyPending)
        found.push_back(typed);
    for (const Transform* child : _transform.Children())
      child->GetGameObject().CollectInChildren(found, includeInactive);
  }

  Engine* _engine;
  Transform _transform;
  std::vector<std::unique_ptr<Component>> _components;
  // Typed lookups since the components last changed; cleared on every change.
  mutable std::vector<TypedEntry> _typeCache;
  std::size_t _index = 0;  // place in the engine's list of objects
  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _dontDestroyOnLoad = false;
  bool _destroyPending = false;
  int _layer = 0;
};

}  // namespace makiru
