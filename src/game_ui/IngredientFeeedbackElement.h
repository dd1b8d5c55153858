#pragma once
// The short message when a collectable ingredient is collected (IngredientBehaviour::Collected):
// the ingredient's name in capitals followed by three spaces and "ADDED!" ("CRAB   ADDED!",
// "BROILED EEL   ADDED!"), in the ingredient's colour. The text pops in (scale 0 to 1 over
// 0.5 s, out-back), stays for 1 s of real time, shrinks away (0.5 s, in-back) and is hidden.
// A further collection while a message shows replaces it and starts its timing afresh.
//
// Template data:
//   {"type": "IngredientFeeedbackElement", "text": "",
//    "colors": { "Crab": [1, 0.45, 0.35, 1], ... }}
// "text" is the path of the Text below the element's object ("" or absent: its own object);
// "colors" is read by IngredientColorDictionary. A type without a colour keeps the text's
// colour, and the omission is reported on the console's error channel.
//
// Lifetime: scene component of the interface; it follows Collected from its first frame until
// it is destroyed; its tweens and its delayed call end when it is disabled or destroyed, and
// the text is hidden then.

#include <string>
#include "platform/Event.h"

#include "game_ui/IngredientColorDictionary.h"
#include "persistence/IngredientType.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/Text.h"

namespace makiru {

class IngredientFeeedbackElement : public Component {
 public:
  static constexpr const char* AddedSuffix = "   ADDED!";

  // "Broiled Eel", "Chili Sauce", "Cream Cheese", "Sesame Seeds"; the type's own name else.
  static std::string DisplayName(IngredientType type);

  void OnCollect(IngredientType type);

  const IngredientColorDictionary& Colors() const { return _colors; }

  void Configure(const Json& fields) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void StopMessage();

  std::string _textPath;
  Ref<Text> _text;
  IngredientColorDictionary _colors;
  ScopedConnections _subscriptions;
};

}  // namespace makiru
