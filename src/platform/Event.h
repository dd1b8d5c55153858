#pragma once
// Class-wide events: multicast lists of handlers.
//
//   static Event<bool> Completed;
//   Completed.Add(EventHandler<bool>::Bind<&InGameController::OnLevelCompleted>(this));
//   Completed.Raise(true);
//   Completed.Remove(EventHandler<bool>::Bind<&InGameController::OnLevelCompleted>(this));
//
// Adding appends; removing takes out the first handler equal to the given one (same receiver
// and same member function, or same owner and same lambda type) and does nothing without
// one; raising calls the handlers synchronously in the order they were added. A raise walks
// the list as it was when the raise began, so handlers may add or remove handlers (themselves
// included) while it runs. Main thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace makiru {

template <typename... Args>
class EventHandler {
 public:
  // A member function of a receiver; equal to every other binding of the same pair.
  template <auto Method, typename C>
  static EventHandler Bind(C* receiver) {
    return EventHandler(receiver, &MethodTag<Method>::id,
                        [receiver](Args... args) { (receiver->*Method)(args...); });
  }

  // A callable owned by `owner`; equal to another of the same owner and callable type.
  template <typename F>
  static EventHandler Make(const void* owner, F&& f) {
    return EventHandler(owner, &TypeTag<std::decay_t<F>>::id,
                        std::function<void(Args...)>(std::forward<F>(f)));
  }

  bool operator==(const EventHandler& other) const {
    return _target == other._target && _method == other._method;
  }

  void operator()(Args... args) const { _call(args...); }

 private:
  // One address per member function or callable type gives handlers their identity.
  template <auto>
  struct MethodTag {
    static constexpr char id = 0;
  };
  template <typename>
  struct TypeTag {
    static constexpr char id = 0;
  };

  EventHandler(const void* target, const void* method, std::function<void(Args...)> call)
      : _target(target), _method(method), _call(std::move(call)) {}

  const void* _target;
  const void* _method;
  std::function<void(Args...)> _call;
};

template <typename... Args>
class Event {
 public:
  using Handler = EventHandler<Args...>;

  void Add(Handler handler) {
    _handlers.push_back(std::make_shared<const Handler>(std::move(handler)));
  }

  void Remove(const Handler& handler) {
    for (auto it = _handlers.begin(); it != _handlers.end(); ++it) {
      if (**it == handler) {
        _handlers.erase(it);
        return;
      }
    }
  }

  void Raise(Args... args) const {
    if (_handlers.empty()) return;
    const auto snapshot = _handlers;
    for (const auto& handler : snapshot) (*handler)(args...);
  }

  bool Contains(const Handler& handler) const {
    for (const auto& h : _handlers)
      if (*h == handler) return true;
    return false;
  }

  std::size_t Count() const { return _handlers.size(); }
  void Clear() { _handlers.clear(); }

 private:
  std::vector<std::shared_ptr<const Handler>> _handlers;
};

}  // namespace makiru
