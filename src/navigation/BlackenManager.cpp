/*
 * Keeps one shared background image behind whichever popup or overlay is in front, and moves
 * chosen objects onto that image while listed content types are showing. Configure only stores
 * paths, Awake turns them into objects, and Start subscribes to the popup and overlay managers,
 * whose events drive everything afterwards. Each handler adjusts some of four things: the image's
 * alpha, its active state, its parent, and the parents of the non-blocked objects. An active
 * overlay takes precedence over a popup in all of these, so the popup handlers check for one
 * before they move or hide the image.
 */
#include "navigation/BlackenManager.h"

#include <algorithm>
#include <cctype>

#include "navigation/Nav.h"
#include "platform/Console.h"
#include "platform/GameObject.h"
#include "platform/Json.h"

namespace makiru {
namespace {

// An empty text counts as blank too, since all_of is true for an empty range. The unsigned char
// parameter matters: isspace is undefined for negative char values, which non-ASCII bytes can be.
bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

bool Lists(const std::vector<std::string>& types, const std::string& type) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

// A missing manager and a manager with no active view both give "", so callers need no separate
// null check.
std::string ActiveType(const ContentManagerBase* manager) {
  const ContentBase* view = manager ? manager->ActiveView() : nullptr;
  return view ? view->ContentType() : std::string();
}

}  // namespace

void BlackenManager::Configure(const Json& fields) {
  _popupRootPath = fields.value("popupRoot", std::string());
  _overlayRootPath = fields.value("overlayRoot", std::string());
  _backgroundPath = fields.value("background", std::string());
  if (const auto it = fields.find("nonBlockedObjects"); it != fields.end() && it->is_array())
    for (const Json& entry : *it) {
      if (!entry.is_object()) continue;
      // An entry without a contentTypes array keeps an empty list, which matches no view, so its
      // object is never lifted.
      NonBlockedPath path{entry.value("object", std::string()), {}};
      if (const auto types = entry.find("contentTypes"); types != entry.end() && types->is_array())
        for (const Json& type : *types)
          if (type.is_string()) path.contentTypes.push_back(type.get<std::string>());
      _nonBlockedPaths.push_back(std::move(path));
    }
}

// The alpha read here is the one restored after a transparent popup, so call this while the image
// still has its normal dimming. After SetAlpha(0) it would record 0 and the dimming would be lost.
void BlackenManager::SetRoots(Transform& popupRoot, Transform& overlayRoot, Image& background) {
  _popupRoot = popupRoot.GetGameObject();
  _overlayRoot = overlayRoot.GetGameObject();
  _backgroundObjectImage = background;
  _initialAlphaValue = background.Color().a;
}

// The parent at the time of this call is the one the object is later returned to, so register it
// while it sits in its usual place. An object with no parent is not moved back.
void BlackenManager::AddNonBlockedObject(GameObject& object,
                                         std::vector<std::string> contentTypes) {
  NonBlockedObjectInfo info;
  info.Object = object;
  info.ContentTypes = std::move(contentTypes);
  if (Transform* parent = object.GetTransform().Parent())
    info.OriginalParent = parent->GetGameObject();
  _nonBlockedObjects.push_back(std::move(info));
}

void BlackenManager::Awake() {
  // Paths are resolved from the topmost ancestor, not from this component's own object, because
  // the roots may lie in other branches.
  Transform* top = &GetTransform();
  while (top->Parent()) top = top->Parent();
  auto find = [&](const std::string& path, const char* field) -> Transform* {
    // An empty path means the field was left out and is not reported; only a path that leads
    // nowhere is.
    if (path.empty()) return nullptr;
    Transform* found = top->Find(path);
    if (!found)
      Console::Error(GetGameObject().Name() + ": the field \"" + field + "\" names \"" + path +
                     "\", which is not in the interface");
    return found;
  };
  Transform* popupRoot = find(_popupRootPath, "popupRoot");
  Transform* overlayRoot = find(_overlayRootPath, "overlayRoot");
  Transform* background = find(_backgroundPath, "background");
  Image* image = background ? background->GetGameObject().GetComponent<Image>() : nullptr;
  // The three links are set together or not at all. Without them the handlers still run, but their
  // null checks turn the background changes into no-ops.
  if (popupRoot && overlayRoot && image) SetRoots(*popupRoot, *overlayRoot, *image);
  for (const NonBlockedPath& path : _nonBlockedPaths)
    if (Transform* object = find(path.object, "nonBlockedObjects"))
      AddNonBlockedObject(object->GetGameObject(), path.contentTypes);
}

void BlackenManager::Start() {
  if (OverlayManager* overlays = Nav::Overlay()) {
    _subscriptions += overlays->Opening.Add(
        EventHandler<std::string>::Bind<&BlackenManager::OnOverlayOpening>(this));
    _subscriptions += overlays->Closed.Add(
        EventHandler<std::string>::Bind<&BlackenManager::OnOverlayClosed>(this));
  }
  if (PopupManager* popups = Nav::Popup()) {
    _subscriptions +=
        popups->Opening.Add(EventHandler<std::string>::Bind<&BlackenManager::OnPopupOpening>(this));
    _subscriptions +=
        popups->Closed.Add(EventHandler<std::string>::Bind<&BlackenManager::OnPopupClosed>(this));
    _subscriptions +=
        popups->AllPopupsClosed.Add(EventHandler<>::Bind<&BlackenManager::OnAllPopupsClosed>(this));
  }
}

void BlackenManager::SetBackgroundActive(bool active) {
  if (Image* image = _backgroundObjectImage.Get()) image->GetGameObject().SetActive(active);
}

void BlackenManager::MoveBackgroundUnder(Transform* root) {
  Image* image = _backgroundObjectImage.Get();
  if (!image || !root) return;
  Transform& background = image->GetTransform();
  background.SetParent(root, false);
  // As first sibling the image stays behind the views that share this root.
  background.SetAsFirstSibling();
}

void BlackenManager::SetAlpha(float alpha) {
  if (Image* image = _backgroundObjectImage.Get()) {
    Color color = image->Color();
    color.a = alpha;
    image->SetColor(color);
  }
}

bool BlackenManager::IsTransparent(const std::string& popupType) const {
  const PopupManager* popups = Nav::Popup();
  return popups && !popupType.empty() &&
         Lists(popups->PopupsWithTransparentBackground(), popupType);
}

void BlackenManager::OnOverlayOpening(std::string contentType) {
  // The one background is shared: an overlay is always dimmed, even over a clear popup.
  SetAlpha(_initialAlphaValue);
  SetBackgroundActive(true);
  // The popup is left blank, so HandleElementElevation fills in the one currently active.
  HandleElementElevation({"", contentType});
  if (GameObject* root = _overlayRoot.Get()) MoveBackgroundUnder(&root->GetTransform());
}

void BlackenManager::OnPopupOpening(std::string contentType) {
  // Runs before the overlay check below, so the objects are re-evaluated even when the background
  // stays with the overlay.
  HandleElementElevation({contentType, ""});
  const OverlayManager* overlays = Nav::Overlay();
  // Under an overlay the background stays behind the overlay, with the overlay's dimming; it
  // clears for the popup when the overlay closes.
  if (overlays && overlays->ActiveView()) return;
  // Only the transparent case sets alpha. Other popups rely on it already being at the initial
  // value, which OnPopupClosed and OnOverlayOpening restore.
  if (IsTransparent(contentType)) SetAlpha(0);
  SetBackgroundActive(true);
  if (GameObject* root = _popupRoot.Get()) MoveBackgroundUnder(&root->GetTransform());
}

void BlackenManager::OnOverlayClosed(std::string /*contentType*/) {
  HandleElementElevation({});
  const PopupManager* popups = Nav::Popup();
  if (!popups || !popups->ActiveView()) {
    SetBackgroundActive(false);
    return;
  }
  // OnOverlayOpening left the initial alpha in place, so a popup that is not transparent needs no
  // change here.
  if (IsTransparent(popups->ActiveView()->ContentType())) SetAlpha(0);
  if (GameObject* root = _popupRoot.Get()) MoveBackgroundUnder(&root->GetTransform());
}

void BlackenManager::OnPopupClosed(std::string /*contentType*/) {
  SetAlpha(_initialAlphaValue);
  HandleElementElevation({});
}

void BlackenManager::OnAllPopupsClosed() {
  const OverlayManager* overlays = Nav::Overlay();
  // An overlay still open is using the same image; OnOverlayClosed hides it later, when it finds
  // no active popup.
  if (!overlays || !overlays->ActiveView()) SetBackgroundActive(false);
}

// A blank field in activatingViews means "ask the manager", so an opening view is passed by name
// and a closing one as {}.
void BlackenManager::HandleElementElevation(const ViewState& activatingViews) {
  Image* image = _backgroundObjectImage.Get();
  for (NonBlockedObjectInfo& entry : _nonBlockedObjects) {
    GameObject* object = entry.Object.Get();
    if (!object) continue;
    const std::string overlay =
        IsBlank(activatingViews.Overlay) ? ActiveType(Nav::Overlay()) : activatingViews.Overlay;
    const std::string popup =
        IsBlank(activatingViews.Popup) ? ActiveType(Nav::Popup()) : activatingViews.Popup;
    // A popup match counts only while no overlay is named. With an object listing just
    // "ShopPopup", opening that popup lifts it; if an overlay "Loading" then opens, the first test
    // fails because overlay is not blank and the second because "Loading" is not listed, so the
    // object goes back to its original parent.
    const bool lifted = (IsBlank(overlay) && Lists(entry.ContentTypes, popup)) ||
                        (!overlay.empty() && Lists(entry.ContentTypes, overlay));
    if (lifted) {
      // As a child of the image the object is no longer covered by it, and it follows the image
      // from root to root.
      if (image) object->GetTransform().SetParent(&image->GetTransform());
      return;
    }
    if (GameObject* parent = entry.OriginalParent.Get()) {
      object->GetTransform().SetParent(&parent->GetTransform());
      // The former sibling index is not stored, so a returned object becomes its parent's first
      // child.
      object->GetTransform().SetAsFirstSibling();
    }
  }
}

}  // namespace makiru
