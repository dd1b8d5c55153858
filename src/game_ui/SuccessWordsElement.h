#pragma once
// A praise word ("Great", "Perfect", ...) that pops in, stays a second and pops out.
//
//   words.ShootRandomWord([] { /* popping in */ }, [] { /* gone */ });
//
// Template field "successWord": the path, below the element, of the word's Text. The word is
// hidden on the first frame and after it has popped out; a new shot cuts an old one short.
//
// Lifetime: the tweens target the word's transform, so they end with it.

#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/tween/Tween.h"

namespace makiru {

class Text;

class SuccessWordsElement : public Component {
 public:
  void Configure(const Json& fields) override;

  // Either callback may be empty.
  void ShootRandomWord(std::function<void()> onStartAction, std::function<void()> onCompleteAction);

  const std::vector<std::string>& SuccessWords() const { return _successWords; }
  Text* SuccessWord() const { return _successWord.Get(); }

 protected:
  void Awake() override;
  void Start() override;

 private:
  std::string _successWordPath;
  Ref<Text> _successWord;
  const std::vector<std::string> _successWords{"Great", "Excellent", "Perfect", "Amazing",
                                               "VeryGood"};
  Tween _successWordTween;
};

}  // namespace makiru
