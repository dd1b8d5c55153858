/*
 * Opens and closes overlays on top of the shared manager logic. Both forms of Open end in the one
 * taking parameters, which activates the content through Initialize before the view itself opens.
 * The view's Closed event later leads to ContentClosed, which remembers the overlay and clears the
 * active view.
 */
#include "navigation/OverlayManager.h"

namespace makiru {

ContentBase* OverlayManager::Open(const std::string& contentType) {
  if (const ContentBase* active = ActiveView()) {
    Log.Error("Can NOT open " + contentType + " overlay because " + active->ContentType() +
              " is ALREADY active!");
    return nullptr;
  }
  return Open(std::make_shared<OverlayParams>(contentType, false, true, true));
}

ContentBase* OverlayManager::Open(std::shared_ptr<OverlayParams> overlayParams) {
  if (overlayParams) Log.Debug("Opening Overlay: " + overlayParams->ContentType());
  ContentBase* content = Initialize(overlayParams);
  if (!content) return nullptr;
  // A view of another class is still opened, through the plain Open.
  auto* overlay = dynamic_cast<OverlayView*>(content);
  if (!overlay) {
    content->Open(std::shared_ptr<ContentParams>(std::move(overlayParams)));
    return content;
  }
  overlay->OpenOverlay(std::move(overlayParams));
  return overlay;
}

OverlayView* OverlayManager::GetOverlayView(const std::string& contentType) const {
  Ref<ContentBase> definition;
  if (!Definitions().TryGetValue(contentType, definition)) return nullptr;
  return dynamic_cast<OverlayView*>(definition.Get());
}

void OverlayManager::CloseButtonClicked() {
  OverlayView* overlay = ActiveOverlayView();
  if (!overlay) {
    Log.Error("ActiveOverlayView is NULL!");
    return;
  }
  overlay->CloseButtonClicked();
}

void OverlayManager::Close() {
  ContentManagerBase::Close();
  // Read after Closing has been raised, since a listener may have changed or cleared the active
  // view.
  ContentBase* active = ActiveView();
  if (!active) return;
  Log.Debug("Closing Overlay: " + active->ContentType());
  active->Close();
}

void OverlayManager::ContentClosed(bool isSuccess) {
  if (ContentBase* active = ActiveView()) {
    // Must precede the base call, which clears the active view.
    _previousOverlayView = dynamic_cast<OverlayView*>(active);
    Log.Debug("Overlay Closed: " + active->ContentType());
  }
  ContentManagerBase::ContentClosed(isSuccess);
}

}  // namespace makiru
