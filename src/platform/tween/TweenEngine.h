#pragma once
// Placeholder of the tween engine; the tween library replaces it.

namespace makiru {

enum class TweenUpdatePhase { Normal, Late };

class TweenEngine {
 public:
  void Update(TweenUpdatePhase phase, double scaledDelta, double realDelta);
};

}  // namespace makiru
