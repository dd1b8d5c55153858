#include "app/BackendClientStarter.h"

#include <memory>

#include "backend/ZelTq.h"
#include "kit/InternetConnectionController.h"
#include "platform/Engine.h"

namespace makiru {

void BackendClientStarter::Start() {
  InternetConnectionController::Initialize();
  const std::string storeId = _settings && _settings->storeId
                                  ? *_settings->storeId
                                  : GetEngine().GetDevice().ApplicationId();
  ZelTq{ZelTqGameSettings(storeId, false, false, _settings && _settings->persistentProgress)};
  if (!_settings) {
    // The installation's identity (device id, first launch) is kept as in a run with a backend.
    const ZelTqConfig identity(0, std::string());
    return;
  }
  ZelTq::ZelTqTrackerUrl = _settings->baseUrl;
  auto config = std::make_shared<ZelTqConfig>(_settings->gameId, _settings->secretKey);
  // Only the configuration keeps the key from here on.
  _settings->secretKey.clear();
  ZelTq::Initialize(std::move(config));
}

}  // namespace makiru
