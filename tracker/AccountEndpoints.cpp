// The account reports (attribution, push token, AB test, advertiser id), each replacing what
// the player reported before, and the conversion data the attribution service hands out.

#include "tracker/Endpoints.h"
#include "tracker/JsonText.h"

namespace makiru::tracker {
namespace {

std::string Note(std::int64_t playerId) {
  return "player=" + std::to_string(playerId);
}

// The referral members of the answer, from the conversion data of a campaign install.
void AddReferral(Json& body, const Json& conversionData) {
  // A missing "af_status", or one with another spelling such as "organic", goes on to the copy
  // below; only the exact text "Organic" ends here.
  auto status = conversionData.find("af_status");
  if (status != conversionData.end() && *status == "Organic") return;
  const std::pair<const char*, const char*> members[] = {{"refSource", "media_source"},
                                                         {"refCampaign", "campaign"},
                                                         {"refAdGroup", "af_adset"},
                                                         {"refCreative", "af_ad"}};
  // Each member is copied on its own, and one that is absent or not a string is left out. Data
  // with "media_source":"ads" and "campaign":null adds "refSource" alone.
  for (const auto& [answer, data] : members) {
    auto value = conversionData.find(data);
    if (value != conversionData.end() && value->is_string()) body[answer] = *value;
  }
}

}  // namespace

Answer UpdatePlayerAppsFlyerAttributes(const Request& request) {
  std::int64_t playerId = RequirePlayer(request);
  Json conversionData = JsonField(request.form, "conversionData");
  // JsonField lets through any JSON text, so an array or a number gets this far. Refusing it
  // before the store is written keeps the attribution reported earlier.
  if (!conversionData.is_object()) {
    throw FormError("the field \"conversionData\" is not a JSON object");
  }
  request.store.SetAccountFact(playerId, AccountFact::Attribution, JsonText(conversionData));
  Json body = Success(request.nowMs);
  AddReferral(body, conversionData);
  return Accepted(body, Note(playerId));
}

Answer UpdatePlayerPushAttributes(const Request& request) {
  std::int64_t playerId = RequirePlayer(request);
  // NonEmpty throws before SetAccountFact is entered, so an empty field cannot replace a token
  // stored earlier.
  request.store.SetAccountFact(playerId, AccountFact::PushToken,
                               NonEmpty(request.form, "pushToken"));
  return Accepted(Success(request.nowMs), Note(playerId));
}

Answer UpdatePlayerAbTestAttributes(const Request& request) {
  std::int64_t playerId = RequirePlayer(request);
  std::int64_t testId = request.form.IntegerIn("abTestId", 0, kMaxInt32);
  std::int64_t group = request.form.IntegerIn("abTestGroup", 0, kMaxInt32);
  Json test{{"abTestId", testId}, {"abTestGroup", group}};
  request.store.SetAccountFact(playerId, AccountFact::AbTest, JsonText(test));
  // A report of an experiment's test is checked against the group the server assigned, so
  // that the results can tell players whose client holds another group.
  if (auto kept = request.store.FindAssignment(request.game.id, testId, playerId)) {
    request.store.SetAssignmentReport(request.game.id, testId, playerId,
                                      AbTestGroupNumber(kept->group) == group);
  }
  return Accepted(Success(request.nowMs), Note(playerId));
}

Answer UpdatePlayerAdvertiserId(const Request& request) {
  std::int64_t playerId = RequirePlayer(request);
  request.store.SetAccountFact(playerId, AccountFact::AdvertiserId,
                               NonEmpty(request.form, "advertiserId"));
  return Accepted(Success(request.nowMs), Note(playerId));
}

Answer ConversionData(const Request& request) {
  // The device is looked up by game and device id without RequirePlayer, so this answers for a
  // device that has no player yet.
  std::string deviceId = NonEmpty(request.form, "deviceId");
  bool firstLaunch = request.store.MarkConversionDataAsked(request.game.id, deviceId);
  auto install = request.store.FindCampaignInstall(request.game.id, deviceId);
  // Starts as JSON null and becomes an object at the first member assigned. The names used are the
  // ones AddReferral reads when the data comes back in a report.
  Json data;
  if (install) {
    data["af_status"] = "Non-organic";
    data["media_source"] = install->mediaSource;
    if (install->campaign) data["campaign"] = *install->campaign;
    if (install->adGroup) data["af_adset"] = *install->adGroup;
    if (install->creative) data["af_ad"] = *install->creative;
  } else {
    data["af_status"] = "Organic";
    data["af_message"] = "organic install";
  }
  data["is_first_launch"] = firstLaunch;
  Json body = Success(request.nowMs);
  // The data goes out as a string holding JSON text, not as a nested object, so a reader has to
  // parse it a second time.
  body["conversionData"] = JsonText(data);
  return Accepted(
      body, std::string(install ? "campaign" : "organic") + (firstLaunch ? " first launch" : ""));
}

}  // namespace makiru::tracker
