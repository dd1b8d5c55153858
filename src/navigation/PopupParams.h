#pragma once
// Requests to open a popup through the popup manager's waiting list.
//
//   Nav::Popup()->Register(std::make_shared<PopupParams>("SettingsPopup", NavigationType::Stack));
//   Nav::Popup()->Register(std::make_shared<AsyncPopupParams>("ShopPopup", 2));  // 2 s at most
//
// Two requests are equal when they ask for the same content type, so the waiting list can find
// a request by its type. `Queue` waits behind the requests already waiting, `Stack` goes in front
// of them; the manager turns a request into `Stack` when it cannot open now. `ForceShow` lets a
// request at the front open over a panel that blacklists it. The manager sets SortingOrder when
// the popup opens.

#include <memory>
#include <string>
#include <typeinfo>

#include "navigation/CommonContentTypes.h"
#include "navigation/ContentParams.h"
#include "navigation/NavigationType.h"

namespace makiru {

class PopupParams : public ContentParams {
 public:
  // showBackgroundImage is accepted for the callers' sake and not kept.
  explicit PopupParams(std::string contentType,
                       makiru::NavigationType navigationType = makiru::NavigationType::Queue,
                       bool forceShow = false, bool /*showBackgroundImage*/ = true)
      : ContentParams(std::move(contentType)),
        ForceShow(forceShow),
        _navigationType(navigationType) {}

  makiru::NavigationType NavigationType() const { return _navigationType; }
  void SetNavigationType(makiru::NavigationType type) { _navigationType = type; }
  int SortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int order) { _sortingOrder = order; }

  bool ForceShow = false;

  bool Equals(const PopupParams* other) const {
    return other && (other == this || other->ContentType() == ContentType());
  }
  // Also requires the very same class.
  bool EqualsObject(const ContentParams* other) const {
    const auto* popup = dynamic_cast<const PopupParams*>(other);
    return popup && typeid(*popup) == typeid(*this) && Equals(popup);
  }
  // Debug logs write a request as its class name.
  virtual std::string ToString() const { return "PopupParams"; }

 private:
  makiru::NavigationType _navigationType;
  int _sortingOrder = 0;
};

class AsyncPopupParams : public PopupParams {
 public:
  // An empty loading overlay type keeps "LoadingOverlay". The custom opening animation of
  // other builds is not taken: this one always scales the popup in.
  explicit AsyncPopupParams(std::string contentType, int waitTimeInSeconds = -1,
                            bool showLoadingOverlay = true,
                            const std::string& loadingOverlayContentType = {},
                            makiru::NavigationType navigationType = makiru::NavigationType::Queue,
                            bool forceShow = false)
      : PopupParams(std::move(contentType), navigationType, forceShow),
        WaitTimeInSeconds(waitTimeInSeconds),
        ShowLoadingOverlay(showLoadingOverlay) {
    if (!loadingOverlayContentType.empty()) LoadingOverlayContentType = loadingOverlayContentType;
  }
  // Copies the content type, navigation type and ForceShow, not the callbacks.
  explicit AsyncPopupParams(const PopupParams& popupParams, int waitTimeInSeconds = -1)
      : PopupParams(popupParams.ContentType(), popupParams.NavigationType(), popupParams.ForceShow),
        WaitTimeInSeconds(waitTimeInSeconds) {}

  // The longest the content may take before the popup closes itself; -1: no limit.
  int WaitTimeInSeconds = -1;
  bool ShowLoadingOverlay = true;
  std::string LoadingOverlayContentType = CommonContentTypes::LoadingOverlay;

  std::string ToString() const override { return "AsyncPopupParams"; }
};

}  // namespace makiru
