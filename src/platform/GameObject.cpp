/*
 * Carries changes of activity, enabling and components from scene objects to the engine, which
 * runs the resulting hooks. Flags are written before the engine is called, so hooks see the new
 * state. Activity is cached per object and pushed down the tree, while pending destruction is
 * looked up through the ancestors on each query.
 */
#include "platform/GameObject.h"

#include "platform/Engine.h"
#include "platform/ui/RectTransform.h"

namespace makiru {

GameObject::GameObject(Engine& engine, std::string name) : _engine(&engine), _transform(*this) {
  SetName(std::move(name));
}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> component) {
  component->_gameObject = this;
  Component& added = *component;
  // Marked before the engine hears of the component, since whether a change counts as an interface
  // change depends on this mark.
  if (dynamic_cast<const RectTransform*>(&added)) _transform.MarkHoldsInterface();
  _components.push_back(std::move(component));
  _engine->OnComponentAdded(added);
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  _engine->MarkObjectChanged(*this);
  OnHierarchyChanged();
}

void GameObject::OnHierarchyChanged() {
  const Transform* parent = _transform.Parent();
  // Reads the parent's cached flag, so parents must be updated before children. Under an inactive
  // parent, SetActive(true) sets _activeSelf but leaves this false.
  const bool now = _activeSelf && (!parent || parent->GetGameObject()._activeInHierarchy);
  const bool changed = now != _activeInHierarchy;
  _activeInHierarchy = now;
  // Unchanged activity still needs tracking: moved out from under an object being destroyed,
  // a component is alive again.
  for (std::size_t i = 0; i < _components.size(); ++i) {
    // Indexed with the size read again each turn, because a hook may add components and reallocate
    // the vector.
    if (changed)
      _engine->RefreshComponentState(*_components[i]);
    else
      _engine->Track(*_components[i]);
  }
  // Children are walked by index: a hook above may add children.
  for (std::size_t i = 0; i < _transform.Children().size(); ++i)
    _transform.Children()[i]->GetGameObject().OnHierarchyChanged();
}

Transform& Component::GetTransform() const {
  return _gameObject->GetTransform();
}
Engine& Component::GetEngine() const {
  return _gameObject->GetEngine();
}

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  _gameObject->GetEngine().MarkObjectChanged(*_gameObject);
  _gameObject->GetEngine().RefreshComponentState(*this);
}

void Component::MarkSceneChanged() const {
  _gameObject->GetEngine().MarkSceneChanged();
}

bool GameObject::IsDestroyPending() const {
  for (const Transform* t = &_transform; t; t = t->Parent())
    if (t->GetGameObject()._destroyPending) return true;
  return false;
}

bool Component::IsDestroyPending() const {
  return _destroyPending || _gameObject->IsDestroyPending();
}

bool Component::IsActiveAndEnabled() const {
  // _activeInHierarchy takes no account of pending destruction, hence the separate checks.
  return _enabled && !_destroyPending && _gameObject->ActiveInHierarchy() &&
         !_gameObject->IsDestroyPending();
}

}  // namespace makiru
