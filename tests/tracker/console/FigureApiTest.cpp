/*
 * Checks the console's figure and player pages as JSON and as CSV against a small game whose
 * numbers can be worked out by hand. The fixture's constructor fills game 5 and signs in a viewer;
 * the tests then ask for figures with those cookies and compare whole rows. A change to the
 * constructor's data therefore changes the expected rows in several tests. The last test needs no
 * store and checks the conversion between days and dates.
 */
#include "ConsoleFixture.h"
#include "tracker/console/Table.h"

namespace makiru::tracker_test {
namespace {

using Json = nlohmann::json;
using Query = std::vector<std::pair<std::string, std::string>>;

// Gives each test two players who arrive on the day of kStart: an organic one with a session of 60
// seconds and a performance report, and a campaign one who has no session.
class FigureApiTest : public ConsoleTest {
 protected:
  FigureApiTest() {
    // Platform and client version keep their defaults, which the split figures show as "platform
    // 0" and "unknown".
    tracker::DeviceFacts device;
    device.deviceId = "organic-device";
    device.deviceModel = "Pixel 7";
    player = store->FindOrCreatePlayer(5, device, kStart);
    store->AddSessionRecords(player, {{"a", 60, "{}", 0}}, kStart);
    device.deviceId = "campaign-device";
    // Both texts are chosen for the CSV test: the source starts with an equals sign and contains
    // quotes, and the campaign contains a comma.
    store->SetCampaignInstall(5, device.deviceId, {"=HYPERLINK(\"x\")", "spring, 2027", {}, {}});
    store->FindOrCreatePlayer(5, device, kStart);
    store->AddPerformance(5, {"Pixel 7", "Android 14", 3, 30, 58, kStart, player});
    cookies = SessionOf("watcher", kWatcherPassword);
  }

