#pragma once
// The base of every view of the navigation framework: a scene component whose scene object is
// shown while the content is open and hidden while it is closed. Views already exist in the
// scene (inactive); opening activates them, closing deactivates them, nothing is created.
//
// A view's own order of events: Open → `Opening` (the object is active) → the view finishes
// opening (after its animation, if it has one) and calls OnOpened → `Opened`, then the
// OpenCallback of its parameters; later Close → the view closes and calls OnClosed →
// `Closed(IsSuccess())`, then the CloseCallback.
//
// Panels, popups and overlays derive from kind-specific bases (PanelView, ...). The manager
// that opened a view listens to its `Opened` and `Closed` events. Main thread only.

#include <memory>
#include <string>

#include "navigation/ContentParams.h"
#include "platform/Component.h"
#include "platform/Event.h"

namespace makiru {

class ContentBase : public Component {
 public:
  const std::string& ContentType() const { return _contentType; }
  void SetContentType(std::string contentType) { _contentType = std::move(contentType); }
  const ContentParams::CloseCallbackType& CloseCallback() const { return _closeCallback; }
  void SetCloseCallback(ContentParams::CloseCallbackType callback) {
    _closeCallback = std::move(callback);
  }
  const ContentParams::OpenCallbackType& OpenCallback() const { return _openCallback; }
  void SetOpenCallback(ContentParams::OpenCallbackType callback) {
    _openCallback = std::move(callback);
  }

  // The parameters of the current or last opening; empty before the first.
  const std::shared_ptr<ContentParams>& Params() const { return _params; }

  Event<> Opening;
  Event<> Opened;
  Event<bool> Closed;

  virtual void Open(std::shared_ptr<ContentParams> contentParams);
  // Takes the new parameters; derived views refresh what they show from them.
  virtual void UpdateContent(std::shared_ptr<ContentParams> contentParams);
  // Hides the view; kinds with a closing sequence override it.
  virtual void Close();
  virtual void OnOpened();
  virtual void OnClosed();

  // UpdateContent, then true.
  bool UpdateView(std::shared_ptr<ContentParams> contentParams);

 protected:
  // Takes Params, the callbacks and the content type from the parameters.
  void Initialize(const std::shared_ptr<ContentParams>& contentParams);
  // Activates the scene object, then raises Opening.
  void InternalActivateContent();
  void OnOpening();

  // The result reported with Closed; views that open without a result set it to false.
  bool IsSuccess() const { return _isSuccess; }
  void SetIsSuccess(bool isSuccess) { _isSuccess = isSuccess; }

 private:
  std::string _contentType;
  ContentParams::CloseCallbackType _closeCallback;
  ContentParams::OpenCallbackType _openCallback;
  std::shared_ptr<ContentParams> _params;
  bool _isSuccess = true;
};

}  // namespace makiru
