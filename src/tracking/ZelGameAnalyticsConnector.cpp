/*
 * Turns each report into one colon-separated event id and hands it to the GameAnalytics SDK once
 * that has been started. InitializeConnector and Report both queue their work with
 * ZelTq::DoAfterInitialized. StartSdk sets _sdkStarted, and a report's callback reads that flag to
 * send its id or to append it to _held, which StartSdk empties, so the two callbacks may run in
 * either order.
 */
#include "tracking/ZelGameAnalyticsConnector.h"

#include <utility>

#include "backend/ZelTq.h"
#include "platform/Json.h"
#include "platform/WeakBind.h"
#include "platform/sdk/Sdks.h"

namespace makiru {
namespace {

std::string ValueText(const Json& value) {
  if (value.is_null()) return "";
  // Strings are taken out before dump(), which would put quotes around them; the number 3 reaches
  // dump() and gives "3".
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
  return value.dump();
}

}  // namespace

void ZelGameAnalyticsConnector::InitializeConnector() {
  ZelAnalyticsConnectorBase::InitializeConnector();
  zelLog.Debug("Waiting for Tamsor to initialize.");
  ZelTq::DoAfterInitialized(
      std::function<void()>(BindWeak(weak_from_this(), [](ZelAnalyticsConnectorBase& self) {
        // The weak binding hands back the base type; the cast holds because the object bound is
        // this connector itself.
        static_cast<ZelGameAnalyticsConnector&>(self).StartSdk();
      })));
}

void ZelGameAnalyticsConnector::StartSdk() {
  zelLog.Debug("Tamsor initialized. Initializing the SDK.");
  // Set before Initialize, because GameAnalytics takes a custom user id only ahead of its start.
  Sdks::GameAnalytics().SetCustomId(std::to_string(ZelTq::PlayerId()));
  zelLog.Debug("Starting  to initialize the SDK");
  zelLog.Debug("Initializing the GameAnalytics SDK");
  Sdks::GameAnalytics().Initialize();
  _sdkStarted = true;
  // The loop walks the list taken out of _held, so the member is already empty and each held id
  // goes out once.
  for (const std::string& eventId : std::exchange(_held, {})) SendDesignEvent(eventId);
}

void ZelGameAnalyticsConnector::Report(const std::string& eventName,
                                       std::optional<float> valueToSum, const Json* parameters) {
  ZelAnalyticsConnectorBase::Report(eventName, valueToSum, parameters);
  // The id is made now: the caller's dictionary may be gone by the handshake.
  std::string eventId = MapDictionaryToHierarchyString(eventName, parameters);
  ZelTq::DoAfterInitialized(std::function<void()>(
      BindWeak(weak_from_this(), [eventId = std::move(eventId)](ZelAnalyticsConnectorBase& self) {
        auto& connector = static_cast<ZelGameAnalyticsConnector&>(self);
        if (connector._sdkStarted)
          connector.SendDesignEvent(eventId);
        else
          connector._held.push_back(eventId);
      })));
}

void ZelGameAnalyticsConnector::SendDesignEvent(const std::string& eventId) {
  zelLog.Debug("Game Analytics sending New Design Event");
  Sdks::GameAnalytics().NewDesignEvent(eventId);
}

std::string ZelGameAnalyticsConnector::MapDictionaryToHierarchyString(const std::string& eventName,
                                                                      const Json* inputDictionary) {
  std::string result = eventName;
  if (!inputDictionary) return result;
  // An empty dictionary gives the same id as a null one, the bare event name, but is logged as a
  // likely mistake of the caller.
  if (inputDictionary->empty()) {
    zelLog.Debug("You have tried to send an event with empty parameters dictionary in " +
                 eventName +
                 " event. You either forgot to add keys in that dictionary, or unnecessarily "
                 "added that parameter variable.");
    return result;
  }
  int taken = 0;
  for (const auto& [key, value] : inputDictionary->items()) {
    // The count is compared before it is raised, so four parameters pass with 0 to 3 and the fifth
    // ends the loop.
    if (taken++ == 4) break;
    result += ":" + key + "_" + ValueText(value);
  }
  return result;
}

}  // namespace makiru
