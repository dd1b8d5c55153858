/*
 * Plays a popup's scale tweens and reports OnOpened or OnClosed when they finish. A first opening
 * and a restore differ only in how the content is activated; both then hide the close button and
 * share the opening animation. Closing deactivates the object when its tween completes, except in
 * ClosePopupNow, which does it within the call.
 */
#include "navigation/PopupView.h"

#include "navigation/Nav.h"
#include "platform/GameObject.h"
#include "platform/WeakBind.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"

namespace makiru {
namespace {

constexpr float kOpenSeconds = 0.3f;
constexpr float kCloseSeconds = 0.2f;
constexpr float kClosedScale = 0.3f;

}  // namespace

void PopupView::Open(std::shared_ptr<PopupParams> popupParams) {
  ContentBase::Open(std::shared_ptr<ContentParams>(std::move(popupParams)));
}

bool PopupView::OpenPopup(std::shared_ptr<PopupParams> popupParams) {
  Open(std::move(popupParams));
  SetCloseButtonVisibility(false);
  OpeningAnimation();
  return true;
}

// Ignores the info and activates the content as it stands, without new parameters.
void PopupView::Restore(const std::any& /*info*/) {
  InternalActivateContent();
}

bool PopupView::RestorePopup(const std::any& info) {
  Restore(info);
  SetCloseButtonVisibility(false);
  OpeningAnimation();
  return true;
}

void PopupView::ClosePopup() {
  Close();
}

void PopupView::Close() {
  SetCloseButtonVisibility(false);
  ClosingAnimation();
}

void PopupView::ClosePopupNow() {
  SetCloseButtonVisibility(false);
  // A closing tween left running would report OnClosed a second time.
  Tweens::Kill(&GetTransform());
  GetGameObject().SetActive(false);
  OnClosed();
}

void PopupView::CloseButtonClicked() {
  if (!_closeButtons.IsShown()) return;
  if (PopupManager* popups = Nav::Popup()) popups->Close();
}

void PopupView::SetCloseButtonVisibility(bool willBeOpened) {
  _closeButtons.SetVisibility(willBeOpened,
                              BindWeak(this, [](PopupView& self) { self.CloseButtonClicked(); }));
}

void PopupView::OpeningAnimation() {
  // A close still running would deactivate the popup after it has opened again.
  Tweens::Kill(&GetTransform());
  // Starts from the scale the object has now, which is 0.3 after a completed closing animation.
  Tweens::Scale(GetTransform(), 1.0f, kOpenSeconds)
      .SetEase(Ease::OutBack)
      .SetUpdate(true)
      .OnComplete(BindWeak(this, [](PopupView& self) {
        self.OnOpened();
        self.SetCloseButtonVisibility(true);
      }));
}

void PopupView::ClosingAnimation() {
  // Stops an opening still under way, whose completion would show the close button during the
  // closing.
  Tweens::Kill(&GetTransform());
  Tweens::Scale(GetTransform(), kClosedScale, kCloseSeconds)
      .SetEase(Ease::InBack)
      .SetUpdate(true)
      .OnComplete(BindWeak(this, [](PopupView& self) {
        self.GetGameObject().SetActive(false);
        self.OnClosed();
      }));
}

}  // namespace makiru
