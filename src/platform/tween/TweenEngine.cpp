#include "platform/tween/TweenEngine.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Console.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenState.h"

namespace makiru {

TweenEngine::TweenEngine() : _anchor(std::make_shared<TweenEngine* const>(this)) {}

TweenEngine::~TweenEngine() {
  _tearingDown = true;
  _anchor.reset();
  // Released outside the slot table, in case a captured object's destructor calls back.
  std::vector<std::unique_ptr<Slot[]>> chunks = std::move(_chunks);
  _chunks.clear();
  _slotCount = 0;
  _active.clear();
  _free.clear();
}

TweenEngine::Slot& TweenEngine::SlotAt(std::uint32_t index) const {
  return _chunks[index / kChunkSlots][index % kChunkSlots];
}

TweenState* TweenEngine::Find(std::uint32_t index, std::uint32_t generation) const {
  if (index >= _slotCount) return nullptr;
  Slot& slot = SlotAt(index);
  if (slot.generation != generation || !slot.used || slot.state.killed) return nullptr;
  return &slot.state;
}

TweenState& TweenEngine::Allocate() {
  std::uint32_t index;
  if (!_free.empty()) {
    index = _free.back();
    _free.pop_back();
  } else {
    index = _slotCount++;
    if (index / kChunkSlots >= _chunks.size())
      _chunks.push_back(std::make_unique<Slot[]>(kChunkSlots));
  }
  Slot& slot = SlotAt(index);
  slot.used = true;
  slot.state.index = index;
  slot.state.generation = slot.generation;
  _active.push_back(&slot.state);
  return slot.state;
}

Tween TweenEngine::HandleOf(const TweenState& state) const {
  return Tween(_anchor, state.index, state.generation);
}

Tween TweenEngine::Create(std::unique_ptr<TweenValue> value, float duration) {
  TweenState& state = Allocate();
  state.duration = std::max(0.0f, duration);
  state.value.Adopt(std::move(value));
  return HandleOf(state);
}

Tween TweenEngine::CreateEmpty(float duration) {
  TweenState& state = Allocate();
  state.duration = std::max(0.0f, duration);
  return HandleOf(state);
}

TweenValueStorage& TweenEngine::ValueStorage(const Tween& tween) {
  return tween.State()->value;
}

Tween TweenEngine::CreateDelayedCall(float delay, std::function<void()> callback,
                                     bool ignoreTimeScale) {
  TweenState& state = Allocate();
  state.duration = std::max(0.0f, delay);
  state.ease = Ease::Linear;
  state.ignoreTimeScale = ignoreTimeScale;
  state.onComplete.Set(std::move(callback));
  return HandleOf(state);
}

Sequence TweenEngine::CreateSequence() {
  TweenState& state = Allocate();
  state.kind = TweenKind::Sequence;
  state.ease = Ease::Linear;
  return Sequence(HandleOf(state));
}

void TweenEngine::Advance(TweenState& state, double seconds) {
  if (seconds < 0) seconds = 0;
  if (state.delayElapsed < state.delay) {
    state.delayElapsed += seconds;
    if (state.delayElapsed + TimeSlack(state.delay) < state.delay) {
      if (TargetGone(state)) KillState(state, false);
      return;
    }
    seconds = std::max(0.0, state.delayElapsed - state.delay);
    state.delayElapsed = state.delay;
  }
  const std::uint32_t version = state.version;
  if (!Goto(state, state.position + seconds)) return;
  // A callback may have restarted or killed it; only a move that ended here finishes it.
  if (state.killed || state.version != version + 1u || !state.complete) return;
  if (state.autoKill)
    KillState(state, true);
  else
    state.playing = false;
}

namespace {

// Set while Complete or Restart moves a tween, so that a callback of that tween which
// asks for the same again (an update callback that completes its tween) does not recurse.
class Command {
 public:
  explicit Command(TweenState& state) : _state(state), _first(!state.commanded) {
    state.commanded = true;
  }
  ~Command() {
    if (_first) _state.commanded = false;
  }
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;
  bool Repeated() const { return !_first; }

