#pragma once
// Class-wide events: multicast lists of handlers, and the connections that end a subscription.
//
//   static Event<bool> Completed;
//
//   class Panel : public Component {
//     void OnEnable() override {
//       _subscriptions += Completed.Add(EventHandler<bool>::Bind<&Panel::OnCompleted>(this));
//       _subscriptions += Completed.Add([this](bool ok) { Show(ok); });
//     }
//     void OnDisable() override { _subscriptions.Clear(); }
//     ScopedConnections _subscriptions;  // also ends them when the panel is destroyed
//   };
//
// Add appends a handler and returns the Connection that ends it; it is [[nodiscard]] because a
// subscription nobody can end outlives its receiver. Keep it in a ScopedConnection (one) or in
// ScopedConnections (several), which end their subscriptions when they are destroyed. A handler
// made with Bind<&T::M>(receiver) has an identity (the receiver and the member function), so
// Remove(binding) also ends it exactly; a lambda has none, and Remove does not accept one.
//
// Raising calls the handlers synchronously in the order they were added. A raise walks the list
// as it was when the raise began: a handler added meanwhile is first called by the next raise; a
// handler removed meanwhile is not called again, not even by the raise in progress. Handlers sit
// in stable slots: a removal during a raise leaves a tombstone that the end of the outermost
// raise sweeps away, so a raise allocates nothing. An ended handler's box is kept, emptied, for
// the next Add of the same event, so an object that subscribes again each time it is enabled
// costs no allocation once the event has seen its most handlers; the new handler still goes to
// the end of the list. A connection outliving its event does nothing when ended. Main thread
// only.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace makiru {

template <typename... Args>
class BoundHandler;

// A callable that an event calls. Any callable converts to it; only Bind gives it an identity.
template <typename... Args>
class EventHandler {
 public:
  template <typename F>
  requires(!std::is_same_v<std::decay_t<F>, EventHandler> && std::is_invocable_v<F&, Args...>)
      EventHandler(F&& f)
      : _call(std::forward<F>(f)) {}

  // A member function of a receiver; equal to every other binding of the same pair.
  template <auto Method, typename C>
  static BoundHandler<Args...> Bind(C* receiver);
  // A free or class-wide function; equal to every other binding of the same function.
  template <auto Function>
  static BoundHandler<Args...> Bind();

  void operator()(Args... args) const { _call(args...); }

 private:
  friend class BoundHandler<Args...>;
  template <typename...>
  friend class Event;

  EventHandler(const void* target, const void* method, std::function<void(Args...)> call)
      : _target(target), _method(method), _call(std::move(call)) {}

  bool SameIdentity(const void* target, const void* method) const {
    return _method != nullptr && _target == target && _method == method;
  }
  // Destroys the callable, so that the box can be reused.
  void Empty() {
    _target = nullptr;
    _method = nullptr;
    _call = nullptr;
  }

  const void* _target = nullptr;
  const void* _method = nullptr;
  std::function<void(Args...)> _call;
};

// A handler made by EventHandler::Bind: the only kind Event::Remove accepts.
template <typename... Args>
class BoundHandler {
 public:
  operator EventHandler<Args...>() const { return EventHandler<Args...>(_target, _method, _call); }
  bool operator==(const BoundHandler& other) const {
    return _target == other._target && _method == other._method;
  }

 private:
  friend class EventHandler<Args...>;
  template <typename...>
  friend class Event;

  BoundHandler(const void* target, const void* method, std::function<void(Args...)> call)
      : _target(target), _method(method), _call(std::move(call)) {}

  const void* _target;
  const void* _method;
  std::function<void(Args...)> _call;
};

namespace event_detail {

// One address per member function gives bindings their identity.
template <auto>
struct MethodTag {
  static constexpr char id = 0;
};

// What a connection needs of its event, whatever the event's arguments.
class SlotOwner {
 public:
  virtual ~SlotOwner() = default;
  virtual void End(std::uint64_t id) = 0;
  virtual bool Holds(std::uint64_t id) const = 0;
};

}  // namespace event_detail

template <typename... Args>
template <auto Method, typename C>
BoundHandler<Args...> EventHandler<Args...>::Bind(C* receiver) {
  return BoundHandler<Args...>(receiver, &event_detail::MethodTag<Method>::id,
                               [receiver](Args... args) { (receiver->*Method)(args...); });
}

