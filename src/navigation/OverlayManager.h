#pragma once
// Shows screens over everything else, one at a time: loading, no connection, consent.
//
//   Nav::Overlay()->Open("NoInternetOverlay");        // refused while another overlay is shown
//   Nav::Overlay()->Open(std::make_shared<LoadingOverlayParams>(false));
//   Nav::Overlay()->Close();
//
// Open by content type refuses a second overlay with an Error; Open with parameters does not
// look, so callers that may meet an open overlay check ActiveOverlayView first or wait for
// `Closed`. Reached through Nav::Overlay(). Main thread only.

#include <memory>
#include <string>

#include "kit/ZelLog.h"
#include "navigation/ContentManagerBase.h"
#include "navigation/OverlayParams.h"
#include "navigation/OverlayView.h"

namespace makiru {

class OverlayManager : public ContentManagerBase {
 public:
  // With animation; nullptr (logged) while an overlay is active.
  ContentBase* Open(const std::string& contentType);
  virtual ContentBase* Open(std::shared_ptr<OverlayParams> overlayParams);

  OverlayView* GetOverlayView(const std::string& contentType) const;
  void CloseButtonClicked();
  void Close() override;

  OverlayView* ActiveOverlayView() const { return dynamic_cast<OverlayView*>(ActiveView()); }
  // The overlay that closed last.
  OverlayView* PreviousOverlayView() const { return _previousOverlayView.Get(); }

  ZelLog Log{"OverlayManager", DebugLevels::Info};

 protected:
  void ContentClosed(bool isSuccess) override;

 private:
  Ref<OverlayView> _previousOverlayView;
};

}  // namespace makiru
