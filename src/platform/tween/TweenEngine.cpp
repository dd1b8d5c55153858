#include "platform/tween/TweenEngine.h"

namespace makiru {

void TweenEngine::Update(TweenUpdatePhase, double, double) {}

}  // namespace makiru
