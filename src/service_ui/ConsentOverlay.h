#pragma once
// The consent overlay: a text with links (the terms and the privacy policy) that open in the
// browser when tapped, and an OK button that closes the overlay.
//
//   { "type": "ConsentOverlay", "closeButton": "Panel/OkButton",
//     "links": [ { "text": "Panel/Links/Privacy", "url": "https://example.com/privacy" } ] }
//
// A tap anywhere on the overlay looks for the link under the pointer; outside every link it
// does nothing. Addresses that are not http or https are refused (UrlOpener). The OK button is
// the overlay's close button, whose handler is attached when it shows and detached when it
// hides, so however often the overlay opens a press is handled once.

#include <string>
#include <vector>

#include "navigation/OverlayView.h"
#include "platform/Ref.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/RectTransform.h"

namespace makiru {

struct ConsentLink {
  Ref<RectTransform> text;
  std::string url;
};

class ConsentOverlay : public OverlayView, public IPointerClickHandler {
 public:
  void OnPointerClick(PointerEventData& eventData) override;
  // The OK button only closes the overlay (as its close button); nothing else happens.
  void OnOkButtonClicked() {}

  void AddLink(RectTransform& text, std::string url) { _links.push_back({text, std::move(url)}); }
  const std::vector<ConsentLink>& Links() const { return _links; }

  void Configure(const Json& fields) override;

 protected:
  void Awake() override;

 private:
  struct LinkPath {
    std::string text;
    std::string url;
  };
  std::vector<LinkPath> _linkPaths;
  std::vector<ConsentLink> _links;
};

}  // namespace makiru