template <typename... Args>
template <auto Function>
BoundHandler<Args...> EventHandler<Args...>::Bind() {
  return BoundHandler<Args...>(nullptr, &event_detail::MethodTag<Function>::id,
                               [](Args... args) { Function(args...); });
}

// One subscription. Copyable and non-owning: ending it through any copy ends it for all.
class Connection {
 public:
  Connection() = default;

  // Ends the subscription; does nothing when it has ended or the event is gone.
  void Disconnect() {
    if (auto owner = _owner.lock()) owner->End(_id);
    _owner.reset();
  }
  bool Connected() const {
    const auto owner = _owner.lock();
    return owner && owner->Holds(_id);
  }

 private:
  template <typename...>
  friend class Event;
  Connection(std::weak_ptr<event_detail::SlotOwner> owner, std::uint64_t id)
      : _owner(std::move(owner)), _id(id) {}

  std::weak_ptr<event_detail::SlotOwner> _owner;
  std::uint64_t _id = 0;
};

// Owns one subscription and ends it when destroyed or reassigned. Move-only.
class ScopedConnection {
 public:
  ScopedConnection() = default;
  ScopedConnection(Connection connection) : _connection(std::move(connection)) {}
  ScopedConnection(const ScopedConnection&) = delete;
  ScopedConnection& operator=(const ScopedConnection&) = delete;
  ScopedConnection(ScopedConnection&& other) noexcept
      : _connection(std::exchange(other._connection, Connection())) {}
  ScopedConnection& operator=(ScopedConnection&& other) noexcept {
    if (this != &other) {
      _connection.Disconnect();
      _connection = std::exchange(other._connection, Connection());
    }
    return *this;
  }
  ~ScopedConnection() { _connection.Disconnect(); }

  void Disconnect() { _connection.Disconnect(); }
  bool Connected() const { return _connection.Connected(); }

 private:
  Connection _connection;
};

// Owns any number of subscriptions; Clear (or destruction) ends them all.
class ScopedConnections {
 public:
  ScopedConnections& operator+=(Connection connection) {
    _connections.emplace_back(std::move(connection));
    return *this;
  }
  void Clear() { _connections.clear(); }
  bool Empty() const { return _connections.empty(); }

 private:
  std::vector<ScopedConnection> _connections;
};

template <typename... Args>
class Event {
 public:
  using Handler = EventHandler<Args...>;
  using Binding = BoundHandler<Args...>;

  // Subscriptions belong to one event object: a copy starts with none, and assigning to an
  // event ends its own. A move takes the subscriptions along, connections included.
  constexpr Event() = default;
  Event(const Event&) {}
  Event(Event&& other) noexcept : _slots(std::move(other._slots)) {}
  Event& operator=(const Event& other) {
    if (this != &other) Clear();
    return *this;
  }
  Event& operator=(Event&& other) noexcept {
    if (this != &other) {
      Clear();
      _slots = std::move(other._slots);
    }
    return *this;
  }
  // Ends every subscription, so that connections kept elsewhere do nothing.
  ~Event() { Clear(); }

  [[nodiscard]] Connection Add(Handler handler) {
    if (!_slots) _slots = std::make_shared<Slots>();
    const std::uint64_t id = _slots->Append(std::move(handler));
    return Connection(_slots, id);
  }
  [[nodiscard]] Connection Add(const Binding& binding) { return Add(Handler(binding)); }

  // Takes out the first live handler bound to the same receiver and member function; does
  // nothing without one.
  void Remove(const Binding& binding) {
    if (_slots) _slots->EndFirst(binding._target, binding._method);
  }

  void Raise(Args... args) const {
    if (!_slots || _slots->Empty()) return;
    // A handler may destroy the object that holds this event; the slots live on to the end.
    const std::shared_ptr<Slots> keep = _slots;
    keep->Raise(args...);
  }

  bool Contains(const Binding& binding) const {
    return _slots && _slots->FindFirst(binding._target, binding._method) != nullptr;
  }

  std::size_t Count() const { return _slots ? _slots->Live() : 0; }
  void Clear() {
    if (_slots) _slots->EndAll();
  }

