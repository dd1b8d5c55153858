#pragma once
// Settings for a whole subtree of the interface at once: its alpha, whether its controls are
// interactable and whether its graphics block the pointer.
//
//   auto& group = panel.AddComponent<CanvasGroup>();
//   group.SetAlpha(0);                          // fade the panel in with a tween of Alpha
//   group.SetBlocksRaycasts(false);             // the pointer reaches what lies below it
//   group.SetInteractable(false);               // its buttons dim and ignore clicks
//
// Groups nest: alphas multiply and either flag is off when any enclosing group turns it off,
// up to and including the first group with IgnoreParentGroups. A disabled group, or one on an
// inactive object, has no effect.

#include "platform/Component.h"
#include "platform/Math.h"

namespace makiru {

class CanvasGroup final : public Component {
 public:
  float Alpha() const { return _alpha; }
  void SetAlpha(float alpha) {
    if (Clamp01(alpha) == _alpha) return;
    _alpha = Clamp01(alpha);
    MarkSceneChanged();
  }
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool interactable) { _interactable = interactable; }
  bool BlocksRaycasts() const { return _blocksRaycasts; }
  void SetBlocksRaycasts(bool blocks) {
    _blocksRaycasts = blocks;
    MarkSceneChanged();
  }
  bool IgnoreParentGroups() const { return _ignoreParentGroups; }
  void SetIgnoreParentGroups(bool ignore) {
    _ignoreParentGroups = ignore;
    MarkSceneChanged();
  }

  // Whether the groups enclosing `object` (its own included) allow its controls to be used.
  static bool AllowsInteraction(const GameObject& object);

  // Fields: "alpha", "interactable", "blocksRaycasts", "ignoreParentGroups".
  void Configure(const Json& fields) override;

 private:
  float _alpha = 1;
  bool _interactable = true;
  bool _blocksRaycasts = true;
  bool _ignoreParentGroups = false;
};

}  // namespace makiru
