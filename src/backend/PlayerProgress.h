#pragma once
// One measured step of the player's progress: its name, how many finished steps it stands
// for, the seconds measured and how it ended. Running steps measure with a stopwatch on the
// real clock; finished steps of one name and result are merged by their Key.
//
//   PlayerProgress step("L001");     // running
//   step.Pause();  step.Resume();
//   step.Finalize(1);                // stepCount 1, status 1, seconds added
//   step.Key();                      // "L0011"
//
// JSON form: {"stepName":"L001","stepCount":1,"stepDuration":12,"status":1}, members in that
// order; the stopwatch is not written. A value type.

#include <optional>
#include <string>

#include "kit/Stopwatch.h"
#include "platform/JsonFwd.h"

namespace makiru {

class PlayerProgress {
 public:
  // A record read back from JSON: its stopwatch is stopped.
  PlayerProgress() = default;
  // A new running step.
  explicit PlayerProgress(std::string name);

  std::string Key() const { return stepName + std::to_string(status); }
  void Pause() { _stopwatch.Stop(); }
  void Resume() { _stopwatch.Start(); }
  // Adds the measured seconds (rounded, halves to even) to stepDuration and zeroes the watch.
  void SaveDuration();
  void Finalize(int targetStatus);

  Json ToJson() const;
  // nullopt when `json` is not a record of this form.
  static std::optional<PlayerProgress> FromJson(const Json& json);

  std::string stepName;
  int stepCount = 0;
  int stepDuration = 0;
  int status = 0;

 private:
  Stopwatch _stopwatch;
};

}  // namespace makiru
