#pragma once
// A list of listeners that an interface control calls, such as Button::OnClick.
//
//   button.OnClick().AddListener(EventHandler<>::Bind<&UpgradeButton::OnUpgradeClick>(this));
//   button.OnClick().AddListener(EventHandler<>::Make(this, [this] { Close(); }));
//   button.OnClick().RemoveListener(EventHandler<>::Bind<&UpgradeButton::OnUpgradeClick>(this));
//
// Listeners are called in the order they were added; one may add or remove listeners (itself
// included) while it is called, which takes effect from the next Invoke. RemoveListener takes
// out the first listener equal to the given one, as Event does.

#include "platform/Event.h"

namespace makiru {

class UiEvent {
 public:
  using Listener = EventHandler<>;

  void AddListener(Listener listener) { _listeners.Add(std::move(listener)); }
  void RemoveListener(const Listener& listener) { _listeners.Remove(listener); }
  void RemoveAllListeners() { _listeners.Clear(); }
  void Invoke() const { _listeners.Raise(); }
  std::size_t ListenerCount() const { return _listeners.Count(); }

 private:
  Event<> _listeners;
};

}  // namespace makiru
