#pragma once
// Runs routines in the frame loop. Start() runs a routine's first step at once (up to its
// first wait); afterwards the engine resumes it when its wait is over: frame waits after
// Update, fixed-step waits right after the next fixed step. A wait never ends in the frame in
// which it began. A routine hosted by a component ends when the host is destroyed or its
// object deactivated.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/Routine.h"

namespace makiru {

class FrameTime;

class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool Running() const;

 private:
  friend class RoutineScheduler;
  struct State;
  explicit RoutineHandle(std::weak_ptr<State> state) : _state(std::move(state)) {}
  std::weak_ptr<State> _state;
};

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const FrameTime& time) : _time(time) {}

  RoutineHandle Start(Routine routine, Component* host = nullptr);
  void Stop(const RoutineHandle& handle);
  std::size_t Count() const;

  void ResumeAfterUpdate();
  void ResumeAfterFixedStep();
  void Clear() { _entries.clear(); }

 private:
  using Entry = RoutineHandle::State;
  void Advance(Entry& entry);
  bool HostGone(const Entry& entry) const;
  void Compact();

  const FrameTime& _time;
  std::vector<std::shared_ptr<Entry>> _entries;
  int _resumeDepth = 0;
};

}  // namespace makiru
