/*
 * Pairs fixed numbers with names for the advert kinds.
 */
#pragma once
// The kinds of advert the kit counts.

#include <string>

namespace makiru {

enum class AdFormat { None = 0, Banner = 1, Interstitial = 2, RewardedVideo = 3, Native = 4 };

inline std::string AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::None:
      return "None";
    case AdFormat::Banner:
      return "Banner";
    case AdFormat::Interstitial:
      return "Interstitial";
    case AdFormat::RewardedVideo:
      return "RewardedVideo";
    case AdFormat::Native:
      return "Native";
  }
  // Reached by a value cast from a number that has no enumerator: 7 gives "7". Without a default
  // case, compilers can warn about an enumerator the switch misses.
  return std::to_string(static_cast<int>(format));
}

}  // namespace makiru
