#pragma once
// A view's close button together with the objects shown and hidden with it; popups and
// overlays share it. Showing attaches the view's handler to the button's click, hiding detaches
// it, so a hidden button never closes anything.
//
// Template fields of the view: "closeButton" (the path, below the view, of an object with a
// Button) and "closeButtonElements" (paths of further objects). Both may be left out.

#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/ui/Button.h"

namespace makiru {

class CloseButtonSet {
 public:
  void Configure(const Json& fields);
  // Finds the objects named in the fields below `root`.
  void Resolve(Transform& root);

  Button* CloseButton() const { return _button.Get(); }
  void SetCloseButton(Button* button) { _button = button; }
  void SetElements(std::vector<Ref<GameObject>> elements) { _elements = std::move(elements); }

  // Does nothing without a close button.
  void SetVisibility(bool willBeOpened, std::function<void()> onClicked);
  // The close button exists and its object is active.
  bool IsShown() const;

 private:
  std::string _buttonPath;
  std::vector<std::string> _elementPaths;
  Ref<Button> _button;
  std::vector<Ref<GameObject>> _elements;
  ScopedConnection _click;
};

}  // namespace makiru
