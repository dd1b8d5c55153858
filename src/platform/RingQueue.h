#pragma once
// A first-in, first-out queue that keeps its storage: elements sit in a ring over one vector,
// so a queue that is pushed and popped in turn (ready copies of a pool, the last plays of a
// sound) stops allocating once it has held its most elements at once. A std::deque, by
// contrast, allocates and frees a block each time its ends move past one.
//
//   RingQueue<Ref<GameObject>> ready;
//   ready.push_back(copy);
//   GameObject* next = ready.front().Get();
//   ready.pop_front();
//
// A popped element is replaced by a default-made one at once, so it lets go of what it held.
// Growing moves the elements into a vector twice as large; iterators and references are good
// until the next push_back or pop_front. Not thread-safe.

#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace makiru {

template <typename T>
class RingQueue {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    const_iterator() = default;
    reference operator*() const { return (*_queue)[_index]; }
    pointer operator->() const { return &(*_queue)[_index]; }
    const_iterator& operator++() {
      ++_index;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++_index;
      return before;
    }
    bool operator==(const const_iterator& other) const { return _index == other._index; }

   private:
    friend class RingQueue;
    const_iterator(const RingQueue* queue, std::size_t index) : _queue(queue), _index(index) {}
    const RingQueue* _queue = nullptr;
    std::size_t _index = 0;
  };

  RingQueue() = default;
  // Room for `capacity` elements from the start.
  explicit RingQueue(std::size_t capacity) : _slots(capacity) {}

  bool empty() const { return _size == 0; }
  std::size_t size() const { return _size; }

  T& front() { return _slots[_head]; }
  const T& front() const { return _slots[_head]; }
  T& back() { return (*this)[_size - 1]; }
  const T& back() const { return (*this)[_size - 1]; }
  // The element `i` places from the front.
  T& operator[](std::size_t i) { return _slots[(_head + i) % _slots.size()]; }
  const T& operator[](std::size_t i) const { return _slots[(_head + i) % _slots.size()]; }

  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, _size); }

  void push_back(T value) {
    if (_size == _slots.size()) Grow();
    _slots[(_head + _size) % _slots.size()] = std::move(value);
    ++_size;
  }
  template <typename... Args>
  void emplace_back(Args&&... args) {
    push_back(T(std::forward<Args>(args)...));
  }
  void pop_front() {
    _slots[_head] = T();
    _head = (_head + 1) % _slots.size();
    --_size;
  }
  void clear() {
    while (!empty()) pop_front();
    _head = 0;
  }

 private:
  void Grow() {
    std::vector<T> grown(_slots.empty() ? 8 : 2 * _slots.size());
    for (std::size_t i = 0; i < _size; ++i) grown[i] = std::move((*this)[i]);
    _slots = std::move(grown);
    _head = 0;
  }

  std::vector<T> _slots;
  std::size_t _head = 0;
  std::size_t _size = 0;
};

}  // namespace makiru
