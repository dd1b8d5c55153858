#pragma once
// What a tween animates: the value side of a tween, separate from its timing.
//
// The tween engine decides where in time a tween is; a TweenValue turns the eased progress
// of the current loop into a value and writes it to its target through a setter. The start
// value is read from the target when the tween first starts (after its delay), not when it
// is created, so a tween created now and delayed picks up whatever the target holds then.
//
// ValueTween<T> covers every type with TweenTraits<T> (float, double, int, Vector2, Vector3,
// Color); rotations, jumps, paths and punches have their own kinds (TransformValues.h).

#include <cmath>
#include <functional>
#include <typeinfo>
#include <utility>

#include "platform/Math.h"

namespace makiru {

class TweenValue {
 public:
  virtual ~TweenValue() = default;

  // Reads the start value from the target, unless From() has already fixed it. With
  // `relative` the end value given at creation is an offset from the start.
  virtual void Startup(bool relative) = 0;
  // Writes the value at eased progress `eased` (0 start, 1 end) of loop `increment` of an
  // incremental loop (0 otherwise): loops of that kind carry on from where the last ended.
  virtual void Apply(float eased, int increment, bool snapping) = 0;

  // From(): play from the end value to the target's current value; the target jumps to the
  // end value now. False when this kind of tween cannot run backwards from its target.
  virtual bool StartFromEnd(bool relative) {
    (void)relative;
    return false;
  }
  // From(value): play from `value` (of type `type`) to the end value; the target jumps to
  // `value` now. False when the type does not match the tween's.
  virtual bool StartFrom(const void* value, const std::type_info& type) {
    (void)value;
    (void)type;
    return false;
  }
};

// Arithmetic of a tweenable type: start + change * progress, and rounding for snapping.
template <typename T>
struct TweenTraits;

template <>
struct TweenTraits<float> {
  static float Difference(float end, float start) { return end - start; }
  static float Sum(float start, float change) { return start + change; }
  static float At(float start, float change, float p) { return start + change * p; }
  static float Snap(float v) { return std::round(v); }
};

template <>
struct TweenTraits<double> {
  static double Difference(double end, double start) { return end - start; }
  static double Sum(double start, double change) { return start + change; }
  static double At(double start, double change, float p) { return start + change * p; }
  static double Snap(double v) { return std::round(v); }
};

// Whole numbers move in whole steps: the value is the rounded interpolation.
template <>
struct TweenTraits<int> {
  static int Difference(int end, int start) { return end - start; }
  static int Sum(int start, int change) { return start + change; }
  static int At(int start, int change, float p) {
    return static_cast<int>(std::lround(start + static_cast<double>(change) * p));
  }
  static int Snap(int v) { return v; }
};

template <>
struct TweenTraits<Vector2> {
  static Vector2 Difference(Vector2 end, Vector2 start) { return end - start; }
  static Vector2 Sum(Vector2 start, Vector2 change) { return start + change; }
  static Vector2 At(Vector2 start, Vector2 change, float p) { return start + change * p; }
  static Vector2 Snap(Vector2 v) { return {std::round(v.x), std::round(v.y)}; }
};

template <>
struct TweenTraits<Vector3> {
  static Vector3 Difference(Vector3 end, Vector3 start) { return end - start; }
  static Vector3 Sum(Vector3 start, Vector3 change) { return start + change; }
  static Vector3 At(Vector3 start, Vector3 change, float p) { return start + change * p; }
  static Vector3 Snap(Vector3 v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }
};

template <>
struct TweenTraits<Color> {
  static Color Difference(Color end, Color start) {
    return {end.r - start.r, end.g - start.g, end.b - start.b, end.a - start.a};
  }
  static Color Sum(Color start, Color change) {
    return {start.r + change.r, start.g + change.g, start.b + change.b, start.a + change.a};
  }
  static Color At(Color start, Color change, float p) {
    return {start.r + change.r * p, start.g + change.g * p, start.b + change.b * p,
            start.a + change.a * p};
  }
  static Color Snap(Color c) {
    return {std::round(c.r), std::round(c.g), std::round(c.b), std::round(c.a)};
  }
};

template <typename T>
concept Tweenable = requires {
  TweenTraits<T>::At;
};

// A value read and written through a getter and a setter.
template <Tweenable T>
class ValueTween final : public TweenValue {
 public:
  using Traits = TweenTraits<T>;

  ValueTween(std::function<T()> getter, std::function<void(T)> setter, T endValue)
      : _setter(std::move(setter)), _end(endValue), _getter(std::move(getter)) {}

  void Startup(bool relative) override {
    if (_ready) return;
    _ready = true;
    _start = _getter();
    if (relative) _end = Traits::Sum(_start, _end);
    _change = Traits::Difference(_end, _start);
  }

  void Apply(float eased, int increment, bool snapping) override {
    T value = Traits::At(_start, _change, static_cast<float>(increment) + eased);
    if (snapping) value = Traits::Snap(value);
    _setter(value);
  }

  bool StartFromEnd(bool relative) override {
    const T current = _getter();
    const T from = relative ? Traits::Sum(current, _end) : _end;
    return Fix(from, current);
  }

  bool StartFrom(const void* value, const std::type_info& type) override {
    if (type != typeid(T)) return false;
    return Fix(*static_cast<const T*>(value), _end);
  }

 private:
  bool Fix(T from, T to) {
    _ready = true;
    _start = from;
    _end = to;
    _change = Traits::Difference(_end, _start);
    _setter(_start);
    return true;
  }

  // What Apply reads comes first, next to the object's start.
  std::function<void(T)> _setter;
  T _start{};
  T _change{};
  T _end;
  bool _ready = false;
  std::function<T()> _getter;
};

}  // namespace makiru
