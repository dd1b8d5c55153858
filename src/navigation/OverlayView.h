#pragma once
// The base of every overlay: a screen over panels and popups, with an optional scale animation
// and an optional close button that appears once it has opened.
//
//   class NoInternetOverlay : public OverlayView { ... };
//   Nav::Overlay()->Open("NoInternetOverlay");
//
// OpenOverlay activates the overlay (`Opening`) at full size; with animation it starts from
// 0.3 and scales to 1 over 0.3 s (out-back, real time) before OnOpened, without it OnOpened
// comes within the call. Close hides the close button and, with the animation of the current
// opening, scales to 0.3 over 0.2 s (in-back, real time) before it deactivates and reports
// `Closed`; without, it does both at once.
//
// Template fields: "closeButton" and "closeButtonElements" (see CloseButtonSet).

#include <memory>

#include "navigation/CloseButtonSet.h"
#include "navigation/ContentBase.h"
#include "navigation/OverlayParams.h"

namespace makiru {

class OverlayView : public ContentBase {
 public:
  using ContentBase::Open;

  void OpenOverlay(std::shared_ptr<OverlayParams> overlayParams);
  // Close: the overlay closes itself, without the manager's Closing event.
  void CloseOverlay() { Close(); }

  // Initialise from the parameters, activate, raise Opening.
  virtual void Open(std::shared_ptr<OverlayParams> overlayParams);
  // Closes through the manager while the close button is shown.
  virtual void CloseButtonClicked();
  virtual void SetCloseButtonVisibility(bool willBeOpened);
  void Close() override;

  Button* CloseButton() const { return _closeButtons.CloseButton(); }
  CloseButtonSet& CloseButtons() { return _closeButtons; }

  void Configure(const Json& fields) override { _closeButtons.Configure(fields); }

 protected:
  void Awake() override { _closeButtons.Resolve(GetTransform()); }
  const std::shared_ptr<makiru::OverlayParams>& CurrentOverlayParams() const {
    return _overlayParams;
  }

 private:
  CloseButtonSet _closeButtons;
  std::shared_ptr<makiru::OverlayParams> _overlayParams;
};

}  // namespace makiru
