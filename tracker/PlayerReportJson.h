#pragma once
// The read-out of `makiru-tracker report`: one JSON object with what a player reported, for a
// test to compare with what the game measured.
//
//   {"game":1,"player":4,"session_seconds":1800,"session_records":60,
//    "session_keys_confirmed":60,"impressions":0,"legacy_reports":0,
//    "ads_watched":{"rewarded":0,"interstitial":0,"banner":0},
//    "progress":[{"stepName":"L001","status":1,"stepCount":1,"stepDuration":95}],
//    "attribution":{...}|null,"push_token":"..."|null,
//    "ab_test":{"abTestId":7,"abTestGroup":2}|null,"advertiser_id":"..."|null,
//    "account_reports":{"attribution":1,"push_token":0,"ab_test":1,"advertiser_id":0},
//    "performance":[{"deviceModel":"PC","deviceOs":"Linux","qualitySetting":4,
//                    "initialFps":30,"finalFps":58}],
//    "duplicates_ignored":2}
//
// session_seconds and session_records count the session records once each, and the legacy
// session reports; duplicates_ignored counts the session records and progress steps that came
// again and were not counted.

#include <cstdint>
#include <string>
#include <vector>

#include "tracker/Store.h"

namespace makiru::tracker {

std::string PlayerReportJson(std::int64_t gameId, std::int64_t playerId,
                             const PlayerReport& report);

// `makiru-tracker performance`: every performance report of a game, as a JSON array of
// {"player":ID|null,"deviceModel","deviceOs","qualitySetting","initialFps","finalFps",
// "receivedMs"}, oldest first.
std::string PerformanceReportsJson(const std::vector<PerformanceReport>& reports);

}  // namespace makiru::tracker
