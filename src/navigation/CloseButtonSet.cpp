/*
 * Shows and hides a close button together with its accompanying objects: Configure stores their
 * paths, Resolve must follow to turn them into references below a given root, and SetVisibility
 * then switches them and connects or drops the click handler.
 */
#include "navigation/CloseButtonSet.h"

#include "platform/Console.h"
#include "platform/Json.h"

namespace makiru {

void CloseButtonSet::Configure(const Json& fields) {
  _buttonPath = fields.value("closeButton", std::string());
  _elementPaths.clear();
  if (const auto it = fields.find("closeButtonElements"); it != fields.end() && it->is_array())
    for (const Json& path : *it)
      if (path.is_string()) _elementPaths.push_back(path.get<std::string>());
}

void CloseButtonSet::Resolve(Transform& root) {
  auto report = [&root](const std::string& path) {
    Console::Error(root.GetGameObject().Name() + ": the close button path \"" + path +
                   "\" names no child with the expected component");
  };
  // An empty path means no button was configured and is not reported, unlike a path that leads to
  // no Button.
  if (!_buttonPath.empty()) {
    const Transform* child = root.Find(_buttonPath);
    Button* button = child ? child->GetGameObject().GetComponent<Button>() : nullptr;
    if (button)
      _button = button;
    else
      report(_buttonPath);
  }
  for (const std::string& path : _elementPaths) {
    if (const Transform* child = root.Find(path))
      _elements.emplace_back(child->GetGameObject());
    else
      report(path);
  }
}

void CloseButtonSet::SetVisibility(bool willBeOpened, std::function<void()> onClicked) {
  Button* button = _button.Get();
  // Without a button the accompanying elements are left untouched too, and onClicked is dropped.
  if (!button) return;
  for (const Ref<GameObject>& element : _elements)
    if (GameObject* object = element.Get()) object->SetActive(willBeOpened);
  button->GetGameObject().SetActive(willBeOpened);
  // The connection is kept in _click so that hiding the button can also end its handler.
  if (willBeOpened)
    _click = button->OnClick().AddListener(std::move(onClicked));
  else
    _click.Disconnect();
}

bool CloseButtonSet::IsShown() const {
  const Button* button = _button.Get();
  return button && button->GetGameObject().ActiveSelf();
}

}  // namespace makiru
