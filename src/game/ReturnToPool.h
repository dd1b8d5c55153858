#pragma once
// Added by the object pool to every copy it makes: brings the copy back to its pool when a
// level ends (InGameController::GameEnded), so that no copy stays in use across levels.
//
// It listens only while enabled, and returning deactivates the copy, so each copy in use
// returns once per level end and ready copies stay where they are.
//
// Template field "key": the pool key (the pool sets it with Init).

#include <string>
#include "platform/Event.h"

#include "platform/Component.h"

namespace makiru {

class ReturnToPool : public Component {
 public:
  void Configure(const Json& fields) override;
  void Init(std::string key) { _key = std::move(key); }
  const std::string& Key() const { return _key; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnGameEnded(bool success);

  std::string _key;
  ScopedConnections _subscriptions;
};

}  // namespace makiru
