#pragma once
// Clips the object's descendants to its rectangle: outside it they are neither drawn nor hit.
//
//   GameObject& viewport = ...;                 // with a RectTransform
//   viewport.AddComponent<Mask>();
//
// Masks nest by intersection. The mask's own graphic is drawn unless ShowMaskGraphic is off,
// and stays a raycast target either way. A disabled mask clips nothing.

#include "platform/Component.h"
#include "platform/Json.h"

namespace makiru {

class Mask final : public Component {
 public:
  bool ShowMaskGraphic() const { return _showMaskGraphic; }
  void SetShowMaskGraphic(bool show) {
    _showMaskGraphic = show;
    MarkSceneChanged();
  }

  // Fields: "showMaskGraphic".
  void Configure(const Json& fields) override {
    _showMaskGraphic = fields.value("showMaskGraphic", _showMaskGraphic);
  }

 protected:
  void Awake() override;

 private:
  bool _showMaskGraphic = true;
};

}  // namespace makiru