 private:
  // A handler in a place of its own, stable while a raise calls it; an emptied box waits in
  // the event's chain of spare boxes for the next Add.
  struct Box {
    explicit Box(Handler h) : handler(std::move(h)) {}
    Handler handler;
    std::unique_ptr<Box> nextSpare;
  };

  struct Slot {
    std::uint64_t id;
    std::unique_ptr<Box> box;
    bool live;
  };

  class Slots final : public event_detail::SlotOwner {
   public:
    ~Slots() override {
      // One spare at a time, so that a long chain does not recurse.
      while (_spare) _spare = std::move(_spare->nextSpare);
    }

    std::uint64_t Append(Handler handler) {
      std::unique_ptr<Box> box;
      if (_spare) {
        box = std::move(_spare);
        _spare = std::move(box->nextSpare);
        box->handler = std::move(handler);
      } else {
        box = std::make_unique<Box>(std::move(handler));
      }
      const std::uint64_t id = ++_lastId;
      _slots.push_back(Slot{id, std::move(box), true});
      ++_live;
      return id;
    }

    void Raise(Args... args) {
      ++_depth;
      struct Unwind {
        Slots& slots;
        ~Unwind() {
          if (--slots._depth == 0 && slots._tombstones > 0) slots.Sweep();
        }
      } unwind{*this};
      const std::size_t count = _slots.size();
      for (std::size_t i = 0; i < count; ++i) {
        // Indexing again each time: the vector may grow while a handler runs.
        if (_slots[i].live) _slots[i].box->handler(args...);
      }
    }

    void End(std::uint64_t id) override {
      const auto it = std::lower_bound(_slots.begin(), _slots.end(), id,
                                       [](const Slot& s, std::uint64_t v) { return s.id < v; });
      if (it != _slots.end() && it->id == id && it->live) Kill(it);
    }
    bool Holds(std::uint64_t id) const override {
      const auto it = std::lower_bound(_slots.begin(), _slots.end(), id,
                                       [](const Slot& s, std::uint64_t v) { return s.id < v; });
      return it != _slots.end() && it->id == id && it->live;
    }

    void EndFirst(const void* target, const void* method) {
      for (auto it = _slots.begin(); it != _slots.end(); ++it) {
        if (it->live && it->box->handler.SameIdentity(target, method)) {
          Kill(it);
          return;
        }
      }
    }
    const Handler* FindFirst(const void* target, const void* method) const {
      for (const Slot& s : _slots)
        if (s.live && s.box->handler.SameIdentity(target, method)) return &s.box->handler;
      return nullptr;
    }

    void EndAll() {
      if (_depth == 0) {
        // Handlers die only once the list is consistent again: a handler's destructor may end
        // another subscription of this event.
        const std::vector<Slot> ended = std::move(_slots);
        _slots.clear();
        _live = 0;
        return;
      }
      for (Slot& s : _slots) {
        if (!s.live) continue;
        s.live = false;
        ++_tombstones;
      }
      _live = 0;
    }

    bool Empty() const { return _live == 0; }
    std::size_t Live() const { return _live; }

   private:
    using Iterator = typename std::vector<Slot>::iterator;

    // Outside a raise the slot goes at once; inside, it stays as a tombstone, since the handler
    // may be the one running.
    void Kill(Iterator it) {
      it->live = false;
      --_live;
      if (_depth > 0) {
        ++_tombstones;
      } else {
        Release(it);
      }
    }

    // One tombstone at a time: each handler is destroyed once its slot has left the list, and
    // whatever its destructor does (ending, adding, raising) finds the list whole.
    void Sweep() {
      while (_tombstones > 0) {
        const auto it =
            std::find_if(_slots.begin(), _slots.end(), [](const Slot& s) { return !s.live; });
        --_tombstones;
        Release(it);
      }
    }

    // Takes the slot out of the list, then empties its handler and keeps the box for reuse.
    void Release(Iterator it) {
      std::unique_ptr<Box> box = std::move(it->box);
      _slots.erase(it);
      box->handler.Empty();
      box->nextSpare = std::move(_spare);
      _spare = std::move(box);
    }

    std::vector<Slot> _slots;
    std::unique_ptr<Box> _spare;  // the first emptied box of an ended handler
    std::uint64_t _lastId = 0;
    std::size_t _live = 0;
    std::size_t _tombstones = 0;
    int _depth = 0;
  };

  std::shared_ptr<Slots> _slots;
};

}  // namespace makiru
