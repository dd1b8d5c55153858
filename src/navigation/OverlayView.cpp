/*
 * Runs an overlay's scale animations around the base content's activation. Opening and closing
 * each take an animated or an immediate path, chosen by the stored parameters, and both paths end
 * in the same report, OnOpened or OnClosed. The close button is hidden as soon as either begins
 * and comes back only after OnOpened.
 */
#include "navigation/OverlayView.h"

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

void OverlayView::Open(std::shared_ptr<OverlayParams> overlayParams) {
  ContentBase::Open(std::shared_ptr<ContentParams>(std::move(overlayParams)));
}

void OverlayView::OpenOverlay(std::shared_ptr<OverlayParams> overlayParams) {
  _overlayParams = overlayParams;
  const bool animated = !overlayParams || overlayParams->AnimationEnabled;
  // A closing tween still running would otherwise complete later and deactivate the overlay that
  // has just been opened again.
  Tweens::Kill(&GetTransform());
  Open(std::move(overlayParams));
  SetCloseButtonVisibility(false);
  GetTransform().SetLocalScale(Vector3::One());
  if (!animated) {
    OnOpened();
    SetCloseButtonVisibility(true);
    return;
  }
  GetTransform().SetLocalScale(Vector3::One() * kClosedScale);
  Tweens::Scale(GetTransform(), 1.0f, kOpenSeconds)
      .SetEase(Ease::OutBack)
      .SetUpdate(true)
      .OnComplete(BindWeak(this, [](OverlayView& self) {
        self.OnOpened();
        self.SetCloseButtonVisibility(true);
      }));
}

void OverlayView::Close() {
  SetCloseButtonVisibility(false);
  Tweens::Kill(&GetTransform());
  // Null parameters count as animated, here as in OpenOverlay, which stored the ones read here.
  const bool animated = !_overlayParams || _overlayParams->AnimationEnabled;
  if (!animated) {
    GetGameObject().SetActive(false);
    OnClosed();
    return;
  }
  Tweens::Scale(GetTransform(), kClosedScale, kCloseSeconds)
      .SetEase(Ease::InBack)
      .SetUpdate(true)
      .OnComplete(BindWeak(this, [](OverlayView& self) {
        self.GetGameObject().SetActive(false);
        self.OnClosed();
      }));
}

void OverlayView::CloseButtonClicked() {
  // Drops clicks that arrive while the button is hidden, as it is throughout both animations.
  if (!_closeButtons.IsShown()) return;
  if (OverlayManager* overlays = Nav::Overlay()) overlays->Close();
}

void OverlayView::SetCloseButtonVisibility(bool willBeOpened) {
  _closeButtons.SetVisibility(willBeOpened,
                              BindWeak(this, [](OverlayView& self) { self.CloseButtonClicked(); }));
}

}  // namespace makiru
