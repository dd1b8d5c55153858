#pragma once
// The kinds of in-game hint. Named, so that scene data can map hint objects to them.

#include <array>

#include "numbers/EnumMembers.h"

namespace makiru {

enum class TutorialType { Tap = 0, Drag = 1, Hold = 2, Swipe = 3, SwipeDown = 4, SwipeUp = 5 };

template <>
struct EnumMembers<TutorialType> {
  static constexpr std::array<EnumMember<TutorialType>, 6> Members{
      {{"Tap", TutorialType::Tap},
       {"Drag", TutorialType::Drag},
       {"Hold", TutorialType::Hold},
       {"Swipe", TutorialType::Swipe},
       {"SwipeDown", TutorialType::SwipeDown},
       {"SwipeUp", TutorialType::SwipeUp}}};
};

}  // namespace makiru
