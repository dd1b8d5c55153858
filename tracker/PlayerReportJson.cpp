/*
 * Turns the store's read-out structs into JSON text: one object for a player, one array for the
 * performance reports of a game. Both are built as ordered_json, which keeps members in the order
 * they were added, and pass through JsonText at the end. One helper writes the fields of a
 * performance report for both, so the two read-outs agree on them.
 */
#include "tracker/PlayerReportJson.h"

#include <nlohmann/json.hpp>

#include "tracker/JsonText.h"

namespace makiru::tracker {
namespace {

using Json = nlohmann::ordered_json;

Json TextOrNull(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json(nullptr);
}

// Facts kept as JSON texts; one that is not (it came in before it was checked) stays a text.
Json JsonOrNull(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  // Parsing makes the fact nest as a value: the text {"abTestId":7} comes out as an object, not as
  // a quoted string.
  Json value = ParseOutsideJson(*text);
  return value.is_discarded() ? Json(*text) : value;
}

Json PerformanceJson(const PerformanceReport& report) {
  return {{"deviceModel", report.deviceModel},
          {"deviceOs", report.deviceOs},
          {"qualitySetting", report.qualitySetting},
          {"initialFps", report.initialFps},
          {"finalFps", report.finalFps}};
}

}  // namespace

std::string PerformanceReportsJson(const std::vector<PerformanceReport>& reports) {
  Json out = Json::array();
  for (const PerformanceReport& report : reports) {
    Json one{{"player", report.playerId ? Json(*report.playerId) : Json(nullptr)}};
    // The shared fields are added after "player", and "receivedMs" comes last.
    one.update(PerformanceJson(report));
    one["receivedMs"] = report.receivedMs;
    out.push_back(one);
  }
  return JsonText(out);
}

std::string PlayerReportJson(std::int64_t gameId, std::int64_t playerId,
                             const PlayerReport& report) {
  // Made an array from the start, so a player without steps gives [] and not null.
  Json progress = Json::array();
  for (const ProgressStep& step : report.progress) {
    progress.push_back({{"stepName", step.stepName},
                        {"status", step.status},
                        {"stepCount", step.stepCount},
                        {"stepDuration", step.stepDuration}});
  }
  Json performance = Json::array();
  for (const PerformanceReport& one : report.performance)
    performance.push_back(PerformanceJson(one));
  // "ads_watched" comes from the legacy reports alone, while "impressions" is summed from the
  // session records, so the two do not overlap.
  Json out{{"game", gameId},
           {"player", playerId},
           {"session_seconds", report.sessionSeconds},
           {"session_records", report.sessionRecords},
           {"session_keys_confirmed", report.sessionKeysConfirmed},
           {"impressions", report.impressions},
           {"legacy_reports", report.legacyReports},
           {"ads_watched",
            {{"rewarded", report.legacyTotals.rewardedWatched},
             {"interstitial", report.legacyTotals.interstitialWatched},
             {"banner", report.legacyTotals.bannerWatched}}},
           {"progress", progress},
           {"attribution", JsonOrNull(report.attribution)},
           {"push_token", TextOrNull(report.pushToken)},
           {"ab_test", JsonOrNull(report.abTest)},
           {"advertiser_id", TextOrNull(report.advertiserId)},
           {"account_reports",
            {{"attribution", report.attributionReports},
             {"push_token", report.pushTokenReports},
             {"ab_test", report.abTestReports},
             {"advertiser_id", report.advertiserIdReports}}},
           {"performance", performance},
           {"duplicates_ignored", report.duplicatesIgnored}};
  return JsonText(out);
}

}  // namespace makiru::tracker
