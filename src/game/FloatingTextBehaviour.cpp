/*
 * Plays one pop-up from spawn to return. A copy is handed out at scale zero, then grows, rises and
 * fades as steps of one sequence, whose last step gives it back to the pool. The sequence targets
 * the transform and the fades target the text, so returning kills tweens on both.
 */
#include "game/FloatingTextBehaviour.h"

#include <string>

#include "game/ObjectPool.h"
#include "game/WholeMoney.h"
#include "platform/Console.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/render/TextRenderer.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"

namespace makiru {

namespace {

constexpr float kFadeInDuration = 0.1f;
constexpr float kStepDuration = 0.3f;
constexpr float kRise = 0.1f;

}  // namespace

std::string FloatingTextBehaviour::AmountText(float income) {
  std::string text = "$";  // appended, not prefixed: see KiloFormatter.cpp
  text += std::to_string(WholeMoney::RoundedUp(income));
  return text;
}

void FloatingTextBehaviour::Configure(const Json& fields) {
  if (const auto it = fields.find("text"); it != fields.end() && it->is_string())
    _textPath = it->get<std::string>();
}

void FloatingTextBehaviour::Awake() {
  // An absent or non-string "text" field leaves the path empty. Without a renderer, Animate still
  // runs its movement and returns the copy.
  Transform* holder = _textPath.empty() ? &GetTransform() : GetTransform().Find(_textPath);
  if (holder) _text = holder->GetGameObject().GetComponent<TextRenderer>();
  if (!_text)
    Console::Error("FloatingTextBehaviour on " + GetGameObject().Name() +
                   ": no TextRenderer at \"" + _textPath + "\"");
}

// The steps follow one another at 0.3 s each, so the copy goes back after about 0.9 s, or 0.6 s
// without a text. The end height is fixed from the position at the call, so place the copy first.
void FloatingTextBehaviour::Animate(float income, float size) {
  Transform& transform = GetTransform();
  Sequence sequence = Tweens::Sequence();
  sequence.SetTarget(&transform);
  sequence.Append(Tweens::Scale(transform, size, kStepDuration))
      .Append(Tweens::MoveY(transform, transform.Position().y + kRise, kStepDuration));
  if (TextRenderer* text = _text.Get()) {
    // The fades target the text, so they stop before it is gone: a plain pointer is safe
    // and small enough for the functions to keep inline.
    auto color = [text] { return text->Color(); };
    auto setColor = [text](Color c) { text->SetColor(c); };
    // Runs beside the growth, outside the sequence, and ends long before the fade-out starts at
    // 0.6 s.
    Tweens::ToAlpha(color, setColor, 1, kFadeInDuration).SetTarget(text);
    text->SetText(AmountText(income));
    sequence.Append(Tweens::ToAlpha(color, setColor, 0, kStepDuration).SetTarget(text));
  }
  sequence.AppendCallback([this] {
    if (ObjectPool* pool = ObjectPool::Instance()) pool->ReturnToPool(*this);
  });
}

void FloatingTextBehaviour::OnSpawnFromPool() {
  GetTransform().SetLocalScale(Vector3::Zero());
}

void FloatingTextBehaviour::OnReturnToPool() {
  // Ends the sequence with its pending callback, so a copy returned early is not returned again by
  // it.
  Tweens::Kill(&GetTransform());
  if (TextRenderer* text = _text.Get()) Tweens::Kill(text);
  GetTransform().SetLocalRotation(Quaternion::Identity());
}

}  // namespace makiru