 private:
  TweenState& _state;
  bool _first;
};

}  // namespace

void TweenEngine::CompleteState(TweenState& state, bool killAfter) {
  Scope scope(*this);
  if (state.killed) return;
  const Command command(state);
  if (command.Repeated()) {
    if (killAfter) KillState(state, true);
    return;
  }
  if (state.loops >= 0 && !state.complete) {
    state.delayElapsed = state.delay;
    const std::uint32_t version = state.version;
    if (!Goto(state, state.TotalDuration())) return;
    if (state.killed || state.version != version + 1u) return;
  }
  if (killAfter || (state.complete && state.autoKill))
    KillState(state, true);
  else if (state.complete)
    state.playing = false;
}

void TweenEngine::Restart(TweenState& state) {
  Scope scope(*this);
  if (state.killed) return;
  const Command command(state);
  if (command.Repeated()) return;
  state.complete = false;
  state.playing = true;
  if (state.started && !Rewind(state)) return;
  state.delayElapsed = 0;
}

void TweenEngine::KillState(TweenState& state, bool notify) {
  if (state.killed) return;
  Scope scope(*this);
  state.killed = true;
  ++SlotAt(state.index).generation;
  _killed.push_back(state.index);
  _dirty = true;
  if (notify) {
    try {
      state.onKill.Invoke();
    } catch (const std::exception& error) {
      Console::Exception(std::string("tween OnKill failed: ") + error.what());
    } catch (...) {
      Console::Exception("tween OnKill failed");
    }
  }
  for (SequenceItem& item : state.items)
    if (item.tween) KillState(*item.tween, notify);
}

void TweenEngine::Fail(TweenState& state, const char* what) {
  Console::Exception(std::string("tween stopped: a callback or setter failed: ") + what);
  KillState(state.Root(), false);
}

bool TweenEngine::TargetGone(const TweenState& state) const {
  if (state.hasTargetLifetime && state.targetLifetime.expired()) return true;
  if (state.hasLinkLifetime && state.linkLifetime.expired()) return true;
  for (const SequenceItem& item : state.items)
    if (item.tween && TargetGone(*item.tween)) return true;
  return false;
}

bool TweenEngine::Targets(const TweenState& state, const void* target) const {
  if (state.target == target) return true;
  for (const SequenceItem& item : state.items)
    if (item.tween && Targets(*item.tween, target)) return true;
  return false;
}

bool TweenEngine::TopLevelOf(const TweenState& state, const void* target) const {
  return !state.killed && !state.Nested() && Targets(state, target);
}

// The top-level tweens of a target (or every one), picked before an operation that runs
// callbacks, so that it works on exactly the tweens there were when it began; a tween that
// a callback kills meanwhile reads as null. A callback may pick again, so picks stack up in
// the engine's one buffer, which keeps its capacity: picking allocates nothing once grown.
class TweenEngine::Picked {
 public:
  Picked(TweenEngine& engine, const void* target, bool all)
      : _engine(engine), _from(engine._picked.size()) {
    if (!engine._tearingDown && (all || target != nullptr)) {
      for (const TweenState* state : engine._active)
        if (all ? !state->killed && !state->Nested() : engine.TopLevelOf(*state, target))
          engine._picked.emplace_back(state->index, state->generation);
    }
    _to = engine._picked.size();
  }
  ~Picked() { _engine._picked.resize(_from); }
  Picked(const Picked&) = delete;
  Picked& operator=(const Picked&) = delete;

  std::size_t Count() const { return _to - _from; }
  TweenState* At(std::size_t n) const {
    const auto [index, generation] = _engine._picked[_from + n];
    return _engine.Find(index, generation);
  }

