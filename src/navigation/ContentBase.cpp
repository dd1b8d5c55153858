/*
 * Carries one view through opening and closing. Parameters are taken over before the scene object
 * is activated, so listeners of Opening already read the new ones. Close here only hides the
 * object; Closed and the close callback come from OnClosed.
 */
#include "navigation/ContentBase.h"

#include "platform/GameObject.h"

namespace makiru {

void ContentBase::Initialize(const std::shared_ptr<ContentParams>& contentParams) {
  _params = contentParams;
  // Null parameters empty Params(), but the callbacks and content type of the previous opening
  // stay in force.
  if (!contentParams) return;
  _openCallback = contentParams->OpenCallback();
  _closeCallback = contentParams->CloseCallback();
  _contentType = contentParams->ContentType();
}

void ContentBase::Open(std::shared_ptr<ContentParams> contentParams) {
  Initialize(contentParams);
  InternalActivateContent();
}

void ContentBase::InternalActivateContent() {
  GetGameObject().SetActive(true);
  OnOpening();
}

void ContentBase::UpdateContent(std::shared_ptr<ContentParams> contentParams) {
  Initialize(contentParams);
}

bool ContentBase::UpdateView(std::shared_ptr<ContentParams> contentParams) {
  UpdateContent(std::move(contentParams));
  return true;
}

void ContentBase::Close() {
  GetGameObject().SetActive(false);
}

void ContentBase::OnOpening() {
  Opening.Raise();
}

void ContentBase::OnOpened() {
  Opened.Raise();
  // A copy: the callback may open other content, which re-initialises this view.
  if (const auto callback = _openCallback) callback();
}

void ContentBase::OnClosed() {
  // Read before the event, so listeners and the callback get the same result even if a listener
  // changes it.
  const bool isSuccess = _isSuccess;
  Closed.Raise(isSuccess);
  if (const auto callback = _closeCallback) callback(isSuccess);
}

}  // namespace makiru