  // The organic player's id, and the viewer's session used for the requests.
  std::int64_t player = 0;
  std::string cookies;
};

TEST_F(FigureApiTest, AFigureIsATableOverTheLastThirtyDaysByDefault) {
  ConsoleAnswer answer = Get("/console/api/games/5/overview", cookies);
  ASSERT_EQ(answer.status, 200) << answer.body;
  Json body = Json::parse(answer.body);
  // Both ends of the range count, so going back 29 days from the request's day gives 30 rows.
  EXPECT_EQ(body["to"], tracker::DayText(tracker::DayOf(kStart)));
  EXPECT_EQ(body["from"], tracker::DayText(tracker::DayOf(kStart) - 29));
  EXPECT_EQ(body["columns"][0], "day");
  ASSERT_EQ(body["rows"].size(), 30u);
  // The last day: two new players, both active, one session of a minute.
  EXPECT_EQ(body["rows"][29], Json::parse(R"([")" + tracker::DayText(tracker::DayOf(kStart)) +
                                          R"(",2,2,2,2,1.0,1,60,30.0])"));
  // Nobody had played on the first day, so this column has no value there and is null instead of
  // 0.
  EXPECT_TRUE(body["rows"][0][5].is_null());
}

// The split: a row per day and client, the client named ("unknown" for an empty version).
TEST_F(FigureApiTest, TheOverviewSplitsByVersionAndPlatform) {
  tracker::DeviceFacts device;
  device.deviceId = "iphone";
  device.platform = 1;
  device.clientVersion = "1.4";
  // A third player, told apart by both platform and version, with one session of 30 seconds.
  store->AddSessionRecords(store->FindOrCreatePlayer(5, device, kStart), {{"b", 30, "{}", 0}},
                           kStart);
  std::string day = tracker::DayText(tracker::DayOf(kStart));
  Json versions = Json::parse(Get("/console/api/games/5/versions", cookies).body);
  EXPECT_EQ(versions["columns"][1], "version");
  // 30 days times two versions. Rows run by day and then by version, so the last day fills rows 58
  // and 59.
  ASSERT_EQ(versions["rows"].size(), 60u);
  // The fixture's two players share 60 seconds, 30.0 each. "unknown" stands before "1.4", so the
  // order is not that of the names shown.
  EXPECT_EQ(versions["rows"][58],
            Json::parse(R"([")" + day + R"(","unknown",2,2,2,2,1.0,1,60,30.0])"));
  EXPECT_EQ(versions["rows"][59], Json::parse(R"([")" + day + R"(","1.4",1,1,1,1,1.0,1,30,30.0])"));
  ConsoleAnswer csv =
      Get("/console/api/games/5/platforms", cookies, kStart, Query{{"format", "csv"}});
  ASSERT_EQ(csv.status, 200);
  EXPECT_TRUE(csv.body.starts_with("day,platform,newPlayers,")) << csv.body;
  // Platform 1 has the name iOS; a number without a name is written out as "platform 0".
  EXPECT_TRUE(csv.body.ends_with(day + ",iOS,1,1,1,1,1.0,1,30,30.0\r\n" + day +
                                 ",platform 0,2,2,2,2,1.0,1,60,30.0\r\n"))
      << csv.body;
}

TEST_F(FigureApiTest, EveryFigureAnswersForAViewer) {
  for (const char* figure : {"overview", "versions", "platforms", "retention", "funnel", "devices",
                             "acquisition", "advertising"}) {
    std::string where = std::string("/console/api/games/5/") + figure;
    EXPECT_EQ(Get(where, cookies).status, 200) << where;
    // The viewer has no access to game 6 and is told 404, as for a game that is not there. A
    // request with no session gets 401.
    EXPECT_EQ(Get(std::string("/console/api/games/6/") + figure, cookies).status, 404) << figure;
    EXPECT_EQ(Get(where, "").status, 401) << where;
  }
  Json devices = Json::parse(Get("/console/api/games/5/devices", cookies).body);
  // There is one report, so its 30 and 58 each appear twice: a summary of a single value is that
  // value.
  EXPECT_EQ(devices["rows"], Json::parse(R"([["Pixel 7",1,1,30.0,30.0,58.0,58.0,3,null]])"));
}

TEST_F(FigureApiTest, ATableDownloadsAsCsvWithOutsideTextsDefused) {
  std::string day = tracker::DayText(tracker::DayOf(kStart));
  ConsoleAnswer answer =
      Get("/console/api/games/5/acquisition", cookies, kStart, Query{{"format", "csv"}});
  ASSERT_EQ(answer.status, 200);
  EXPECT_EQ(answer.contentType, "text/csv; charset=utf-8");
  // The file name carries the game, the figure and both ends of the range, here the default 30
  // days.
  EXPECT_EQ(Header(answer, "Content-Disposition"),
            "attachment; filename=\"game5-acquisition-" +
                tracker::DayText(tracker::DayOf(kStart) - 29) + "-" + day + ".csv\"");
  // The day1 and day7 fields are empty because those days have not come yet. An apostrophe goes
  // before the leading equals sign so that a spreadsheet reads the source as text. Quotes inside a
  // field are doubled, and a field with quotes or a comma is enclosed in quotes. The campaign
  // player has no session, hence 0.0.
  EXPECT_EQ(answer.body,
            "mediaSource,campaign,installs,day1,day7,playSecondsPerPlayer\r\n"
            "organic,,1,,,60.0\r\n"
            "\"'=HYPERLINK(\"\"x\"\")\",\"spring, 2027\",1,,,0.0\r\n");
}

TEST_F(FigureApiTest, ABadRangeOrFormatIs400) {
  // In turn: a day that February lacks, a word, a range that ends before it starts, a range of
  // seven years, and an unknown format. Each is refused, not corrected to something near.
  for (const Query& query :
       {Query{{"from", "2027-02-30"}}, Query{{"to", "yesterday"}},
        Query{{"from", "2027-01-05"}, {"to", "2027-01-04"}},
        Query{{"from", "2020-01-01"}, {"to", "2027-01-01"}}, Query{{"format", "xml"}}}) {
    EXPECT_EQ(Get("/console/api/games/5/retention", cookies, kStart, query).status, 400)
        << query[0].first << "=" << query[0].second;
  }
  // The last day of one year and the first of the next give two rows, as both ends are included.
  Json one = Json::parse(Get("/console/api/games/5/retention", cookies, kStart,
                             Query{{"from", "2026-12-31"}, {"to", "2027-01-01"}})
                             .body);
  EXPECT_EQ(one["rows"].size(), 2u);
}

TEST_F(FigureApiTest, APlayerIsLookedUpInTheGameOnly) {
  ConsoleAnswer answer = Get("/console/api/games/5/players/" + std::to_string(player), cookies);
  ASSERT_EQ(answer.status, 200);
  EXPECT_EQ(Json::parse(answer.body)["session_seconds"], 60);
  // With game 6 open to the viewer, the 404 that follows is about the player, who belongs to game
  // 5.
  store->GrantGame("watcher", 6);
  EXPECT_EQ(Get("/console/api/games/6/players/" + std::to_string(player), cookies).status, 404);

  // By device id: the game's player on it, a device of no player, or no device named.
  const std::string players = "/console/api/games/5/players";
  answer = Get(players, cookies, kStart, {{"device", "organic-device"}});
  ASSERT_EQ(answer.status, 200) << answer.body;
  EXPECT_EQ(Json::parse(answer.body)["player"], player);
  EXPECT_EQ(
      Get("/console/api/games/6/players", cookies, kStart, {{"device", "organic-device"}}).status,
      404);
  EXPECT_EQ(Get(players, cookies, kStart, {{"device", "elsewhere"}}).status, 404);
  // Leaving out the device is a faulty request, 400, unlike a device that no player has, 404.
  EXPECT_EQ(Get(players, cookies).status, 400);
}

TEST(TableTest, DaysAreUtcDates) {
  EXPECT_EQ(tracker::DayText(0), "1970-01-01");
  // 1,798,000,000,000 ms is 20810 whole days of 86,400,000 ms and about four and a half hours; the
  // part of a day is dropped.
  EXPECT_EQ(tracker::DayText(tracker::DayOf(1'798'000'000'000)), "2026-12-23");
  EXPECT_EQ(tracker::ParseDay("2026-12-23"), tracker::DayOf(1'798'000'000'000));
  EXPECT_EQ(tracker::ParseDay("2024-02-29"), 19782);
  // 2023 is no leap year, and months and days need two digits.
  EXPECT_FALSE(tracker::ParseDay("2023-02-29"));
  EXPECT_FALSE(tracker::ParseDay("2023-1-2"));
}

}  // namespace
}  // namespace makiru::tracker_test
