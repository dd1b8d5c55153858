#pragma once
// The component on the root of every level template: announces the start and the completion
// of its level.
//
// Template fields: "skybox" (the sky material installed when the level starts) and
// "sushiName" (the pool key of the level's sushi roll, "sushi1" by default).
//
// Completion is reported later, never inside Complete(): Completed is raised `delayTime`
// seconds of real time afterwards (on a later frame when that is 0), and 1.1 s after that the
// upgrade levels are reset. Both delays count real time, so a paused time scale does not hold
// them up, and both outlive the level object.

#include <functional>
#include <string>

#include "platform/ClassWideReset.h"
#include "platform/Component.h"
#include "platform/Event.h"

namespace makiru {

class LevelBehaviour : public Component {
 public:
  static Event<> Started;
  static Event<bool> Completed;

  void Configure(const Json& fields) override;

  // Raises Started, installs the sky, then invokes onInitialized (may be empty).
  void Initialize(const std::function<void()>& onInitialized);
  void Complete(bool isSuccess, float delayTime);
  void CompleteLevel(bool isSuccess) { Complete(isSuccess, 0); }
  void Dispose() {}

  const std::string& SushiName() const { return _sushiName; }
  const std::string& Skybox() const { return _skybox; }

 private:
  std::string _skybox;
  std::string _sushiName = "sushi1";
  static const ClassWideReset _reset;
};

}  // namespace makiru
