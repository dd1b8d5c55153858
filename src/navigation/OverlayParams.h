#pragma once
// Requests to open an overlay: the content type and whether it scales in and out.
//
//   Nav::Overlay()->Open(std::make_shared<OverlayParams>("NoInternetOverlay"));
//   Nav::Overlay()->Open(std::make_shared<LoadingOverlayParams>(false));   // no animation
//
// IgnoreCloseButton and ShowBackgroundImage travel with the request for the overlays that read
// them; the framework does not.

#include <string>

#include "navigation/CommonContentTypes.h"
#include "navigation/ContentParams.h"

namespace makiru {

class OverlayParams : public ContentParams {
 public:
  explicit OverlayParams(std::string contentType, bool ignoreCloseButton = false,
                         bool showBackgroundImage = true, bool animationEnabled = true)
      : ContentParams(std::move(contentType)),
        AnimationEnabled(animationEnabled),
        IgnoreCloseButton(ignoreCloseButton),
        ShowBackgroundImage(showBackgroundImage) {}

  bool AnimationEnabled = true;
  bool IgnoreCloseButton = false;
  bool ShowBackgroundImage = true;
};

class LoadingOverlayParams : public OverlayParams {
 public:
  explicit LoadingOverlayParams(bool animationEnabled = true)
      : OverlayParams(CommonContentTypes::LoadingOverlay, false, true, animationEnabled) {}
};

}  // namespace makiru
