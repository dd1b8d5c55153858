#pragma once
// A list of listeners that an interface control calls, such as Button::OnClick.
//
//   _clicks += button.OnClick().AddListener(EventHandler<>::Bind<&UpgradeButton::OnClick>(this));
//   _clicks += button.OnClick().AddListener([this] { Close(); });
//   _clicks.Clear();  // ScopedConnections, as for Event
//
// Listeners are called in the order they were added; one may add or remove listeners (itself
// included) while it is called, as Event allows. RemoveListener takes out the first listener
// bound to the same receiver and member function, as Event::Remove does.

#include "platform/Event.h"

namespace makiru {

class UiEvent {
 public:
  using Listener = EventHandler<>;

  [[nodiscard]] Connection AddListener(Listener listener) {
    return _listeners.Add(std::move(listener));
  }
  [[nodiscard]] Connection AddListener(const BoundHandler<>& listener) {
    return _listeners.Add(listener);
  }
  void RemoveListener(const BoundHandler<>& listener) { _listeners.Remove(listener); }
  void RemoveAllListeners() { _listeners.Clear(); }
  void Invoke() const { _listeners.Raise(); }
  std::size_t ListenerCount() const { return _listeners.Count(); }

 private:
  Event<> _listeners;
};

}  // namespace makiru
