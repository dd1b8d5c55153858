/*
 * Turns configured paths into particle effects and plays them as a timed sequence. Configure
 * stores the paths, Awake resolves them into batches, and the static Launch reaches enabled
 * instances through LaunchBegin, where each starts its own routine. LaunchEnd is static too, so
 * one launch with two enabled instances can raise it twice.
 */
#include "game/ConfettiBehaviour.h"

#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/fx/ParticleEffect.h"

namespace makiru {

Event<> ConfettiBehaviour::LaunchBegin;
Event<> ConfettiBehaviour::LaunchEnd;
const ClassWideReset ConfettiBehaviour::_reset([] {
  LaunchBegin.Clear();
  LaunchEnd.Clear();
});

namespace {

// Shorter waits than this are not worth a frame.
constexpr float kMinimumWait = 0.01f;

}  // namespace

void ConfettiBehaviour::Launch() {
  LaunchBegin.Raise();
}

void ConfettiBehaviour::Configure(const Json& fields) {
  _delayAfterSequence = fields.value("delayAfterSequence", _delayAfterSequence);
  const auto batches = fields.find("batches");
  if (batches == fields.end() || !batches->is_array()) return;
  for (const Json& batch : *batches) {
    BatchFields entry;
    entry.delay = batch.value("delay", 0.0f);
    if (const auto paths = batch.find("confettis"); paths != batch.end() && paths->is_array())
      for (const Json& path : *paths)
        if (path.is_string()) entry.paths.push_back(path.get<std::string>());
    _batchFields.push_back(std::move(entry));
  }
}

void ConfettiBehaviour::Awake() {
  for (const BatchFields& fields : _batchFields) {
    // A batch is kept even when none of its paths resolve, so its delay still counts in the
    // sequence.
    ConfettiBatch batch{{}, fields.delay};
    for (const std::string& path : fields.paths) {
      Transform* found = GetTransform().Find(path);
      ParticleEffect* effect =
          found ? found->GetGameObject().GetComponent<ParticleEffect>() : nullptr;
      if (effect)
        batch.Confettis.emplace_back(effect);
      else
        Console::Error("ConfettiBehaviour on " + GetGameObject().Name() +
                       ": no ParticleEffect at \"" + path + "\"");
    }
    _batches.push_back(std::move(batch));
  }
  _batchFields.clear();
}

void ConfettiBehaviour::OnEnable() {
  _subscriptions += LaunchBegin.Add(EventHandler<>::Bind<&ConfettiBehaviour::OnLaunchBegin>(this));
}

void ConfettiBehaviour::OnDisable() {
  _subscriptions.Clear();
  GetEngine().Routines().Stop(_confettiRoutine);
}

void ConfettiBehaviour::OnLaunchBegin() {
  // Stopping the old run first keeps two routines from playing the same batches; the stopped one
  // does not reach LaunchEnd.
  GetEngine().Routines().Stop(_confettiRoutine);
  _confettiRoutine = GetEngine().Routines().Start(ConfettiRoutine(), this);
}

Routine ConfettiBehaviour::ConfettiRoutine() {
  for (const ConfettiBatch& batch : _batches) {
    if (batch.Delay > kMinimumWait) co_yield Wait::Seconds(batch.Delay);
    for (const Ref<ParticleEffect>& confetti : batch.Confettis) {
      if (!confetti) continue;
      confetti->Stop();
      confetti->Clear();
      confetti->Play();
    }
  }
  if (_delayAfterSequence > kMinimumWait) co_yield Wait::Seconds(_delayAfterSequence);
  LaunchEnd.Raise();
}

}  // namespace makiru
