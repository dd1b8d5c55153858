#pragma once
// Callbacks bound weakly to their receiver: once the receiver is gone, calling one does nothing.
//
//   ZelTqControllerBase::DoAfterInitialized(BindWeak<&GameController::InitializeGame>(this));
//   Tweens::DelayedCall(1, BindWeak(this, [](Cutter& cutter) { cutter.Stop(); }));
//   request.OnDone(BindWeak(session, [](Session& s, int status) { s.Finish(status); }));
//
// The receiver is a scene object or component (held through its Ref, so it counts as gone from
// the end of the frame in which it was destroyed), or anything owned by a std::shared_ptr (held
// through a std::weak_ptr). The callable receives the live receiver first, then the call's own
// arguments; the result is void, since a call that does nothing has no value to give. Use it
// wherever a callback is kept by something that may outlive the receiver: routines, tweens,
// gates, completions. Main thread only.

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/Ref.h"

namespace makiru {
namespace weak_detail {

// How a receiver is held weakly, and how it is reached again.
template <typename T>
struct ObjectHandle {
  Ref<T> ref;
  T* Lock() const { return ref.Get(); }
};

template <typename T>
struct SharedHandle {
  std::weak_ptr<T> weak;
  // The callback runs with the receiver kept alive for its duration.
  std::shared_ptr<T> Lock() const { return weak.lock(); }
};

template <typename Handle, typename F>
class WeakCallback {
 public:
  WeakCallback(Handle handle, F f) : _handle(std::move(handle)), _f(std::move(f)) {}

  template <typename... Args>
  void operator()(Args&&... args) const {
    if (auto receiver = _handle.Lock()) std::invoke(_f, *receiver, std::forward<Args>(args)...);
  }

 private:
  Handle _handle;
  F _f;
};

}  // namespace weak_detail

template <typename T, typename F>
requires std::is_base_of_v<Object, T>
auto BindWeak(T* receiver, F f) {
  return weak_detail::WeakCallback<weak_detail::ObjectHandle<T>, F>({Ref<T>(receiver)},
                                                                    std::move(f));
}

template <typename T, typename F>
auto BindWeak(const std::shared_ptr<T>& receiver, F f) {
  return weak_detail::WeakCallback<weak_detail::SharedHandle<T>, F>({receiver}, std::move(f));
}

template <typename T, typename F>
auto BindWeak(std::weak_ptr<T> receiver, F f) {
  return weak_detail::WeakCallback<weak_detail::SharedHandle<T>, F>({std::move(receiver)},
                                                                    std::move(f));
}

// A member function, called with the call's arguments.
template <auto Method, typename R>
auto BindWeak(R&& receiver) {
  return BindWeak(std::forward<R>(receiver), [](auto& self, auto&&... args) {
    std::invoke(Method, self, std::forward<decltype(args)>(args)...);
  });
}

}  // namespace makiru
