#pragma once
// The dimming layer: a full-screen, half-transparent image kept behind the topmost popup or
// overlay, hidden when neither is shown. It only listens to the popup and overlay managers.
//
//   { "type": "BlackenManager", "popupRoot": "PopupCanvas", "overlayRoot": "OverlayCanvas",
//     "background": "PopupCanvas/Dimming",
//     "nonBlockedObjects": [ { "object": "PanelCanvas/CoinBar", "contentTypes": ["ShopPopup"] } ] }
//
// Paths are taken from the top of the dimming layer's hierarchy (the interface scene's root).
// While an overlay opens the background goes under the overlay root as its first child, so it
// is drawn behind the overlay and over everything else; while a popup opens, and no overlay is
// shown, under the popup root. Between two popups it stays, so it does not flicker; it hides
// when the last popup has closed and no overlay is shown, or when the overlay closes and no
// popup is shown. Popups listed as transparent by the popup manager get the background at
// alpha 0; others, and every overlay (also one over a transparent popup, or with one opening
// under it), get the image's alpha as it was at creation.
//
// Non-blocked objects are lifted above the dimming (made children of the background) while one
// of their content types is the popup or overlay being shown: while an overlay is involved only
// its type counts. The first object lifted ends the pass; the ones before it go back under
// their original parents, as first children.
//
// Lifetime: subscribes on its first frame, to the managers Nav finds then; the subscriptions
// end with the component.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/Transform.h"
#include "platform/ui/Image.h"

namespace makiru {

struct NonBlockedObjectInfo {
  Ref<GameObject> Object;
  std::vector<std::string> ContentTypes;
  // Recorded when the dimming layer is created.
  Ref<GameObject> OriginalParent;
};

// The content types that are opening; either may be empty.
struct ViewState {
  std::string Popup;
  std::string Overlay;
};

class BlackenManager : public Component {
 public:
  void Configure(const Json& fields) override;

  // For code and tests that build the layer without template data (before its first frame).
  void SetRoots(Transform& popupRoot, Transform& overlayRoot, Image& background);
  void AddNonBlockedObject(GameObject& object, std::vector<std::string> contentTypes);

  Image* BackgroundImage() const { return _backgroundObjectImage.Get(); }
  float InitialAlphaValue() const { return _initialAlphaValue; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override { _subscriptions.Clear(); }

 private:
  struct NonBlockedPath {
    std::string object;
    std::vector<std::string> contentTypes;
  };

  void OnOverlayOpening(std::string contentType);
  void OnOverlayClosed(std::string contentType);
  void OnPopupOpening(std::string contentType);
  void OnPopupClosed(std::string contentType);
  void OnAllPopupsClosed();
  void HandleElementElevation(const ViewState& activatingViews);
  void MoveBackgroundUnder(Transform* root);
  void SetBackgroundActive(bool active);
  void SetAlpha(float alpha);
  bool IsTransparent(const std::string& popupType) const;

  std::string _popupRootPath;
  std::string _overlayRootPath;
  std::string _backgroundPath;
  std::vector<NonBlockedPath> _nonBlockedPaths;

  Ref<GameObject> _popupRoot;
  Ref<GameObject> _overlayRoot;
  Ref<Image> _backgroundObjectImage;
  std::vector<NonBlockedObjectInfo> _nonBlockedObjects;
  float _initialAlphaValue = 1;
  ScopedConnections _subscriptions;
};

}  // namespace makiru
