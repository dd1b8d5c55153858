#pragma once
// The custom consent screen that comes before the platform's tracking-authorization prompt:
// a header and a description from the remote settings, an allow button behind a pulsing glow,
// and a later button.
//
//   { "type": "IDFAAuthorizationOverlay", "headerText": "Panel/Header",
//     "descriptionText": "Panel/Description", "laterButton": "Panel/LaterButton",
//     "allowButton": "Panel/AllowButton", "glowImage": "Panel/AllowGlow", "lineLength": 22 }
//   CommonUiController::OnIDFACustomUiAuthorizationInitiated(true, true);   // opens it
//
// Every opening adds one to the installation's show counter ("attOverlayTotalShowCountKey").
// "Later" closes the overlay at once and runs the authorization controller's waiting
// continuation; "Allow" stops the glow, disables both buttons and asks for the authorization
// with the opening's OpenedAtStart and IsInitial; the overlay then stays until the
// authorization status changes, except where no authorization is needed (this platform): there
// it closes at once and the waiting continuation runs, as after "Later". Either decision is
// reported to analytics and to the attribution bridge as "ATTCustomOverlay" once the backend
// handshake has succeeded. The texts take the remote values current at each opening; the
// interface's text has no rich text and breaks lines only where the text does, so the markup of the
// remote texts ("<b>",
// "<color=...>") is left out of what is shown and the words are put on lines of at most
// "lineLength" characters (0: as the text stands).
// The button handlers are attached once, when the overlay is created, so a press is handled
// once however often it opens.

#include <memory>
#include <optional>
#include <string>

#include "backend/RemoteVariable.h"
#include "kit/ZelLog.h"
#include "navigation/OverlayView.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/tween/Tween.h"
#include "tracking/IDFAAuthorizationStatus.h"

namespace makiru {

class Button;
class Image;
class Text;

class IDFAAuthorizationOverlayParams : public OverlayParams {
 public:
  IDFAAuthorizationOverlayParams(bool openedAtStart, bool isInitial, std::string contentType,
                                 bool ignoreCloseButton, bool showBackgroundImage,
                                 bool animationEnabled)
      : OverlayParams(std::move(contentType), ignoreCloseButton, showBackgroundImage,
                      animationEnabled),
        OpenedAtStart(openedAtStart),
        IsInitial(isInitial) {}

  bool OpenedAtStart = false;
  bool IsInitial = false;
};

class IDFAAuthorizationOverlay : public OverlayView {
 public:
  using OverlayView::Open;
  void Open(std::shared_ptr<OverlayParams> overlayParams) override;
  void Close() override;

  void AllowClicked();
  void LaterClicked();

  int totalShowCount() const;
  void SetTotalShowCount(int value);
  bool IsGlowing() const { return _glowTween.IsActive(); }

  void Configure(const Json& fields) override;

  static constexpr const char* _totalShowCountKey = "attOverlayTotalShowCountKey";
  static ZelLog Log;

 protected:
  void Awake() override;

 private:
  void OnAuthorizationStatusChanged(IDFAAuthorizationStatus authorizationStatus);
  void ReportDecision(const std::string& decision);
  void ToggleDecisionButtonSet(bool isEnabled);
  void StopGlow();

  struct Paths {
    std::string header, description, later, allow, glow;
  } _paths;
  int _lineLength = 0;
  Text* _headerText = nullptr;
  Text* _descriptionText = nullptr;
  Button* _laterButton = nullptr;
  Button* _allowButton = nullptr;
  Image* _glowImage = nullptr;
  std::optional<RemoteString> _headerString;
  std::optional<RemoteString> _descriptionString;
  std::shared_ptr<IDFAAuthorizationOverlayParams> _params;
  Tween _glowTween;
  Color _initialGlowColor;
  ScopedConnection _later;
  ScopedConnection _allow;
  ScopedConnection _statusChanged;
};

}  // namespace makiru
