// The play reports: progress steps, session records and their confirmation, the legacy
// session report and the performance report.

#include <sstream>

#include "tracker/Endpoints.h"
#include "tracker/JsonText.h"

namespace makiru::tracker {
namespace {

// Records are numbered from 1 in messages: index 0 is "record 1".
std::string Where(std::string_view field, std::size_t index) {
  return "the field \"" + std::string(field) + "\": record " + std::to_string(index + 1);
}

// Both bounds are allowed values, and `most` must not be negative, as it is compared as unsigned.
// A number written with a fraction, such as 1.0, is parsed as floating point and refused.
std::int64_t IntegerMember(const Json& record, const char* name, const std::string& where,
                           std::int64_t least, std::int64_t most) {
  auto member = record.find(name);
  if (member == record.end() || !member->is_number_integer()) {
    throw FormError(where + " has no whole number \"" + name + "\"");
  }
  // A number above 2^63 reads as unsigned: it is out of range too, not a wrapped negative.
  if (member->is_number_unsigned() &&
      member->get<std::uint64_t>() > static_cast<std::uint64_t>(most)) {
    throw OutOfRange(where + " \"" + name + "\"", least, most);
  }
  std::int64_t value = member->get<std::int64_t>();
  // What gets here fits a signed number, so this check is left with the values below the range,
  // negative ones among them.
  if (value < least || value > most) throw OutOfRange(where + " \"" + name + "\"", least, most);
  return value;
}

// An empty text passes; callers that need one with content check that themselves.
std::string TextMember(const Json& record, const char* name, const std::string& where) {
  auto member = record.find(name);
  if (member == record.end() || !member->is_string()) {
    throw FormError(where + " has no text \"" + name + "\"");
  }
  return member->get<std::string>();
}

// The impressions a record's "i" text holds: the sum of the "c" of its list ("{}" holds none).
std::int64_t WatchCount(const std::string& impressions, const std::string& where) {
  // The "i" member is a string that holds JSON of its own, so it needs a second parse.
  Json container = ParseOutsideJson(impressions);
  if (!container.is_object()) throw FormError(where + " has impressions that are no JSON object");
  std::int64_t count = 0;
  auto list = container.find("impressionDataList");
  if (list == container.end()) return 0;
  if (!list->is_array()) throw FormError(where + " has an impression list that is no array");
  for (const Json& impression : *list) {
    if (!impression.is_object()) throw FormError(where + " has an impression that is no object");
    // An impression without "c" adds nothing: entries with "c" of 2, no "c", and "c" of 1 give 3.
    if (impression.contains("c")) count += IntegerMember(impression, "c", where, 0, kMaxCount);
  }
  return count;
}

std::string CountNote(std::int64_t playerId, const Counted& counted) {
  return "player=" + std::to_string(playerId) + " counted=" + std::to_string(counted.counted) +
         " duplicates=" + std::to_string(counted.duplicates);
}

Json CountBody(std::int64_t nowMs, const Counted& counted) {
  Json body = Success(nowMs);
  body["counted"] = counted.counted;
  body["duplicatesIgnored"] = counted.duplicates;
  return body;
}

}  // namespace

// The whole list is checked before the store is called, so a fault in the third step means the
// first two are not counted either.
Answer UpdatePlayerProgress(const Request& request) {
  std::int64_t playerId = RequirePlayer(request);
  Json progress = JsonField(request.form, "progress");
  if (!progress.is_array()) throw FormError("the field \"progress\" is not a JSON array");
  std::vector<ProgressStep> steps;
  for (std::size_t i = 0; i < progress.size(); ++i) {
    const Json& record = progress[i];
    std::string where = Where("progress", i);
    if (!record.is_object()) throw FormError(where + " is not an object");
    // A status is 1 for a step that succeeded, 0 for one that failed.
    ProgressStep step{TextMember(record, "stepName", where),
                      IntegerMember(record, "status", where, 0, 1),
                      IntegerMember(record, "stepCount", where, 0, kMaxCount),
                      IntegerMember(record, "stepDuration", where, 0, kMaxSeconds)};
    if (step.stepName.empty()) throw FormError(where + " has an empty \"stepName\"");
    steps.push_back(std::move(step));
  }
  std::optional<std::string> uploadId = request.form.Find("uploadId");
  // An empty id is refused rather than treated as none: the store would take it as a real id, and
  // the player's second upload with it would be ignored as a repeat.
  if (uploadId && uploadId->empty()) throw FormError("the field \"uploadId\" is empty");
  Counted counted = request.store.AddProgress(playerId, uploadId, steps, request.nowMs);
  return Accepted(CountBody(request.nowMs, counted), CountNote(playerId, counted));
}

// Data without an "impressionDataList" is accepted as an upload of no records; the store is still
// called, and both counts come back as 0.
Answer UpdateSessionData(const Request& request) {
  std::int64_t playerId = RequirePlayer(request);
  Json data = JsonField(request.form, "sessionData");
  if (!data.is_object()) throw FormError("the field \"sessionData\" is not a JSON object");
  std::vector<SessionRecord> records;
  if (auto list = data.find("impressionDataList"); list != data.end()) {
    if (!list->is_array()) {
      throw FormError("the field \"sessionData\" has an \"impressionDataList\" that is no array");
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
      const Json& record = (*list)[i];
      std::string where = Where("sessionData", i);
      if (!record.is_object()) throw FormError(where + " is not an object");
      // The watch count starts at 0 and is filled in below from the impressions text. That text is
      // kept as it was sent, since the store uses it to tell records apart.
      SessionRecord session{TextMember(record, "k", where),
                            IntegerMember(record, "d", where, 0, kMaxSeconds),
                            TextMember(record, "i", where), 0};
      if (session.key.empty()) throw FormError(where + " has an empty key");
      session.watchCount = WatchCount(session.impressions, where);
      records.push_back(std::move(session));
    }
  }
  Counted counted = request.store.AddSessionRecords(playerId, records, request.nowMs);
  return Accepted(CountBody(request.nowMs, counted), CountNote(playerId, counted));
}

// Needs no player id: the keys are confirmed for the request's game, and the store reads the
// player out of each key.
Answer UpdateSessionDataSuccess(const Request& request) {
  std::string text = NonEmpty(request.form, "keys");
  std::vector<std::string> keys;
  std::stringstream parts(text);
  // An empty piece at the start or in the middle, as in "a,,b", is caught in the loop.
  for (std::string key; std::getline(parts, key, ',');) {
    if (key.empty()) throw FormError("the field \"keys\" has an empty key");
    keys.push_back(key);
  }
  // std::getline gives no last empty piece for "a,b,", so a comma at the end needs its own check.
  // The text must have a last character for back(), which is why it is fetched through NonEmpty.
  if (text.back() == ',') throw FormError("the field \"keys\" has an empty key");
  Counted counted = request.store.ConfirmSessionKeys(request.game.id, keys);
  // "keys" is the number sent and "confirmed" the number newly stored, so they differ when some
  // were confirmed before.
  return Accepted(
      CountBody(request.nowMs, counted),
      "keys=" + std::to_string(keys.size()) + " confirmed=" + std::to_string(counted.counted));
}

Answer UpdateSession(const Request& request) {
  std::int64_t playerId = RequirePlayer(request);
  const Form& form = request.form;
  // The fields are filled by position. The watched counts run rewarded, interstitial, banner, but
  // the revenues run banner, interstitial, rewarded, so a swapped line would compile and mix them
  // up.
  LegacySession session{form.IntegerIn("duration", 0, kMaxSeconds),
                        form.IntegerIn("rewardedWatched", 0, kMaxCount),
                        form.IntegerIn("interstitialWatched", 0, kMaxCount),
                        form.IntegerIn("bannerWatched", 0, kMaxCount),
                        form.IntegerIn("estBannerRevenue", 0, kMaxRevenue),
                        form.IntegerIn("estInterstitialRevenue", 0, kMaxRevenue),
                        form.IntegerIn("estRewardedRevenue", 0, kMaxRevenue)};
  // The store gives no counts for this report, so the answer is the plain success body.
  request.store.AddLegacySession(playerId, session, request.nowMs);
  return Accepted(Success(request.nowMs), "player=" + std::to_string(playerId) +
                                              " duration=" + std::to_string(session.duration));
}

Answer Performance(const Request& request) {
  // The performance report may come without a player id; it is then kept for the game alone.
  std::optional<std::int64_t> playerId;
  // A player id that is present goes through the same check as in the other reports; only its
  // absence is let pass.
  if (request.form.Has("playerId")) playerId = RequirePlayer(request);
  const Form& form = request.form;
  // Filled by position as well, with the time of receipt before the player id, the order in which
  // PerformanceRows builds the struct.
  PerformanceReport report{form.Text("deviceModel"),
                           form.Text("deviceOs"),
                           form.IntegerIn("qualitySetting", 0, kMaxQualityLevel),
                           form.IntegerIn("initialFps", 0, kMaxFps),
                           form.IntegerIn("finalFps", 0, kMaxFps),
                           request.nowMs,
                           playerId};
  request.store.AddPerformance(request.game.id, report);
  // The note names the player only when there is one.
  return Accepted(Success(request.nowMs),
                  (playerId ? "player=" + std::to_string(*playerId) + " " : std::string()) +
                      "qualitySetting=" + std::to_string(report.qualitySetting));
}

}  // namespace makiru::tracker
