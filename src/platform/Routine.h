#pragma once
// Routines: step-wise tasks written as C++20 coroutines that the frame loop resumes.
//
//   Routine GameController::EndGameRoutine(bool success) {
//     co_yield Wait::Seconds(1);            // scaled game time
//     ...
//   }
//
// A Routine is a generator of wait instructions, driven from outside like an enumerator:
// MoveNext() runs the body up to its next co_yield (or its end) and Current() is the
// instruction it yielded. Nothing runs at construction. The RoutineScheduler drives
// routines in the frame loop; the keyed runner of the kit wraps them and forwards their
// instructions. An exception thrown by the body ends the routine and leaves MoveNext.
//
// Each routine knows the function that made it (DeclaringClass() and Name(), taken from the
// compiler's name of the coroutine function), so all routines of one function share an
// identity.
//
// A routine's frame comes from the BlockCache: routines started over and over (a delayed
// action per money change, a wait per drag) reuse the frames of those that ended.

#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <source_location>
#include <string>
#include <utility>

#include "platform/BlockCache.h"

namespace makiru {

struct WaitInstruction {
  enum class Kind { NextFrame, Seconds, RealSeconds, Until, FixedStep };
  Kind kind = Kind::NextFrame;
  double seconds = 0;
  std::function<bool()> until;
};

namespace Wait {
inline WaitInstruction NextFrame() {
  return {};
}
inline WaitInstruction Seconds(double s) {
  return {WaitInstruction::Kind::Seconds, s, {}};
}
inline WaitInstruction RealSeconds(double s) {
  return {WaitInstruction::Kind::RealSeconds, s, {}};
}
inline WaitInstruction Until(std::function<bool()> p) {
  return {WaitInstruction::Kind::Until, 0, std::move(p)};
}
inline WaitInstruction FixedStep() {
  return {WaitInstruction::Kind::FixedStep, 0, {}};
}
}  // namespace Wait

class Routine {
 public:
  struct promise_type {
    explicit promise_type(std::source_location where = std::source_location::current())
        : signature(where.function_name()) {}

    static void* operator new(std::size_t size) { return BlockCache::Allocate(size); }
    static void operator delete(void* frame, std::size_t size) noexcept {
      BlockCache::Release(frame, size);
    }

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(WaitInstruction instruction) {
      current = std::move(instruction);
      return {};
    }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    WaitInstruction current;
    std::exception_ptr error;
    const char* signature;
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Release();
      _handle = std::exchange(other._handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Release(); }

  // True when this holds a routine body at all (a default-constructed Routine is empty).
  explicit operator bool() const { return static_cast<bool>(_handle); }
  bool Done() const { return !_handle || _handle.done(); }

  // Runs the body to its next step; false once it has ended. Rethrows what the body threw.
  bool MoveNext() {
    if (Done()) return false;
    _handle.resume();
    if (_handle.promise().error) {
      auto error = std::exchange(_handle.promise().error, nullptr);
      std::rethrow_exception(error);
    }
    return !_handle.done();
  }

  const WaitInstruction& Current() const { return _handle.promise().current; }

  // The class that declares the routine function ("" outside a class) and its name.
  std::string DeclaringClass() const;
  std::string Name() const;

 private:
  explicit Routine(std::coroutine_handle<promise_type> handle) : _handle(handle) {}
  void Release() {
    if (_handle) _handle.destroy();
    _handle = {};
  }

  std::coroutine_handle<promise_type> _handle;
};

}  // namespace makiru
