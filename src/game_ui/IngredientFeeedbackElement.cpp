/*
 * Announces a collected ingredient with a text that pops in, waits and shrinks away. OnCollect
 * fills the text and starts a chain in which each stage launches the next on completion. The
 * stages share the text's transform as their tween target, which lets a new collection or
 * StopMessage end the chain at whatever point it has reached.
 */
#include "game_ui/IngredientFeeedbackElement.h"

#include <cctype>

#include "game/IngredientBehaviour.h"
#include "game/IngredientTypeNames.h"
#include "game_ui/SceneFields.h"
#include "platform/Console.h"
#include "platform/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"

namespace makiru {
namespace {

constexpr float PopDuration = 0.5f;
constexpr float ShowDuration = 1.0f;

}  // namespace

// Only names of two words need a case here; Crab, for example, falls through to its enum member
// name, and a value with no member becomes its number.
std::string IngredientFeeedbackElement::DisplayName(IngredientType type) {
  switch (type) {
    case IngredientType::BroiledEel:
      return "Broiled Eel";
    case IngredientType::ChiliSauce:
      return "Chili Sauce";
    case IngredientType::CreamCheese:
      return "Cream Cheese";
    case IngredientType::SesameSeeds:
      return "Sesame Seeds";
    default:
      break;
  }
  for (const auto& member : EnumMembers<IngredientType>::Members)
    if (member.value == type) return std::string(member.name);
  return std::to_string(static_cast<int>(type));
}

void IngredientFeeedbackElement::Configure(const Json& fields) {
  _textPath = fields.value("text", _textPath);
  _colors = IngredientColorDictionary::FromJson(fields.value("colors", Json()));
}

void IngredientFeeedbackElement::Awake() {
  _text = ComponentAt<Text>(*this, _textPath, "text");
}

void IngredientFeeedbackElement::Start() {
  // Hidden until the first collection.
  if (_text) _text->SetEnabled(false);
  _subscriptions += IngredientBehaviour::Collected.Add(
      EventHandler<IngredientType>::Bind<&IngredientFeeedbackElement::OnCollect>(this));
}

void IngredientFeeedbackElement::OnDisable() {
  StopMessage();
}

void IngredientFeeedbackElement::OnDestroy() {
  StopMessage();
  _subscriptions.Clear();
}

void IngredientFeeedbackElement::StopMessage() {
  if (!_text) return;
  Tweens::Kill(&_text->GetTransform());
  _text->SetEnabled(false);
}

void IngredientFeeedbackElement::OnCollect(IngredientType type) {
  if (!_text) return;
  Text& text = *_text;
  Transform& transform = text.GetTransform();
  // A message still on screen would otherwise shrink the new one away on its own schedule.
  Tweens::Kill(&transform);

  text.SetEnabled(true);
  std::string name = DisplayName(type);
  // The cast to unsigned char matters because toupper is undefined for negative char values.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  text.SetText(name + AddedSuffix);
  Color color;
  if (_colors.TryGetValue(type, color))
    text.SetColor(color);
  else
    Console::Error(GetGameObject().Name() + ": no colour is set for the ingredient " +
                   DisplayName(type));

  // Starting from zero makes the pop complete even when the replaced message was still at full
  // size.
  transform.SetLocalScale(Vector3::Zero());
  // The final callback runs about 2 s later (0.5 + 1 + 0.5) and tests this reference before hiding
  // the text.
  Ref<Text> shown = _text;
  Tweens::Scale(transform, 1.0f, PopDuration)
      .SetEase(Ease::OutBack)
      .SetLink(*this)
      .OnComplete([this, &transform, shown] {
        // The wait has no object of its own to animate, so it is given the transform as target;
        // without that, killing by transform would miss it and the old message's shrink would hit
        // the new one.
        Tweens::DelayedCall(ShowDuration,
                            [this, &transform, shown] {
                              Tweens::Scale(transform, 0.0f, PopDuration)
                                  .SetEase(Ease::InBack)
                                  .SetLink(*this)
                                  .OnComplete([shown] {
                                    if (shown) shown->SetEnabled(false);
                                  });
                            })
            .SetTarget(&transform)
            .SetLink(*this);
      });
}

}  // namespace makiru
