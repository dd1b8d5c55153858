#pragma once
// The confetti of a finished level: batches of particle effects that play one after another
// with delays. Launch() starts the sequence on every enabled ConfettiBehaviour; launching
// again while it runs starts it over from the first batch.
//
//   { "type": "ConfettiBehaviour", "delayAfterSequence": 1,
//     "batches": [ { "confettis": [ "Left", "Right" ], "delay": 0 },
//                  { "confettis": [ "Middle" ], "delay": 0.4 } ] }
//
//   ConfettiBehaviour::Launch();
//
// Template fields: "batches", each with "confettis" (paths, below the object, of objects that
// carry a ParticleEffect) and "delay" (seconds of game time before the batch plays; 0.01 or
// less plays it at once), and "delayAfterSequence" (the wait before LaunchEnd). A path that
// does not resolve is reported on the console and left out.
//
// Lifetime: it hears LaunchBegin while enabled; its sequence is a routine hosted by the
// component, so it ends when the component is disabled or destroyed.

#include <string>
#include <vector>

#include "platform/ClassWideReset.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/RoutineScheduler.h"

namespace makiru {

class ParticleEffect;

struct ConfettiBatch {
  std::vector<Ref<ParticleEffect>> Confettis;
  float Delay = 0;
};

class ConfettiBehaviour : public Component {
 public:
  static Event<> LaunchBegin;
  static Event<> LaunchEnd;

  // True while some ConfettiBehaviour is enabled.
  static bool SceneHasConfetti() { return LaunchBegin.Count() > 0; }
  static void Launch();

  void Configure(const Json& fields) override;

  const std::vector<ConfettiBatch>& Batches() const { return _batches; }
  void SetBatches(std::vector<ConfettiBatch> batches) { _batches = std::move(batches); }
  float DelayAfterSequence() const { return _delayAfterSequence; }
  void SetDelayAfterSequence(float seconds) { _delayAfterSequence = seconds; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct BatchFields {
    std::vector<std::string> paths;
    float delay = 0;
  };

  void OnLaunchBegin();
  Routine ConfettiRoutine();

  std::vector<BatchFields> _batchFields;
  std::vector<ConfettiBatch> _batches;
  float _delayAfterSequence = 0;
  RoutineHandle _confettiRoutine;
  ScopedConnections _subscriptions;
  static const ClassWideReset _reset;
};

}  // namespace makiru
