#pragma once
// The points of a trail, oldest first: a ring buffer, so that points recorded at the front and
// aged out at the back reuse the same memory once it has grown to the trail's working length.
//
//   TrailPoints points;
//   points.push_back({position, now});
//   while (!points.empty() && now - points.front().time >= life) points.pop_front();
//   for (std::size_t i = 0; i < points.size(); ++i) Draw(points[i]);
//
// The storage only grows (doubling when full); clear() keeps it.

#include <cstddef>
#include <vector>

#include "platform/Math.h"

namespace makiru {

struct TrailPoint {
  Vector3 position;
  // Scaled time at which the point was recorded.
  double time = 0;
};

class TrailPoints {
 public:
  std::size_t size() const { return _count; }
  bool empty() const { return _count == 0; }
  const TrailPoint& operator[](std::size_t i) const { return _ring[(_head + i) % _ring.size()]; }
  const TrailPoint& front() const { return (*this)[0]; }
  const TrailPoint& back() const { return (*this)[_count - 1]; }

  void push_back(const TrailPoint& point) {
    if (_count == _ring.size()) Grow();
    _ring[(_head + _count) % _ring.size()] = point;
    ++_count;
  }
  void pop_front() {
    _head = (_head + 1) % _ring.size();
    --_count;
  }
  void clear() {
    _head = 0;
    _count = 0;
  }

 private:
  // Unrolls the ring into a buffer twice as large, oldest point first.
  void Grow() {
    std::vector<TrailPoint> larger;
    larger.reserve(_ring.empty() ? 16 : _ring.size() * 2);
    for (std::size_t i = 0; i < _count; ++i) larger.push_back((*this)[i]);
    larger.resize(larger.capacity());
    _ring = std::move(larger);
    _head = 0;
  }

  std::vector<TrailPoint> _ring;
  std::size_t _head = 0;
  std::size_t _count = 0;
};

}  // namespace makiru
