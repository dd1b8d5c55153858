/*
 * Keeps started routines in a list and runs each one step further when its wait is over. Start and
 * both resume passes go through Advance, which runs the step and records when the next wait may
 * end. Ending or stopping a routine only marks its entry finished; Compact removes marked entries
 * later. Handles watch the same entries through weak pointers.
 */
#include "platform/RoutineScheduler.h"

#include <algorithm>

#include "platform/BlockCache.h"
#include "platform/Console.h"
#include "platform/FrameTime.h"
#include "platform/GameObject.h"

namespace makiru {

// Clock comparisons allow for the rounding of summed frame times.
constexpr double kTimeEpsilon = 1e-9;

struct RoutineHandle::State {
  Routine routine;
  // Tells a routine that never had a host from one whose host is destroyed; the Ref is empty in
  // both cases.
  bool hosted = false;
  Ref<Component> host;
  WaitInstruction wait;
  double resumeAt = 0;
  long long readyFrame = 0;
  long long fixedStepsAtWait = 0;
  bool finished = false;
};

bool RoutineHandle::Running() const {
  const auto state = _state.lock();
  return state && !state->finished;
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* host) {
  // Entries come and go with every routine; the cache keeps their blocks for the next ones.
  auto entry = std::allocate_shared<Entry>(BlockAllocator<Entry>());
  entry->routine = std::move(routine);
  entry->hosted = host != nullptr;
  entry->host = host;
  _entries.push_back(entry);
  Advance(*entry);
  // Erasing during a resume pass would shift the indices it walks by, so a Start made from inside
  // one leaves the removal to a later Compact.
  if (_resumeDepth == 0) Compact();
  return RoutineHandle(entry);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  // Marking alone lets a routine stop itself: its coroutine frame must not be destroyed while its
  // body is running.
  if (auto state = handle._state.lock()) state->finished = true;
}

std::size_t RoutineScheduler::Count() const {
  return static_cast<std::size_t>(
      std::count_if(_entries.begin(), _entries.end(), [](const auto& e) { return !e->finished; }));
}

void RoutineScheduler::Advance(Entry& entry) {
  try {
    if (!entry.routine.MoveNext()) {
      entry.finished = true;
      return;
    }
  } catch (const std::exception& error) {
    Console::Exception(std::string("routine ") + entry.routine.Name() + " failed: " + error.what());
    entry.finished = true;
    return;
  }
  entry.wait = entry.routine.Current();
  // A wait begun in frame 10 is not looked at before frame 11, even if it is for zero seconds.
  entry.readyFrame = _time.FrameCount() + 1;
  entry.fixedStepsAtWait = _time.FixedStepCount();
  switch (entry.wait.kind) {
    case WaitInstruction::Kind::Seconds:
      entry.resumeAt = _time.Time() + entry.wait.seconds;
      break;
    case WaitInstruction::Kind::RealSeconds:
      entry.resumeAt = _time.RealtimeSinceStartup() + entry.wait.seconds;
      break;
    default:
      break;
  }
}

bool RoutineScheduler::HostGone(const Entry& entry) const {
  if (!entry.hosted) return false;
  const Component* host = entry.host.Get();
  return !host || !host->GetGameObject().ActiveInHierarchy();
}

void RoutineScheduler::ResumeAfterUpdate() {
  ++_resumeDepth;
  // New routines may be appended while we walk; they wait at least until the next frame.
  for (std::size_t i = 0; i < _entries.size(); ++i) {
    // The copied pointer keeps the entry alive and in place if the step appends to the list or
    // clears it.
    const auto entry = _entries[i];
    if (entry->finished) continue;
    if (HostGone(*entry)) {
      entry->finished = true;
      continue;
    }
    if (_time.FrameCount() < entry->readyFrame) continue;
    bool ready = false;
    switch (entry->wait.kind) {
      case WaitInstruction::Kind::NextFrame:
        ready = true;
        break;
      case WaitInstruction::Kind::Seconds:
        // Ten summed steps of 0.1 give 0.9999999999999999, so without the tolerance a one-second
        // wait would take an eleventh frame.
        ready = _time.Time() + kTimeEpsilon >= entry->resumeAt;
        break;
      case WaitInstruction::Kind::RealSeconds:
        ready = _time.RealtimeSinceStartup() + kTimeEpsilon >= entry->resumeAt;
        break;
      case WaitInstruction::Kind::Until:
        // An empty condition counts as met, since calling an empty std::function throws.
        ready = !entry->wait.until || entry->wait.until();
        break;
      case WaitInstruction::Kind::FixedStep:
        break;
    }
    if (ready) Advance(*entry);
  }
  --_resumeDepth;
  Compact();
}

void RoutineScheduler::ResumeAfterFixedStep() {
  ++_resumeDepth;
  for (std::size_t i = 0; i < _entries.size(); ++i) {
    const auto entry = _entries[i];
    if (entry->finished || entry->wait.kind != WaitInstruction::Kind::FixedStep) continue;
    if (HostGone(*entry)) {
      entry->finished = true;
      continue;
    }
    // Strictly greater, so a wait recorded at step count 7 ends at count 8, never in the step that
    // began it.
    if (_time.FixedStepCount() > entry->fixedStepsAtWait) Advance(*entry);
  }
  --_resumeDepth;
}

void RoutineScheduler::Compact() {
  std::erase_if(_entries, [](const auto& e) { return e->finished; });
}

}  // namespace makiru
