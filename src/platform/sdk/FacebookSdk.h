#pragma once
// The Facebook SDK, as the game's start-up calls it.
//
//   if (!sdk.IsInitialized()) sdk.Init([] { /* once, when initialization has ended */ },
//                                      [](bool isGameShown) { /* pause while covered */ });
//   sdk.SetAdvertiserTrackingEnabled(true);
//   sdk.ActivateApp();
//
// onInitComplete runs once when initialization ends, whether it succeeded or not (ask
// IsInitialized); onHideGame runs whenever the SDK covers or uncovers the game. Both run on
// the main thread. A caller that may go away binds them weakly (platform/WeakBind.h).

#include <functional>

namespace makiru {

class FacebookSdk {
 public:
  virtual ~FacebookSdk() = default;
  virtual bool IsInitialized() const = 0;
  virtual void Init(std::function<void()> onInitComplete,
                    std::function<void(bool isGameShown)> onHideGame) = 0;
  virtual void SetAdvertiserTrackingEnabled(bool enabled) = 0;
  virtual void ActivateApp() = 0;
};

}  // namespace makiru
