/*
 * Runs a popup's opening as a race between two coroutines, one preparing the content and one
 * watching a deadline. OpenPopup starts both. If the content finishes first, OnContentInitialized
 * stops the timer and leads to ShowPopup, directly or once the loading overlay has closed; if the
 * deadline passes first, WaitTimer calls ClosePopup. The stored routine keys are what allows
 * either routine to be stopped from outside.
 */
#include "navigation/AsyncPopupView.h"

#include <limits>

#include "kit/CoroutineController.h"
#include "navigation/Nav.h"
#include "platform/Engine.h"
#include "platform/WeakBind.h"

namespace makiru {
namespace {

constexpr double kTimerStep = 0.1;

}  // namespace

bool AsyncPopupView::CheckRequiredConditions(const AsyncPopupParams* /*asyncPopupParams*/) {
  return true;
}

Routine AsyncPopupView::InitializeContent() {
  co_yield Wait::NextFrame();
}

bool AsyncPopupView::OpenPopup(std::shared_ptr<PopupParams> popupParams) {
  _contentInitialized = false;
  _popupOpened = false;
  auto asyncParams = std::dynamic_pointer_cast<AsyncPopupParams>(popupParams);
  const bool wasAsync = asyncParams != nullptr;
  // A plain request is wrapped with a limit of -1, while wasAsync still makes the conditions see
  // nullptr. A null request stays null and continues without overlay or limit.
  if (!asyncParams && popupParams)
    asyncParams = std::make_shared<AsyncPopupParams>(*popupParams, -1);
  _popupParams = asyncParams;
  Initialize(asyncParams);
  if (!CheckRequiredConditions(wasAsync ? asyncParams.get() : nullptr)) {
    Close();
    return false;
  }
  if (asyncParams && asyncParams->ShowLoadingOverlay)
    if (OverlayManager* overlays = Nav::Overlay())
      overlays->Open(std::make_shared<OverlayParams>(asyncParams->LoadingOverlayContentType, false,
                                                     true, false));
  const double now = GetEngine().Time().RealtimeSinceStartup();
  _toBeClosedAt = asyncParams && asyncParams->WaitTimeInSeconds >= 0
                      ? now + asyncParams->WaitTimeInSeconds
                      : std::numeric_limits<double>::infinity();

  // The key is taken before the routine is moved into the controller, because afterwards the local
  // object no longer holds it.
  Routine timer = WaitTimer(Ref<AsyncPopupView>(*this));
  _timerRoutineKey = CoroutineController::GenerateKey(timer);
  CoroutineController::StartCoroutine(std::move(timer), std::nullopt, true);
  Routine content = InitializeContent();
  _contentRoutineKey = CoroutineController::GenerateKey(content);
  CoroutineController::StartCoroutine(std::move(content), std::nullopt, true,
                                      BindWeak(this, [](AsyncPopupView& self, bool isStopped) {
                                        self.OnContentInitialized(isStopped);
                                      }));
  return true;
}

// Static and holding a Ref, so each resumption can test that the popup still exists before
// touching it. Opened at 10.0 s with a limit of 2, it closes at the first check after 12.0; an
// infinite deadline never ends the loop.
Routine AsyncPopupView::WaitTimer(Ref<AsyncPopupView> self) {
  while (self && self->_toBeClosedAt >= self->GetEngine().Time().RealtimeSinceStartup())
    co_yield Wait::RealSeconds(kTimerStep);
  if (!self) co_return;
  self->_log.Info("Waiting timer has finished. Closing popup!");
  // Cleared first so that StopRoutines, reached through ClosePopup, does not try to stop the
  // routine that is running this code.
  self->_timerRoutineKey.reset();
  self->ClosePopup();
}

void AsyncPopupView::OnContentInitialized(bool isStopped) {
  if (isStopped) return;
  if (_timerRoutineKey) CoroutineController::StopCoroutine(*_timerRoutineKey);
  _timerRoutineKey.reset();
  _contentRoutineKey.reset();
  _contentInitialized = true;
  OverlayManager* overlays = Nav::Overlay();
  if (!_popupParams || !_popupParams->ShowLoadingOverlay || !overlays || !overlays->ActiveView()) {
    ShowPopup();
    return;
  }
  // Subscribed before Close, so the event is caught even if it is raised during that call.
  _loadingClosed = overlays->Closed.Add(
      EventHandler<std::string>::Bind<&AsyncPopupView::OnLoadingPopupClosed>(this));
  overlays->Close();
}

void AsyncPopupView::OnLoadingPopupClosed(std::string contentType) {
  if (!_popupParams || contentType != _popupParams->LoadingOverlayContentType) return;
  _loadingClosed.Disconnect();
  if (_contentInitialized) ShowPopup();
}

void AsyncPopupView::ShowPopup() {
  Open(std::shared_ptr<PopupParams>(_popupParams));
  SetCloseButtonVisibility(false);
  OpeningAnimation();
}

void AsyncPopupView::OnOpened() {
  PopupView::OnOpened();
  _popupOpened = true;
}

void AsyncPopupView::CloseButtonClicked() {
  if (_popupOpened) PopupView::CloseButtonClicked();
}

void AsyncPopupView::ClosePopup() {
  if (!_contentInitialized) {
    StopRoutines();
    if (OverlayManager* overlays = Nav::Overlay()) overlays->Close();
  }
  Close();
  // If the loading overlay is still closing at this point, OnLoadingPopupClosed then finds false
  // and does not show the popup again.
  _contentInitialized = false;
}

void AsyncPopupView::StopRoutines() {
  if (_contentRoutineKey) CoroutineController::StopCoroutine(*_contentRoutineKey);
  if (_timerRoutineKey) CoroutineController::StopCoroutine(*_timerRoutineKey);
  _contentRoutineKey.reset();
  _timerRoutineKey.reset();
}

void AsyncPopupView::OnDestroy() {
  StopRoutines();
}

}  // namespace makiru
