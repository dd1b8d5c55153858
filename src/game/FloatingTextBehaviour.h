#pragma once
// The "$" amount that pops up over a cut or eaten piece, rises a little, fades and goes back
// to its pool. Copies come from the pool under the key "floatingCoin":
//
//   if (GameObject* coin = ObjectPool::Instance()->SpawnFromPool("floatingCoin", position))
//     if (auto* text = coin->GetComponent<FloatingTextBehaviour>())
//       text->Animate(EconomyController::IncomePerItem());
//
// Template field "text": the path, below the object, of its TextRenderer (the object's own
// when left out). The amount is rounded up to a whole number and written in full ("$3" for
// 2.1, "$1234" for 1234, never abbreviated); amounts beyond the 64-bit range read as its limit.
//
// Lifetime: pooled; it returns itself about 1 s after Animate. Returning to the pool kills its
// tweens, so a copy handed out again starts clean.

#include <string>

#include "game/IPooledObject.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace makiru {

class TextRenderer;

class FloatingTextBehaviour : public Component, public IPooledObject {
 public:
  // The text for an amount: "$" and the amount rounded up, in decimal digits.
  static std::string AmountText(float income);

  void Configure(const Json& fields) override;

  // `size` is the scale the text pops up to: 1 over the board, less where the camera is close
  // (the plate), so that the amounts do not hide what they rise from.
  void Animate(float income, float size = 1);

  const std::string& Key() const override { return _key; }
  void SetKey(std::string key) override { _key = std::move(key); }
  GameObject& GO() override { return GetGameObject(); }
  void OnSpawnFromPool() override;
  void OnReturnToPool() override;

  TextRenderer* Text() const { return _text.Get(); }

 protected:
  void Awake() override;

 private:
  std::string _key;
  std::string _textPath;
  Ref<TextRenderer> _text;
};

}  // namespace makiru
