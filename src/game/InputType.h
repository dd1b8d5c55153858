#pragma once
// How the input controller turns a drag into a direction.
//   LocalJoystick      pixels since the finger went down
//   ScreenSpace        pixels from the screen centre
//   ScaledScreenSpace  the position as a fraction of the screen's width and height

#include <array>

#include "numbers/EnumMembers.h"

namespace makiru {

enum class InputType { LocalJoystick = 0, ScreenSpace = 1, ScaledScreenSpace = 2 };

template <>
struct EnumMembers<InputType> {
  static constexpr std::array<EnumMember<InputType>, 3> Members{
      {{"LocalJoystick", InputType::LocalJoystick},
       {"ScreenSpace", InputType::ScreenSpace},
       {"ScaledScreenSpace", InputType::ScaledScreenSpace}}};
};

}  // namespace makiru
