#include "app/TapDriver.h"

#include <cmath>

#include "platform/ui/EventSystem.h"

namespace makiru {

void TapDriver::BeforeFrame(double frameSeconds) {
  if (_rate <= 0) return;
  _clock += frameSeconds;
  // Tap k is due at k / rate seconds; tap 0 lands on the first frame.
  const auto due = static_cast<long long>(std::floor(_clock * _rate + 1e-9)) + 1;
  const Vector2 centre{_engine.ScreenWidth() * 0.5f, _engine.ScreenHeight() * 0.5f};
  for (; _taps < due; ++_taps) {
    _engine.Events().PointerDown(centre);
    _engine.Events().PointerUp(centre);
  }
}

}  // namespace makiru
