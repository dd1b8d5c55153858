/*
 * Fits a transform to the screen's aspect ratio while the component is enabled. OnEnable saves the
 * target's scale and then calls ScaleUI, and OnDisable writes the saved scale back; both reach the
 * transform through Target.
 */
#include "game_ui/UIScaleUtility.h"

#include <algorithm>

#include "game_ui/ChildComponent.h"
#include "platform/Engine.h"
#include "platform/Json.h"

namespace makiru {

void UIScaleUtility::Configure(const Json& fields) {
  if (const auto it = fields.find("referenceResolution");
      it != fields.end() && it->is_array() && it->size() == 2)
    _referenceResolution = {(*it)[0].get<float>(), (*it)[1].get<float>()};
  // The current value serves as the default, so a missing field keeps the setting.
  _clampScale = fields.value("clampScale", _clampScale);
  _scaleContent = fields.value("scaleContent", _scaleContent);
  _contentPath = fields.value("content", std::string());
}

Transform* UIScaleUtility::Target() {
  if (!_scaleContent) return &GetTransform();
  // The content is looked up on first use and then cached; a failed lookup is tried again on the
  // next call.
  if (!_content) {
    Transform* content = nullptr;
    if (!_contentPath.empty()) {
      content = GetTransform().Find(_contentPath);
      if (!content)
        Console::Error(GetGameObject().Name() + ": the field \"content\" names \"" + _contentPath +
                       "\", which is not a child");
    } else if (GetTransform().ChildCount() > 0) {
      content = &GetTransform().GetChild(0);
    }
    if (content) _content = &content->GetGameObject();
  }
  return _content ? &_content->GetTransform() : nullptr;
}

void UIScaleUtility::OnEnable() {
  if (Transform* target = Target()) {
    // Must be saved before ScaleUI, or the already scaled value would be restored.
    _initScale = target->LocalScale();
    ScaleUI();
  }
}

void UIScaleUtility::OnDisable() {
  if (Transform* target = Target()) target->SetLocalScale(_initScale);
}

void UIScaleUtility::ScaleUI() {
  Transform* target = Target();
  if (!target) return;
  const Engine& engine = GetEngine();
  const float screenAspect =
      static_cast<float>(engine.ScreenWidth()) / static_cast<float>(engine.ScreenHeight());
  const float referenceAspect = _referenceResolution.x / _referenceResolution.y;
  // A 1536 x 2048 screen gives 0.75 / 0.462, about 1.62. The upper limit must not be below 0.5, as
  // std::clamp requires ordered bounds.
  const float factor = std::clamp(screenAspect / referenceAspect, 0.5f, _clampScale);
  // Multiplies the current scale, so a further call while enabled compounds the factor.
  target->SetLocalScale(target->LocalScale() * factor);
}

}  // namespace makiru
