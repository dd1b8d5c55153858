#pragma once
// The base of every popup: a dialog over the open panel that scales in when it opens and out
// when it closes, with an optional close button that appears once it has opened.
//
//   class SettingsPopup : public PopupView {
//     bool OpenPopup(std::shared_ptr<PopupParams> params) override {
//       ...fill the popup...;
//       return PopupView::OpenPopup(std::move(params));
//     }
//   };
//
// Opening: the object is activated (`Opening`), the close button is hidden, and the scale goes
// to 1 over 0.3 s (out-back, real time), from whatever scale the popup has (0.3 after an
// animated close); then OnOpened and the close button shows. Closing: the close button hides,
// the scale goes to 0.3 over 0.2 s (in-back, real time), then the object is deactivated and
// OnClosed reports `Closed`. ClosePopupNow skips the animation. The tweens target the popup's
// transform and end with its object.
//
// Template fields: "closeButton" and "closeButtonElements" (see CloseButtonSet).

#include <any>
#include <memory>

#include "navigation/CloseButtonSet.h"
#include "navigation/ContentBase.h"
#include "navigation/PopupParams.h"

namespace makiru {

class PopupView : public ContentBase {
 public:
  using ContentBase::Open;

  // Open, hide the close button, opening animation; true.
  virtual bool OpenPopup(std::shared_ptr<PopupParams> popupParams);
  // Restore (keeping the last parameters), hide the close button, opening animation; true.
  virtual bool RestorePopup(const std::any& info);
  // Activates the popup and raises Opening; derived popups show `info` too.
  virtual void Restore(const std::any& info);
  // Initialise from the parameters, activate, raise Opening.
  virtual void Open(std::shared_ptr<PopupParams> popupParams);
  virtual void ClosePopup();
  // Deactivates at once and reports Closed.
  virtual void ClosePopupNow();
  // Closes through the manager while the close button is shown.
  virtual void CloseButtonClicked();
  // Hides the close button and plays the closing animation.
  void Close() override;

  // Forgets the close callback, so that closing calls nothing.
  void CleanCloseCallback() { SetCloseCallback(nullptr); }
  void SetCloseButtonVisibility(bool willBeOpened);
  CloseButtonSet& CloseButtons() { return _closeButtons; }
  Button* CloseButton() const { return _closeButtons.CloseButton(); }

  void Configure(const Json& fields) override { _closeButtons.Configure(fields); }

 protected:
  void Awake() override { _closeButtons.Resolve(GetTransform()); }
  virtual void OpeningAnimation();
  virtual void ClosingAnimation();

 private:
  CloseButtonSet _closeButtons;
};

}  // namespace makiru
