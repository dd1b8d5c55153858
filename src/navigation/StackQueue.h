#pragma once
// A double-ended waiting list: Push puts an element in front, Enqueue behind; Pop takes the
// front, Dequeue the back. Taking always from the front gives last-in-first-out order among
// pushed elements ahead of first-in-first-out order among enqueued ones.
//
//   StackQueue<int> list;
//   list.Enqueue(1); list.Enqueue(2); list.Push(3);   // 3 1 2
//   list.Pop();                                        // 3
//
// Pop, Dequeue and the peeks give a default-constructed T on an empty list. Iteration runs
// front to back.

#include <algorithm>
#include <cstddef>
#include <deque>

namespace makiru {

template <typename T>
class StackQueue {
 public:
  void Push(T obj) { _items.push_front(std::move(obj)); }
  void Enqueue(T obj) { _items.push_back(std::move(obj)); }

  T Pop() {
    if (_items.empty()) return T();
    T front = std::move(_items.front());
    _items.pop_front();
    return front;
  }
  T Dequeue() {
    if (_items.empty()) return T();
    T back = std::move(_items.back());
    _items.pop_back();
    return back;
  }
  T PeekStack() const { return _items.empty() ? T() : _items.front(); }
  T PeekQueue() const { return _items.empty() ? T() : _items.back(); }

  std::size_t Count() const { return _items.size(); }
  void Clear() { _items.clear(); }
  bool CheckIfExists(const T& obj) const {
    return std::find(_items.begin(), _items.end(), obj) != _items.end();
  }

  auto begin() const { return _items.begin(); }
  auto end() const { return _items.end(); }

 private:
  std::deque<T> _items;
};

}  // namespace makiru
