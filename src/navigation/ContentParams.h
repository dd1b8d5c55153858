#pragma once
// A request to open a piece of content: which content, and whom to tell when it has opened
// and closed.
//
//   auto params = std::make_shared<PanelParams>("InGamePanel");
//   params->SetCloseCallback([](bool isSuccess) { ... });
//   Nav::Panel()->Open(params);
//
// The caller creates the parameters; the manager then holds them as its active parameters and
// the view as its `Params()`, so they are shared (std::shared_ptr) and keep their derived type
// (PanelParams, a game's own parameters) for views that read their own members.

#include <functional>
#include <string>
#include <utility>

namespace makiru {

class ContentParams {
 public:
  using CloseCallbackType = std::function<void(bool isSuccess)>;
  using OpenCallbackType = std::function<void()>;

  ContentParams() = default;
  explicit ContentParams(std::string contentType) : _contentType(std::move(contentType)) {}
  virtual ~ContentParams() = default;

  const std::string& ContentType() const { return _contentType; }
  void SetContentType(std::string contentType) { _contentType = std::move(contentType); }

  // Called by the view when it has closed; may be empty.
  const CloseCallbackType& CloseCallback() const { return _closeCallback; }
  void SetCloseCallback(CloseCallbackType callback) { _closeCallback = std::move(callback); }

  // Called by the view when it has finished opening; may be empty.
  const OpenCallbackType& OpenCallback() const { return _openCallback; }
  void SetOpenCallback(OpenCallbackType callback) { _openCallback = std::move(callback); }

 protected:
  ContentParams(const ContentParams&) = default;
  ContentParams& operator=(const ContentParams&) = default;

 private:
  std::string _contentType;
  CloseCallbackType _closeCallback;
  OpenCallbackType _openCallback;
};

}  // namespace makiru
