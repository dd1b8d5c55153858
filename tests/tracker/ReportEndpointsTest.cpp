/*
 * Sends client reports to the service's endpoints and checks both the answer and what the store
 * then holds for the player. The helpers build the escaped form fields, the fixture's Call
 * delivers them, and store->Report or the JSON read-out shows the totals. Much of it turns on
 * resends: progress uploads and session records count once, while legacy sessions and account
 * reports count each time they arrive. Refused reports are followed by a look at the store, to
 * show that nothing of them was kept.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "TrackerFixture.h"
#include "tracker/PlayerReportJson.h"

namespace makiru::tracker_test {
namespace {

using ReportEndpointsTest = TrackerServiceTest;

// Without an upload id the field is left out altogether, not sent empty. The id goes in unescaped,
// so it has to be made of characters that a form carries as they are, such as "u-1".
std::string Progress(const std::string& array, const std::string& uploadId = "") {
  return "progress=" + Escape(array) + (uploadId.empty() ? "" : "&uploadId=" + uploadId);
}

// The impressions travel as a text inside the record, not as a nested object, so dump escapes
// their quotes. That lets a test put broken impressions into a record that is itself valid JSON.
std::string Record(const std::string& key, int duration, const std::string& impressions = "{}") {
  Json record{{"k", key}, {"d", duration}, {"i", impressions}};
  return record.dump();
}

// The records are joined as raw text and never parsed here, so a test may pass one that Record
// would not build, such as a duration given as a string.
std::string Sessions(const std::vector<std::string>& records) {
  std::string list;
  for (const std::string& record : records) list += (list.empty() ? "" : ",") + record;
  return "sessionData=" + Escape(R"({"impressionDataList":[)" + list + "]}");
}

TEST_F(ReportEndpointsTest, AProgressUploadIsCountedOncePerUploadId) {
  std::int64_t player = Player();
  const std::string batch =
      R"([{"stepName":"GameStart","stepCount":1,"stepDuration":4,"status":1},)"
      R"({"stepName":"L001","stepCount":2,"stepDuration":30,"status":1}])";
  Json first = Call("updatePlayerProgress", Of(player, Progress(batch, "u-1")));
  EXPECT_EQ(first["ServerReturnCode"], 0);
  // Counts the records of the upload, not the sum of their stepCount, which would be 3.
  EXPECT_EQ(first["counted"], 2);
  Json resent = Call("updatePlayerProgress", Of(player, Progress(batch, "u-1")));
  EXPECT_EQ(resent["ServerReturnCode"], 0) << "a resend must be acknowledged, or it comes again";
  // The same id makes the whole upload a duplicate: neither of its two records is added again.
  EXPECT_EQ(resent["counted"], 0);
  EXPECT_EQ(resent["duplicatesIgnored"], 2);
  Call("updatePlayerProgress",
       Of(player,
          Progress(R"([{"stepName":"L001","stepCount":1,"stepDuration":5,"status":1}])", "u-2")));
  // Without an upload id nothing tells a resend from a new upload: each one counts.
  Call("updatePlayerProgress",
       Of(player, Progress(R"([{"stepName":"L001","stepCount":1,"stepDuration":1,"status":0}])")));

  auto report = store->Report(5, player);
  ASSERT_TRUE(report);
  // Totals are kept per step name and status. L001 with status 1 has 2 + 1 = 3 steps and 30 + 5 =
  // 35 seconds from u-1 and u-2, the resend adding nothing; its single report with status 0 stays
  // on a row of its own. The comparison also fixes the order, by name and then by status.
  EXPECT_EQ(report->progress, (std::vector<tracker::ProgressStep>{
                                  {"GameStart", 1, 1, 4}, {"L001", 0, 1, 1}, {"L001", 1, 3, 35}}));
  EXPECT_EQ(report->duplicatesIgnored, 2);
}

TEST_F(ReportEndpointsTest, SessionRecordsCountOnceEachAcrossResends) {
  std::int64_t player = Player();
  const std::string a = Record("1_100", 30);
  const std::string b = Record("1_130", 30);
  // Shares its key with b but not its duration, so the key alone must not decide what is a
  // duplicate.
  const std::string sameSecond = Record("1_130", 2);  // packed in the same second as b
  const std::string c = Record("1_160", 12, R"({"impressionDataList":[{"n":"NaN","c":2}]})");

  Json first = Call("updateSessionData", Of(player, Sessions({a, b})));
  EXPECT_EQ(first["counted"], 2);
  // The answer was lost: the client sends the same records again, with newer ones.
  Json resent = Call("updateSessionData", Of(player, Sessions({a, b, sameSecond, c})));
  // a and b are known already; sameSecond and c are new, hence two counted and two ignored.
  EXPECT_EQ(resent["counted"], 2);
  EXPECT_EQ(resent["duplicatesIgnored"], 2);
  // Two equal records in one upload are two records; sent again, neither counts.
  EXPECT_EQ(Call("updateSessionData", Of(player, Sessions({a, a})))["counted"], 1);
  // The first {a, a} counted one, because the store held a single a and the second copy was new.
  // Now it holds both, so copies are told apart by how many times a record occurs within one
  // upload.
  EXPECT_EQ(Call("updateSessionData", Of(player, Sessions({a, a})))["counted"], 0);

  auto report = store->Report(5, player);
  // In order: a, b, sameSecond, c and the second copy of a, 104 seconds in five records.
  EXPECT_EQ(report->sessionSeconds, 30 + 30 + 2 + 12 + 30);
  EXPECT_EQ(report->sessionRecords, 5);
  // Both come from c, whose one impression entry has the count 2.
  EXPECT_EQ(report->impressions, 2);
  // Two from the resend, one from the first {a, a} and two from the second.
  EXPECT_EQ(report->duplicatesIgnored, 2 + 1 + 2);
}

TEST_F(ReportEndpointsTest, ConfirmedKeysAreCountedOnceAndCarryNoPlayerId) {
  std::int64_t player = Player();
  // The player's number is the part of each key before the underscore; the request has no playerId
  // field, so this is what ties the keys to the player's report.
  std::string keys = std::to_string(player) + "_100," + std::to_string(player) + "_130";
  Json first = Call("updateSessionDataSuccess", kCommon + "&keys=" + Escape(keys));
  EXPECT_EQ(first["ServerReturnCode"], 0);
  EXPECT_EQ(first["counted"], 2);
  EXPECT_EQ(Call("updateSessionDataSuccess", kCommon + "&keys=" + Escape(keys))["counted"], 0);
  EXPECT_EQ(store->Report(5, player)->sessionKeysConfirmed, 2);
  // An empty list, a gap between commas and a trailing comma all hold an empty key, and one is
  // enough to refuse the request.
  for (const char* bad : {"", "a,,b", "a,"}) {
    Call("updateSessionDataSuccess", kCommon + "&keys=" + Escape(bad), 400);
  }
}

TEST_F(ReportEndpointsTest, TheLegacyReportAddsItsDurationAndAdverts) {
  std::int64_t player = Player();
  const std::string legacy =
      "duration=40&rewardedWatched=1&interstitialWatched=2&bannerWatched=3&estBannerRevenue=0&"
      "estInterstitialRevenue=1&estRewardedRevenue=2";
  Call("updateSession", Of(player, legacy));
  // The same body again counts again, since it has nothing that would mark it as a resend: 40 + 40
  // seconds, 2 + 2 interstitials.
  Call("updateSession", Of(player, legacy));
  auto report = store->Report(5, player);
  EXPECT_EQ(report->sessionSeconds, 80);
  EXPECT_EQ(report->legacyReports, 2);
  EXPECT_EQ(report->legacyTotals.interstitialWatched, 4);
  // The advert fields are required too; a duration alone is refused.
  Call("updateSession", Of(player, "duration=40"), 400);
}

TEST_F(ReportEndpointsTest, AccountReportsKeepTheLatestValue) {
  std::int64_t player = Player();
  const std::string conversion =
      R"({"af_status":"Non-organic","media_source":"ads","campaign":"spring","af_adset":"g1",)"
      R"("af_ad":"k1","appsFlyerId":"af-1"})";
  Json answer =
      Call("updatePlayerAppsFlyerAttributes", Of(player, "conversionData=" + Escape(conversion)));
  // The answer translates the stored names: media_source becomes refSource, campaign refCampaign,
  // af_adset refAdGroup and af_ad refCreative.
  EXPECT_EQ(answer["refSource"], "ads");
  EXPECT_EQ(answer["refCampaign"], "spring");
  EXPECT_EQ(answer["refAdGroup"], "g1");
  EXPECT_EQ(answer["refCreative"], "k1");
  Json organic = Call("updatePlayerAppsFlyerAttributes",
                      Of(player, "conversionData=" + Escape(R"({"af_status":"Organic"})")));
  // The newer conversion data replaces the older as a whole, so no member of the campaign survives
  // in the answer or in the report below.
  EXPECT_FALSE(organic.contains("refSource"));
  Call("updatePlayerPushAttributes", Of(player, "pushToken=tok-1"));
  Call("updatePlayerAbTestAttributes", Of(player, "abTestId=7&abTestGroup=2"));
  Call("updatePlayerAdvertiserId", Of(player, "advertiserId=ad-9"));
  Call("updatePlayerAdvertiserId", Of(player, "advertiserId=ad-9"));

  Json report = Json::parse(tracker::PlayerReportJson(5, player, *store->Report(5, player)));
  EXPECT_EQ(report["attribution"], Json::parse(R"({"af_status":"Organic"})"));
  EXPECT_EQ(report["push_token"], "tok-1");
  EXPECT_EQ(report["ab_test"], Json::parse(R"({"abTestId":7,"abTestGroup":2})"));
  EXPECT_EQ(report["advertiser_id"], "ad-9");
  // Each report is counted even when its value is unchanged: the advertiser id arrived twice with
  // the same text and gives 2, while duplicates_ignored stays 0.
  EXPECT_EQ(report["account_reports"],
            Json::parse(R"({"attribution":2,"push_token":1,"ab_test":1,"advertiser_id":2})"));
  EXPECT_EQ(report["duplicates_ignored"], 0);
}

TEST_F(ReportEndpointsTest, MalformedReportsAre400AndStoreNothing) {
  std::int64_t player = Player();
  struct Case {
    std::string endpoint;
    std::string fields;
    std::string message;
  };
  // The rows fail at different depths: a field that is missing or empty, a text that is not JSON,
  // JSON of the wrong kind, and a single bad record. Records are numbered from 1 in the messages,
  // and a number written as a string, like "30", is not accepted as a whole number.
  const std::vector<Case> cases{
      {"updatePlayerProgress", "progress=nope", "the field \"progress\" is not a JSON text"},
      {"updatePlayerProgress", Progress("{}"), "the field \"progress\" is not a JSON array"},
      {"updatePlayerProgress", Progress(R"([{"stepName":"L001","stepCount":1,"status":1}])"),
       "the field \"progress\": record 1 has no whole number \"stepDuration\""},
      {"updatePlayerProgress",
       Progress(R"([{"stepName":"","stepCount":1,"stepDuration":1,"status":1}])"),
       "the field \"progress\": record 1 has an empty \"stepName\""},
      {"updateSessionData", "sessionData=" + Escape("[]"),
       "the field \"sessionData\" is not a JSON object"},
      {"updateSessionData", Sessions({R"({"k":"1_1","d":"30","i":"{}"})"}),
       "the field \"sessionData\": record 1 has no whole number \"d\""},
      {"updateSessionData", Sessions({Record("1_1", 3, "not json")}),
       "the field \"sessionData\": record 1 has impressions that are no JSON object"},
      {"updatePlayerAppsFlyerAttributes", "conversionData=" + Escape("[1]"),
       "the field \"conversionData\" is not a JSON object"},
      {"updatePlayerPushAttributes", "pushToken=", "the field \"pushToken\" is empty"},
      {"updatePlayerAbTestAttributes", "abTestId=7", "the field \"abTestGroup\" is missing"},
      {"performance", "deviceModel=PC&deviceOs=L&qualitySetting=4&initialFps=30",
       "the field \"finalFps\" is missing"},
  };
  for (const Case& c : cases) {
    Json answer = Call(c.endpoint, Of(player, c.fields), 400);
    EXPECT_EQ(answer["message"], c.message) << c.endpoint << " " << c.fields;
  }
  // Read once after all the rows, which share one player, so anything that slipped into these
  // fields from one of them would show here.
  Json report = Json::parse(tracker::PlayerReportJson(5, player, *store->Report(5, player)));
  EXPECT_EQ(report["progress"], Json::array());
  EXPECT_EQ(report["session_records"], 0);
  EXPECT_EQ(report["push_token"], nullptr);
}

TEST_F(ReportEndpointsTest, ValuesOutsideTheirSenseAre400NamingTheFieldAndStoreNothing) {
  std::int64_t player = Player();
  // A complete, valid legacy report with one field swapped, so that field alone can be the reason
  // for a refusal.
  auto legacy = [](const std::string& field, const std::string& value) {
    Json fields{{"duration", "40"},           {"rewardedWatched", "1"},
                {"interstitialWatched", "2"}, {"bannerWatched", "3"},
                {"estBannerRevenue", "0"},    {"estInterstitialRevenue", "1"},
                {"estRewardedRevenue", "2"}};
    fields[field] = value;
    std::string form;
    for (const auto& [name, text] : fields.items()) {
      form += (form.empty() ? "" : "&") + name + "=" + text.get<std::string>();
    }
    return form;
  };
  // Edits the JSON as text and not through a Json object, so any run of digits can be put in
  // exactly as written.
  auto step = [](const std::string& member, const std::string& value) {
    std::string record = R"({"stepName":"L001","stepCount":1,"stepDuration":5,"status":1})";
    // Moves from the member's opening quote to its value: the name plus two quotes and a colon.
    // For "status" that is 6 + 3 = 9 characters on. The member must occur in the record, or the
    // position means nothing.
    std::size_t at = record.find("\"" + member + "\":") + member.size() + 3;
    // The old value ends at the next comma or closing brace, which works because every value
    // replaced here is a plain number.
    record.replace(at, record.find_first_of(",}", at) - at, value);
    return Progress("[" + record + "]");
  };
  const std::string kSeconds = "(0 to 31622400)";
  const std::string kCount = "(0 to 1000000)";
  struct Case {
    std::string endpoint;
    std::string fields;
    std::string message;
  };
  // Most rows step just past one end of a range, such as 1000001 or -1. The largest 64-bit values
  // check that a number far too big is still reported as out of range: 18446744073709551615 does
  // not even fit a signed 64-bit integer.
  const std::vector<Case> cases{
      {"updateSession", legacy("duration", "-1"),
       "the field \"duration\" is out of range " + kSeconds},
      {"updateSession", legacy("duration", "9223372036854775807"),
       "the field \"duration\" is out of range " + kSeconds},
      {"updateSession", legacy("rewardedWatched", "-3"),
       "the field \"rewardedWatched\" is out of range " + kCount},
      {"updateSession", legacy("bannerWatched", "1000001"),
       "the field \"bannerWatched\" is out of range " + kCount},
      {"updateSession", legacy("estRewardedRevenue", "1000000001"),
       "the field \"estRewardedRevenue\" is out of range (0 to 1000000000)"},
      {"updateSession", legacy("estBannerRevenue", "-1"),
       "the field \"estBannerRevenue\" is out of range (0 to 1000000000)"},
      {"updatePlayerProgress", step("stepCount", "-1"),
       "the field \"progress\": record 1 \"stepCount\" is out of range " + kCount},
      {"updatePlayerProgress", step("stepCount", "18446744073709551615"),
       "the field \"progress\": record 1 \"stepCount\" is out of range " + kCount},
      {"updatePlayerProgress", step("stepDuration", "9223372036854775807"),
       "the field \"progress\": record 1 \"stepDuration\" is out of range " + kSeconds},
      {"updatePlayerProgress", step("status", "2"),
       "the field \"progress\": record 1 \"status\" is out of range (0 to 1)"},
      {"updateSessionData", Sessions({Record("1_1", -30)}),
       "the field \"sessionData\": record 1 \"d\" is out of range " + kSeconds},
      {"updateSessionData", Sessions({Record("1_1", 3, R"({"impressionDataList":[{"c":-2}]})")}),
       "the field \"sessionData\": record 1 \"c\" is out of range " + kCount},
      {"performance", "deviceModel=PC&deviceOs=L&qualitySetting=101&initialFps=30&finalFps=58",
       "the field \"qualitySetting\" is out of range (0 to 100)"},
      {"performance", "deviceModel=PC&deviceOs=L&qualitySetting=4&initialFps=-1&finalFps=58",
       "the field \"initialFps\" is out of range (0 to 100000)"},
      {"performance", "deviceModel=PC&deviceOs=L&qualitySetting=4&initialFps=30&finalFps=100001",
       "the field \"finalFps\" is out of range (0 to 100000)"},
      {"updatePlayerAbTestAttributes", "abTestId=-1&abTestGroup=2",
       "the field \"abTestId\" is out of range (0 to 2147483647)"},
      {"updatePlayerAbTestAttributes", "abTestId=7&abTestGroup=2147483648",
       "the field \"abTestGroup\" is out of range (0 to 2147483647)"},
  };
  for (const Case& c : cases) {
    Json answer = Call(c.endpoint, Of(player, c.fields), 400);
    // Code 3 marks a refused value; a report for a player the game does not have gets code 2
    // instead.
    EXPECT_EQ(answer["ServerReturnCode"], 3);
    EXPECT_EQ(answer["message"], c.message) << c.endpoint << " " << c.fields;
  }
  Json report = Json::parse(tracker::PlayerReportJson(5, player, *store->Report(5, player)));
  EXPECT_EQ(report["session_seconds"], 0);
  EXPECT_EQ(report["legacy_reports"], 0);
  EXPECT_EQ(report["progress"], Json::array());
  EXPECT_EQ(report["performance"], Json::array());
  EXPECT_EQ(report["ab_test"], nullptr);

  // The bounds themselves are values a client may send.
  Call("updateSession", Of(player, legacy("duration", "31622400")));
  // The upper end for a count here, and below the lower ends of quality and initial rate with the
  // upper end of the final one.
  Call("updatePlayerProgress", Of(player, step("stepCount", "1000000")));
  Call("performance", Of(player,
                         "deviceModel=PC&deviceOs=L&qualitySetting=0&initialFps=0&"
                         "finalFps=100000"));
  // Exactly the one accepted duration, so none of the refused reports added to it.
  EXPECT_EQ(store->Report(5, player)->sessionSeconds, 31622400);
}

TEST_F(ReportEndpointsTest, TotalsStayWithinWhatJsonReadsExactlyWhateverAStoreHolds) {
  std::int64_t player = Player();
  // Rows as a server that took values unchecked could have stored them.
  sqlite3* db = nullptr;
  // A second connection to the store's own file gets round the range checks of the endpoints,
  // which would refuse these values.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  std::string id = std::to_string(player);
  // Two rows of 2^63 - 1 each, whose plain sum overflows 64 bits, and a step count of 2^53 - 2,
  // one below the largest total allowed.
  std::string sql =
      "INSERT INTO legacy_sessions (player_id, duration, rewarded, interstitial, banner, "
      "est_banner, est_interstitial, est_rewarded) VALUES (" +
      id + ", 9223372036854775807, 9223372036854775807, 0, 0, 0, 0, 0), (" + id +
      ", 9223372036854775807, 9223372036854775807, 0, 0, 0, 0, 0);"
      "INSERT INTO progress_totals VALUES (" +
      id + ", 'L001', 1, 9007199254740990, 0);";
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  // Adding 5 to the stored 2^53 - 2 would pass the limit, so the step total must stop at 2^53 - 1.
  Call("updatePlayerProgress",
       Of(player, Progress(R"([{"stepName":"L001","stepCount":5,"stepDuration":1,"status":1}])")));
  Call("updateSessionData", Of(player, Sessions({Record("1_1", 30)})));

  auto report = store->Report(5, player);
  ASSERT_TRUE(report);
  // Above this a reader that holds JSON numbers as doubles can no longer tell neighbouring
  // integers apart.
  constexpr std::int64_t kMostExact = 9007199254740991;  // 2^53 - 1
  EXPECT_EQ(report->sessionSeconds, kMostExact);
  EXPECT_EQ(report->legacyTotals.rewardedWatched, kMostExact);
  // The two legacy rows count as session records, next to the one just uploaded.
  EXPECT_EQ(report->sessionRecords, 3);
  ASSERT_EQ(report->progress.size(), 1u);
  EXPECT_EQ(report->progress[0].stepCount, kMostExact);
  // Each total is capped by itself: the duration beside the full count is still the plain sum 0 +
  // 1.
  EXPECT_EQ(report->progress[0].stepDuration, 1);
}

TEST_F(ReportEndpointsTest, BytesThatAreNoUtf8NeitherFailAnAnswerNorTheReadOut) {
  std::int64_t player = Player();
  Call("updatePlayerPushAttributes", Of(player, "pushToken=%FFtoken"));
  Json report = Json::parse(tracker::PlayerReportJson(5, player, *store->Report(5, player)));
  // The byte FF cannot occur in UTF-8, so it is read out as the replacement character U+FFFD,
  // whose three bytes are EF BF BD. The rest of the token is kept.
  EXPECT_EQ(report["push_token"], "\xEF\xBF\xBDtoken");
  // The field's name goes into the message, so a bad byte there has to be replaced as well before
  // the answer can be JSON.
  Json refused = Call("initialize", Hello("d") + "&%FF=1&%FF=2", 400);
  EXPECT_EQ(refused["message"], "the field \"\xEF\xBF\xBD\" is given twice");
}

TEST_F(ReportEndpointsTest, AReportOfNoPlayerOfTheGameIsRefusedWithCode2) {
  std::int64_t player = Player();
  // Game 6 has a key of its own, so the last request below is in order in everything but the
  // player, who belongs to game 5.
  store->AddGame(6, tracker::SecretDigest::Make("other"));
  // One id past the only player made here, and 0.
  for (const std::string& playerId : {std::to_string(player + 1000), std::string("0")}) {
    Json answer =
        Call("updatePlayerPushAttributes", kCommon + "&playerId=" + playerId + "&pushToken=t");
    EXPECT_EQ(answer["ServerReturnCode"], 2) << playerId;
  }
  // Calls the service directly, because the body has to carry the id and key of game 6 in place of
  // the common fields.
  Json otherGame =
      Json::parse(service
                      .Handle("updatePlayerPushAttributes",
                              "clientApiVersion=1.2&secretKey=other&gameId=6&playerId=" +
                                  std::to_string(player) + "&pushToken=t",
                              kNow)
                      .body);
  EXPECT_EQ(otherGame["ServerReturnCode"], 2) << "a player of another game";
}

TEST_F(ReportEndpointsTest, PerformanceReportsAreKeptWithTheirPlayer) {
  std::int64_t player = Player();
  const std::string fields =
      "deviceModel=PC&deviceOs=Linux&qualitySetting=4&initialFps=30&finalFps=58";
  EXPECT_EQ(Call("performance", Of(player, fields))["ServerReturnCode"], 0);
  // The same fields without a player id are accepted too.
  EXPECT_EQ(Call("performance", kCommon + "&" + fields)["ServerReturnCode"], 0);
  auto report = store->Report(5, player);
  // The player's own report shows only the one sent with the id; the list for the whole game below
  // has both.
  ASSERT_EQ(report->performance.size(), 1u);
  EXPECT_EQ(report->performance[0].qualitySetting, 4);
  EXPECT_EQ(report->performance[0].finalFps, 58);
  Json all = Json::parse(tracker::PerformanceReportsJson(store->PerformanceReports(5)));
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]["player"], player);
  EXPECT_EQ(all[1]["player"], nullptr) << "a report without a player id is kept for the game";
  EXPECT_EQ(all[1]["initialFps"], 30);
  EXPECT_EQ(all[1]["receivedMs"], kNow);
}

TEST_F(ReportEndpointsTest, ConversionDataIsACampaignWhenSetAndFirstLaunchOnlyOnce) {
  // The ad group is left unset, and the exact comparison below shows that af_adset is then left
  // out instead of sent empty.
  tracker::CampaignInstall install{"ads", "spring", std::nullopt, "k1"};
  store->SetCampaignInstall(5, "device-c", install);
  // The answer carries the conversion data as a JSON text inside JSON, so it is parsed a second
  // time.
  Json campaign = Json::parse(
      Call("conversionData", kCommon + "&deviceId=device-c")["conversionData"].get<std::string>());
  EXPECT_EQ(campaign, Json::parse(R"({"af_status":"Non-organic","media_source":"ads",)"
                                  R"("campaign":"spring","af_ad":"k1","is_first_launch":true})"));
  Json again = Json::parse(
      Call("conversionData", kCommon + "&deviceId=device-c")["conversionData"].get<std::string>());
  // The first request used up the first launch of device-c, so asking changes what the store
  // remembers.
  EXPECT_EQ(again["is_first_launch"], false);
  Json organic = Json::parse(
      Call("conversionData", kCommon + "&deviceId=device-o")["conversionData"].get<std::string>());
  // No campaign was set for this device, so it counts as organic, and it has a first launch of its
  // own.
  EXPECT_EQ(organic["af_status"], "Organic");
  EXPECT_EQ(organic["is_first_launch"], true);
  // Game 9 was not added, and a campaign needs an existing game.
  EXPECT_THROW(store->SetCampaignInstall(9, "d", install), tracker::StoreError);
}

}  // namespace
}  // namespace makiru::tracker_test
