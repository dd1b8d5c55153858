#pragma once
// The components that one frame hook (Update, LateUpdate, FixedUpdate) reaches this moment:
// started, enabled, on an active object, not being destroyed, and with a hook of their own.
// The engine keeps one list per hook and edits it when a component's state changes, so a
// frame visits only what is alive instead of every component of the scene.
//
//   _update.Add(component);                       // it started, or was enabled again
//   _update.Walk(limit, [](Component& c) { c.Update(); });
//
// Entries stay in creation order (the component's creation number). A walk visits what was
// created before it began (`limit`); while it runs, a component enabled further down the list
// is still visited this time, one enabled above the cursor waits for the next walk, and one
// removed is skipped at once: its entry becomes a hole that is closed once the walk ends.
// Walks do not nest. Main thread only.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace makiru {

class Component;

class HookList {
 public:
  void Add(Component& component, std::uint64_t order) {
    auto at = Position(order);
    if (at != _entries.end() && at->order == order) {
      at->component = &component;  // a hole left by the same component during this walk
      return;
    }
    const auto index = static_cast<std::size_t>(at - _entries.begin());
    _entries.insert(at, {order, &component});
    if (_walking && index <= _cursor) ++_cursor;
  }

  void Remove(std::uint64_t order) {
    auto at = Position(order);
    if (at == _entries.end() || at->order != order) return;
    if (_walking) {
      at->component = nullptr;
      _holes = true;
    } else {
      _entries.erase(at);
    }
  }

  // Calls `call` for every listed component created before `limit`, in creation order.
  template <typename Call>
  void Walk(std::uint64_t limit, Call&& call) {
    const Walking walking(*this);
    for (_cursor = 0; _cursor < _entries.size() && _entries[_cursor].order < limit; ++_cursor)
      if (Component* c = _entries[_cursor].component) call(*c);
  }

  std::size_t Size() const { return _entries.size(); }

 private:
  struct Entry {
    std::uint64_t order;
    Component* component;
  };

  // Closes the holes of a walk when it ends, also when a hook throws out of it.
  class Walking {
   public:
    explicit Walking(HookList& list) : _list(list) { _list._walking = true; }
    ~Walking() {
      _list._walking = false;
      if (_list._holes) {
        std::erase_if(_list._entries, [](const Entry& e) { return e.component == nullptr; });
        _list._holes = false;
      }
    }
    Walking(const Walking&) = delete;
    Walking& operator=(const Walking&) = delete;

   private:
    HookList& _list;
  };

  std::vector<Entry>::iterator Position(std::uint64_t order) {
    return std::lower_bound(_entries.begin(), _entries.end(), order,
                            [](const Entry& e, std::uint64_t o) { return e.order < o; });
  }

  std::vector<Entry> _entries;
  std::size_t _cursor = 0;
  bool _walking = false;
  bool _holes = false;
};

}  // namespace makiru
