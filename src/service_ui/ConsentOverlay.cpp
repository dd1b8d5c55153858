/*
 * Turns configured link paths into tappable areas: Configure collects them, Awake resolves each to
 * a child's RectTransform, and a click opens the first link whose screen rectangle holds the
 * pointer. Configure has to run before Awake, which reads the paths once.
 */
#include "service_ui/ConsentOverlay.h"

#include "platform/Console.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/UrlOpener.h"

namespace makiru {

void ConsentOverlay::Configure(const Json& fields) {
  OverlayView::Configure(fields);
  if (const auto it = fields.find("links"); it != fields.end() && it->is_array())
    for (const Json& link : *it)
      if (link.is_object())
        _linkPaths.push_back({link.value("text", std::string()), link.value("url", std::string())});
}

void ConsentOverlay::Awake() {
  OverlayView::Awake();
  for (const LinkPath& path : _linkPaths) {
    const Transform* child = GetTransform().Find(path.text);
    auto* rect = child ? child->GetGameObject().GetComponent<RectTransform>() : nullptr;
    if (rect)
      AddLink(*rect, path.url);
    else
      Console::Error(GetGameObject().Name() + ": the link \"" + path.text + "\" is not a child");
  }
}

void ConsentOverlay::OnPointerClick(PointerEventData& eventData) {
  for (const ConsentLink& link : _links) {
    // A link whose Ref gives no rectangle is passed over; where rectangles overlap, the link added
    // first wins.
    const RectTransform* rect = link.text.Get();
    if (rect && rect->GetScreenRect().Contains(eventData.position)) {
      UrlOpener::Open(link.url);
      return;
    }
  }
}

}  // namespace makiru
