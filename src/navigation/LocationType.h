#pragma once
// A screen edge, part of the content model's vocabulary for content that slides in from one.

namespace makiru {

enum class LocationType {
  Bottom = 0,
  Left = 1,
  Top = 2,
  Right = 3,
};

}  // namespace makiru
