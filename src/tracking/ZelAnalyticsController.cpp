/*
 * Passes static Report calls on to the connectors through a class-wide event, so callers need no
 * controller instance. Awake makes the connectors and then runs Initialize, which carries over the
 * older first-level flag and raises the event that starts them listening. The flag lives in the
 * engine's store, where ReportFirstLevelCompleted checks it before reporting.
 */
#include "tracking/ZelAnalyticsController.h"

#include "backend/ZelTq.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "tracking/ZelEngineAnalyticsConnector.h"
#include "tracking/ZelGameAnalyticsConnector.h"

namespace makiru {

Event<const std::string&, std::optional<float>, const Json*> ZelAnalyticsController::ReportSent;
Event<> ZelAnalyticsController::AnalyticsControllerInitialized;
ZelLog ZelAnalyticsController::_log("ZelAnalyticsController", DebugLevels::Debug);
const ClassWideReset ZelAnalyticsController::_reset([] {
  ReportSent.Clear();
  AnalyticsControllerInitialized.Clear();
  _log = ZelLog("ZelAnalyticsController", DebugLevels::Debug);
});

void ZelAnalyticsController::Awake() {
  GetGameObject().MarkDontDestroyOnLoad();
  // The connectors subscribe to AnalyticsControllerInitialized in their constructors, so they must
  // exist before Initialize raises it.
  _zelkarAnalyticsConnectors.emplace_back(SupportedAnalyticsTools::EngineAnalytics,
                                          std::make_shared<ZelEngineAnalyticsConnector>());
  _zelkarAnalyticsConnectors.emplace_back(SupportedAnalyticsTools::GameAnalytics,
                                          std::make_shared<ZelGameAnalyticsConnector>());
  Initialize();
}

void ZelAnalyticsController::Initialize() {
  _log.Debug("Initializing the controller.");
  TransferFacebookPref();
  // The callback captures nothing and calls the static Report, so it does not depend on this
  // controller still existing when it runs.
  ZelTq::DoAfterInitialized(std::function<void()>([] {
    if (ZelTq::Config() && ZelTq::Config()->IsFirstSession()) Report("FirstOpen");
  }));
  AnalyticsControllerInitialized.Raise();
}

void ZelAnalyticsController::TransferFacebookPref() {
  // Only the presence of the old key counts, not its value. The key is left in place, so this
  // writes the new flag again at each start.
  if (!Engine::Current().Store().HasKey(FacebookFirstLevelCompletedKey)) return;
  _log.Debug("Replacing facebook level completed key.");
  SetFirstLevelCompleted(true);
}

void ZelAnalyticsController::Report(const std::string& eventName, std::optional<float> valueToSum,
                                    const Json* parameters) {
  ReportSent.Raise(eventName, valueToSum, parameters);
}

void ZelAnalyticsController::ReportFirstLevelCompleted() {
  if (firstLevelCompleted()) return;
  // Stored before the report goes out, so the level counts as reported even if no connector is
  // listening.
  SetFirstLevelCompleted(true);
  Report("FirstLevelCompleted");
}

bool ZelAnalyticsController::firstLevelCompleted() {
  // A missing key reads as 0, and only exactly 1 counts as completed.
  return Engine::Current().Store().GetInt(_firstLevelCompletedKey, 0) == 1;
}

void ZelAnalyticsController::SetFirstLevelCompleted(bool value) {
  Engine::Current().Store().SetInt(_firstLevelCompletedKey, value ? 1 : 0);
}

// The controller keeps ownership of the returned connector, so the pointer must not be used after
// the controller is gone.
const ZelAnalyticsConnectorBase* ZelAnalyticsController::Connector(
    SupportedAnalyticsTools tool) const {
  for (const auto& [key, connector] : _zelkarAnalyticsConnectors)
    if (key == tool) return connector.get();
  return nullptr;
}

}  // namespace makiru
