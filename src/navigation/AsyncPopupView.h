#pragma once
// A popup that prepares its content before it shows, behind a loading overlay.
//
//   class ShopPopup : public AsyncPopupView {
//     bool CheckRequiredConditions(const AsyncPopupParams* params) override { return online; }
//     Routine InitializeContent() override { co_yield Wait::Until([this] { return loaded; }); }
//   };
//   Nav::Popup()->Register(std::make_shared<AsyncPopupParams>("ShopPopup", 2));
//
// Opening: the popup stays hidden; when its conditions fail it closes at once. Otherwise the
// loading overlay opens (without animation), and the content routine runs. When it finishes,
// the loading overlay closes and, once it has, the popup shows with the opening animation. A
// content routine that takes longer than WaitTimeInSeconds (real time; -1 no limit) is given
// up: the popup closes itself and closes the loading overlay. The close button acts only once
// the popup has fully opened.
//
// Lifetime: the content and timer routines are stopped when the popup closes before its
// content is ready and when it is destroyed, so they never reach a popup that is gone.

#include <memory>
#include <optional>
#include <string>

#include "kit/ZelLog.h"
#include "navigation/PopupView.h"
#include "platform/Routine.h"

namespace makiru {

class AsyncPopupView : public PopupView {
 public:
  bool OpenPopup(std::shared_ptr<PopupParams> popupParams) override;
  void ClosePopup() override;
  void OnOpened() override;
  void CloseButtonClicked() override;

  bool ContentInitialized() const { return _contentInitialized; }
  bool PopupOpened() const { return _popupOpened; }

 protected:
  // Default: true. `asyncPopupParams` is nullptr when the request was a plain PopupParams.
  virtual bool CheckRequiredConditions(const AsyncPopupParams* asyncPopupParams);
  // Default: waits one frame.
  virtual Routine InitializeContent();

  void OnDestroy() override;
  const std::shared_ptr<AsyncPopupParams>& CurrentPopupParams() const { return _popupParams; }

  ZelLog _log{"AsyncPopupView", DebugLevels::Info};

 private:
  static Routine WaitTimer(Ref<AsyncPopupView> self);
  void OnContentInitialized(bool isStopped);
  void OnLoadingPopupClosed(std::string contentType);
  void StopRoutines();
  void ShowPopup();

  std::shared_ptr<AsyncPopupParams> _popupParams;
  std::optional<std::string> _contentRoutineKey;
  std::optional<std::string> _timerRoutineKey;
  bool _contentInitialized = false;
  bool _popupOpened = false;
  // Real time by which the content must be ready; infinite without a limit.
  double _toBeClosedAt = 0;
  ScopedConnection _loadingClosed;
};

}  // namespace makiru