 private:
  TweenEngine& _engine;
  std::size_t _from;
  std::size_t _to;
};

int TweenEngine::Kill(const void* target, bool complete) {
  Scope scope(*this);
  const Picked picked(*this, target, false);
  int count = 0;
  for (std::size_t n = 0; n < picked.Count(); ++n) {
    TweenState* state = picked.At(n);
    if (!state) continue;  // an earlier kill's callback took it
    ++count;
    if (complete)
      CompleteState(*state, true);
    else
      KillState(*state, true);
  }
  return count;
}

int TweenEngine::Complete(const void* target) {
  Scope scope(*this);
  const Picked picked(*this, target, false);
  int count = 0;
  for (std::size_t n = 0; n < picked.Count(); ++n) {
    TweenState* state = picked.At(n);
    if (!state || state->loops < 0) continue;
    ++count;
    CompleteState(*state, false);
  }
  return count;
}

// Pausing and playing run no callbacks, so they need not pick first.
int TweenEngine::Pause(const void* target) {
  if (_tearingDown || target == nullptr) return 0;
  int count = 0;
  for (TweenState* state : _active)
    if (TopLevelOf(*state, target) && state->playing) {
      state->playing = false;
      ++count;
    }
  return count;
}

int TweenEngine::Play(const void* target) {
  if (_tearingDown || target == nullptr) return 0;
  int count = 0;
  for (TweenState* state : _active)
    if (TopLevelOf(*state, target) && !state->playing && !state->complete) {
      state->playing = true;
      ++count;
    }
  return count;
}

int TweenEngine::KillAll(bool complete) {
  if (_tearingDown) return 0;
  Scope scope(*this);
  const Picked picked(*this, nullptr, true);
  int count = 0;
  for (std::size_t n = 0; n < picked.Count(); ++n) {
    TweenState* state = picked.At(n);
    if (!state) continue;
    ++count;
    if (complete)
      CompleteState(*state, true);
    else
      KillState(*state, true);
  }
  return count;
}

bool TweenEngine::IsTweening(const void* target, bool alsoPlaying) const {
  if (_tearingDown || target == nullptr) return false;
  for (const TweenState* state : _active)
    if (TopLevelOf(*state, target) && (!alsoPlaying || (state->playing && !state->complete)))
      return true;
  return false;
}

std::size_t TweenEngine::ActiveCount() const {
  std::size_t count = 0;
  for (const TweenState* state : _active)
    if (!state->killed && !state->Nested()) ++count;
  return count;
}

std::size_t TweenEngine::PlayingCount() const {
  std::size_t count = 0;
  for (const TweenState* state : _active)
    if (!state->killed && !state->Nested() && state->playing && !state->complete) ++count;
  return count;
}

void TweenEngine::Compact() {
  // Destroying a record may run destructors of captured objects that call back in; they
  // find the tables consistent, and whatever they kill is collected by the next round.
  while (_dirty && _depth == 0) {
    _dirty = false;
    std::erase_if(_active,
                  [](const TweenState* state) { return state->killed || state->Nested(); });
    std::swap(_releasing, _killed);
    ++_depth;
    // A slot is free for reuse only once its old record is gone entirely.
    for (std::uint32_t index : _releasing) {
      Slot& slot = SlotAt(index);
      // The value goes first, while the rest of the record is whole: its destructor may
      // call back in. The record is then made afresh where it stands, since its value's
      // inline bytes cannot move.
      // A sequence's timeline keeps its capacity for the next record of the slot, so a
      // steady stream of sequences stops allocating once the slots have grown.
      slot.state.value.Reset();
      std::vector<SequenceItem> items = std::move(slot.state.items);
      items.clear();
      std::destroy_at(&slot.state);
      std::construct_at(&slot.state);
      slot.state.items = std::move(items);
      slot.used = false;
      _free.push_back(index);
    }
    _releasing.clear();
    --_depth;
  }
}

}  // namespace makiru
