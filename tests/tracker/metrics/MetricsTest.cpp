// The figures on a store worked out by hand: twelve players over ten days.
//
//   player  install  source      active days (seconds played)
//   p1      0        organic     0 (100), 1 (100), 3 (100), 7 (100)
//   p2      0        organic     0 (50), 1 (50)
//   p3      0        organic     0 (30)
//   p4      1        organic     1 (60), 2 (60), 4 (60), 8 (60)
//   p5      1        organic     1 (20)
//   p6      2        organic     2 (40), 3 (40), 9 (40)
//   p7      2        ads / c1    2 (10), 3 (10), 4 (10, an interstitial)
//   p8      3        ads / c1    3 (70, banners and a rewarded), 4 (30)
//   p9      3        ads / c2    3 (5, banners)
//   p10     5        video       5 (80), 6 (20)
//   p11     8        organic     8 (15), 9 (25)
//   p12     9        organic     9 (45)
//
// Day 9 is today. Days are counted from kFirstDay. The same figures come from either store.
//
// Clients: p1 to p6 on Android, p7 to p12 on iOS; every player installs with version 1.0 but
// p11 and p12 (1.1); p1 updates to 1.1 on day 3, p4 on day 4.

#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "../StoreKinds.h"
#include "tracker/metrics/Activity.h"
#include "tracker/metrics/Advertising.h"
#include "tracker/metrics/Devices.h"
#include "tracker/metrics/Funnel.h"
#include "tracker/metrics/Retention.h"
#include "tracker/metrics/Statistics.h"

namespace makiru::tracker_test {
namespace {

using namespace tracker;
using namespace tracker::metrics;

constexpr std::int64_t kGame = 4;
constexpr std::int64_t kFirstDay = 20'000;
constexpr std::int64_t kToday = kFirstDay + 9;

std::int64_t Ms(std::int64_t day) {
  return (kFirstDay + day) * kDayMs + 3'600'000;
}

struct Play {
  std::int64_t day;
  std::int64_t seconds;
  std::string impressions = "{}";
  std::int64_t watchCount = 0;
};

struct Player {
  std::string name;
  std::int64_t installDay;
  std::optional<CampaignInstall> campaign;
  std::vector<Play> plays;
};

// The day each player who updates does so (a handshake with version 1.1 before its play).
const std::map<std::string, std::int64_t> kUpdates = {{"p1", 3}, {"p4", 4}};

const std::string kBannersAndRewarded =
    R"({"impressionDataList":[{"g":"","n":"admob","f":"banner","c":4,"r":0.02},)"
    R"({"g":"","n":"unity","f":"rewarded","c":1,"r":0.5}]})";
const std::string kBanners =
    R"({"impressionDataList":[{"n":"admob","f":"banner","c":2,"r":0.01}]})";
const std::string kInterstitial =
    R"({"impressionDataList":[{"n":"admob","f":"interstitial","c":1,"r":0.1}]})";

const std::vector<Player> kPlayers = {
    {"p1", 0, std::nullopt, {{0, 100}, {1, 100}, {3, 100}, {7, 100}}},
    {"p2", 0, std::nullopt, {{0, 50}, {1, 50}}},
    {"p3", 0, std::nullopt, {{0, 30}}},
    {"p4", 1, std::nullopt, {{1, 60}, {2, 60}, {4, 60}, {8, 60}}},
    {"p5", 1, std::nullopt, {{1, 20}}},
    {"p6", 2, std::nullopt, {{2, 40}, {3, 40}, {9, 40}}},
    {"p7", 2, CampaignInstall{"ads", "c1", {}, {}}, {{2, 10}, {3, 10}, {4, 10, kInterstitial, 1}}},
    {"p8", 3, CampaignInstall{"ads", "c1", {}, {}}, {{3, 70, kBannersAndRewarded, 5}, {4, 30}}},
    {"p9", 3, CampaignInstall{"ads", "c2", {}, {}}, {{3, 5, kBanners, 2}}},
    {"p10", 5, CampaignInstall{"video", {}, {}, {}}, {{5, 80}, {6, 20}}},
    {"p11", 8, std::nullopt, {{8, 15}, {9, 25}}},
    {"p12", 9, std::nullopt, {{9, 45}}},
};

class MetricsTest : public StoreTest {
 protected:
  MetricsTest() {
    store->AddGame(kGame, SecretDigest::Make("k"));
    // Another game's players count nowhere here.
    store->AddGame(kGame + 1, SecretDigest::Make("k"));
    DeviceFacts other;
    other.deviceId = "elsewhere";
    store->AddSessionRecords(store->FindOrCreatePlayer(kGame + 1, other, Ms(3)),
                             {{"x", 999, "{}", 0}}, Ms(3));
    for (std::size_t i = 0; i < kPlayers.size(); ++i) {
      const Player& player = kPlayers[i];
      DeviceFacts device;
      device.deviceId = "device-" + player.name;
      device.platform = i < 6 ? 2 : 1;
      device.clientVersion = player.name == "p11" || player.name == "p12" ? "1.1" : "1.0";
      if (player.campaign) store->SetCampaignInstall(kGame, device.deviceId, *player.campaign);
      std::int64_t id = store->FindOrCreatePlayer(kGame, device, Ms(player.installDay));
      ids[player.name] = id;
      for (const Play& play : player.plays) {
        auto update = kUpdates.find(player.name);
        if (update != kUpdates.end() && update->second == play.day) {
          device.clientVersion = "1.1";
          store->FindOrCreatePlayer(kGame, device, Ms(play.day));
        }
        store->AddSessionRecords(id,
                                 {{player.name + "_" + std::to_string(play.day), play.seconds,
                                   play.impressions, play.watchCount}},
                                 Ms(play.day));
      }
    }
  }

  void Progress(const std::string& player, std::int64_t day, std::vector<ProgressStep> steps) {
    store->AddProgress(ids.at(player), std::nullopt, steps, Ms(day));
  }

  std::map<std::string, std::int64_t> ids;
};

const DayRange kAllDays{kFirstDay, kToday};

TEST_P(MetricsTest, NewAndActivePlayersSessionsAndPlayTimePerDay) {
  std::vector<ActivityDay> expected = {
      {kFirstDay + 0, 3, 3, 3, 180}, {kFirstDay + 1, 2, 4, 4, 230}, {kFirstDay + 2, 2, 3, 3, 110},
      {kFirstDay + 3, 2, 5, 5, 225}, {kFirstDay + 4, 0, 3, 3, 100}, {kFirstDay + 5, 1, 1, 1, 80},
      {kFirstDay + 6, 0, 1, 1, 20},  {kFirstDay + 7, 0, 1, 1, 100}, {kFirstDay + 8, 1, 2, 2, 75},
      {kFirstDay + 9, 1, 3, 3, 110},
  };
  EXPECT_EQ(DailyActivity(*store, kGame, kAllDays), expected);
  // A narrower range is the same days, and a day with a session resent counts it once.
  store->AddSessionRecords(ids.at("p12"), {{"p12_9", 45, "{}", 0}}, Ms(9));
  EXPECT_EQ(DailyActivity(*store, kGame, {kFirstDay + 8, kToday}),
            std::vector<ActivityDay>(expected.end() - 2, expected.end()));
}

TEST_P(MetricsTest, WeeklyAndMonthlyActivePlayersStickinessAndMedianPlayTime) {
  std::vector<EngagementDay> expected = {
      {kFirstDay + 0, 3, 3, 3, 1.0, 50.0},       {kFirstDay + 1, 4, 5, 5, 0.8, 55.0},
      {kFirstDay + 2, 3, 7, 7, 3.0 / 7, 40.0},   {kFirstDay + 3, 5, 9, 9, 5.0 / 9, 40.0},
      {kFirstDay + 4, 3, 9, 9, 3.0 / 9, 30.0},   {kFirstDay + 5, 1, 10, 10, 0.1, 80.0},
      {kFirstDay + 6, 1, 10, 10, 0.1, 20.0},     {kFirstDay + 7, 1, 9, 10, 0.1, 100.0},
      {kFirstDay + 8, 2, 8, 11, 2.0 / 11, 37.5}, {kFirstDay + 9, 3, 9, 12, 0.25, 40.0},
  };
  EXPECT_EQ(Engagement(*store, kGame, kAllDays), expected);
  // Days before the range count towards its first days' weekly and monthly figures.
  auto lastDays = Engagement(*store, kGame, {kFirstDay + 8, kToday});
  EXPECT_EQ(lastDays, std::vector<EngagementDay>(expected.end() - 2, expected.end()));
  // A day without players has no stickiness and no median.
  auto before = Engagement(*store, kGame, {kFirstDay - 1, kFirstDay - 1});
  EXPECT_EQ(before, (std::vector<EngagementDay>{{kFirstDay - 1, 0, 0, 0, {}, {}}}));
}

// A player's day counts for the version it ran that day (p1 and p4 move to 1.1 on days 3 and
// 4), a new player for its install day's version.
TEST_P(MetricsTest, OverviewByClientVersion) {
  std::vector<ActivityDay> old = {
      {kFirstDay + 0, 3, 3, 3, 180}, {kFirstDay + 1, 2, 4, 4, 230}, {kFirstDay + 2, 2, 3, 3, 110},
      {kFirstDay + 3, 2, 4, 4, 125}, {kFirstDay + 4, 0, 2, 2, 40},  {kFirstDay + 5, 1, 1, 1, 80},
      {kFirstDay + 6, 0, 1, 1, 20},  {kFirstDay + 7, 0, 0, 0, 0},   {kFirstDay + 8, 0, 0, 0, 0},
      {kFirstDay + 9, 0, 1, 1, 40},
  };
  std::vector<EngagementDay> oldEngagement = {
      {kFirstDay + 0, 3, 3, 3, 1.0, 50.0},     {kFirstDay + 1, 4, 5, 5, 0.8, 55.0},
      {kFirstDay + 2, 3, 7, 7, 3.0 / 7, 40.0}, {kFirstDay + 3, 4, 9, 9, 4.0 / 9, 25.0},
      {kFirstDay + 4, 2, 9, 9, 2.0 / 9, 20.0}, {kFirstDay + 5, 1, 10, 10, 0.1, 80.0},
      {kFirstDay + 6, 1, 10, 10, 0.1, 20.0},   {kFirstDay + 7, 0, 9, 10, 0.0, {}},
      {kFirstDay + 8, 0, 6, 10, 0.0, {}},      {kFirstDay + 9, 1, 5, 10, 0.1, 40.0},
  };
  std::vector<ActivityDay> updated = {
      {kFirstDay + 0, 0, 0, 0, 0},   {kFirstDay + 1, 0, 0, 0, 0},   {kFirstDay + 2, 0, 0, 0, 0},
      {kFirstDay + 3, 0, 1, 1, 100}, {kFirstDay + 4, 0, 1, 1, 60},  {kFirstDay + 5, 0, 0, 0, 0},
      {kFirstDay + 6, 0, 0, 0, 0},   {kFirstDay + 7, 0, 1, 1, 100}, {kFirstDay + 8, 1, 2, 2, 75},
      {kFirstDay + 9, 1, 2, 2, 70},
  };
  std::vector<EngagementDay> updatedEngagement = {
      {kFirstDay + 0, 0, 0, 0, {}, {}},        {kFirstDay + 1, 0, 0, 0, {}, {}},
      {kFirstDay + 2, 0, 0, 0, {}, {}},        {kFirstDay + 3, 1, 1, 1, 1.0, 100.0},
      {kFirstDay + 4, 1, 2, 2, 0.5, 60.0},     {kFirstDay + 5, 0, 2, 2, 0.0, {}},
      {kFirstDay + 6, 0, 2, 2, 0.0, {}},       {kFirstDay + 7, 1, 2, 2, 0.5, 100.0},
      {kFirstDay + 8, 2, 3, 3, 2.0 / 3, 37.5}, {kFirstDay + 9, 2, 4, 4, 0.5, 35.0},
  };
  auto clients = OverviewByClient(*store, kGame, kAllDays, ClientSplit::Version);
  ASSERT_EQ(clients.size(), 2u);
  EXPECT_EQ(clients[0].client, "1.0");
  EXPECT_EQ(clients[0].figures.activity, old);
  EXPECT_EQ(clients[0].figures.engagement, oldEngagement);
  EXPECT_EQ(clients[1].client, "1.1");
  EXPECT_EQ(clients[1].figures.activity, updated);
  EXPECT_EQ(clients[1].figures.engagement, updatedEngagement);
  // A narrower range has the same days, the days before it counted in its weekly figures.
  auto lastDays = OverviewByClient(*store, kGame, {kFirstDay + 8, kToday}, ClientSplit::Version);
  ASSERT_EQ(lastDays.size(), 2u);
  EXPECT_EQ(lastDays[0].figures.engagement,
            std::vector<EngagementDay>(oldEngagement.end() - 2, oldEngagement.end()));
  EXPECT_EQ(lastDays[1].figures.activity,
            std::vector<ActivityDay>(updated.end() - 2, updated.end()));
  // A client without a player in the range is left out.
  auto early = OverviewByClient(*store, kGame, {kFirstDay, kFirstDay + 2}, ClientSplit::Version);
  ASSERT_EQ(early.size(), 1u);
  EXPECT_EQ(early[0].client, "1.0");
}

TEST_P(MetricsTest, OverviewByPlatform) {
  std::vector<ActivityDay> android = {
      {kFirstDay + 0, 3, 3, 3, 180}, {kFirstDay + 1, 2, 4, 4, 230}, {kFirstDay + 2, 1, 2, 2, 100},
      {kFirstDay + 3, 0, 2, 2, 140}, {kFirstDay + 4, 0, 1, 1, 60},  {kFirstDay + 5, 0, 0, 0, 0},
      {kFirstDay + 6, 0, 0, 0, 0},   {kFirstDay + 7, 0, 1, 1, 100}, {kFirstDay + 8, 0, 1, 1, 60},
      {kFirstDay + 9, 0, 1, 1, 40},
  };
  std::vector<ActivityDay> ios = {
      {kFirstDay + 0, 0, 0, 0, 0},  {kFirstDay + 1, 0, 0, 0, 0},  {kFirstDay + 2, 1, 1, 1, 10},
      {kFirstDay + 3, 2, 3, 3, 85}, {kFirstDay + 4, 0, 2, 2, 40}, {kFirstDay + 5, 1, 1, 1, 80},
      {kFirstDay + 6, 0, 1, 1, 20}, {kFirstDay + 7, 0, 0, 0, 0},  {kFirstDay + 8, 1, 1, 1, 15},
      {kFirstDay + 9, 1, 2, 2, 70},
  };
  auto clients = OverviewByClient(*store, kGame, kAllDays, ClientSplit::Platform);
  ASSERT_EQ(clients.size(), 2u);
  EXPECT_EQ(clients[0].client, "Android");
  EXPECT_EQ(clients[0].figures.activity, android);
  EXPECT_EQ(clients[1].client, "iOS");
  EXPECT_EQ(clients[1].figures.activity, ios);
  // iOS: p7 to p10 within the week to day 6, p11 and p12 joining them by day 9.
  std::vector<std::int64_t> weekly;
  for (const EngagementDay& day : clients[1].figures.engagement) weekly.push_back(day.weekly);
  EXPECT_EQ(weekly, (std::vector<std::int64_t>{0, 0, 1, 3, 3, 4, 4, 4, 5, 6}));
  EXPECT_EQ(PlatformName(7), "platform 7");
}

TEST_P(MetricsTest, RetentionCohortsLeaveDaysNotComeYetBlank) {
  using R = std::array<std::optional<double>, 5>;
  std::vector<Cohort> expected = {
      {kFirstDay + 0, 3, R{2.0 / 3, 1.0 / 3, 1.0 / 3, {}, {}}},
      {kFirstDay + 1, 2, R{0.5, 0.5, 0.5, {}, {}}},
      {kFirstDay + 2, 2, R{1.0, 0.0, 0.5, {}, {}}},
      {kFirstDay + 3, 2, R{0.5, 0.0, {}, {}, {}}},
      {kFirstDay + 4, 0, R{}},
      {kFirstDay + 5, 1, R{1.0, 0.0, {}, {}, {}}},
      {kFirstDay + 6, 0, R{}},
      {kFirstDay + 7, 0, R{}},
      {kFirstDay + 8, 1, R{1.0, {}, {}, {}, {}}},
      {kFirstDay + 9, 1, R{}},
  };
  EXPECT_EQ(RetentionCohorts(*store, kGame, kAllDays, kToday), expected);
  // Seen from day 8, day 9 has not come for anyone.
  auto earlier = RetentionCohorts(*store, kGame, {kFirstDay + 2, kFirstDay + 2}, kFirstDay + 8);
  EXPECT_EQ(earlier, (std::vector<Cohort>{{kFirstDay + 2, 2, R{1.0, 0.0, {}, {}, {}}}}));
}

TEST_P(MetricsTest, AcquisitionByCampaignWithOrganicApart) {
  std::vector<AcquisitionRow> expected = {
      {"organic", "", 8, 5.0 / 7, 0.5, 995.0 / 8},
      {"ads", "c1", 2, 1.0, 0.0, 65.0},
      {"ads", "c2", 1, 0.0, {}, 5.0},
      {"video", "", 1, 1.0, {}, 100.0},
  };
  EXPECT_EQ(Acquisition(*store, kGame, kAllDays, kToday), expected);
  // Installs outside the range are left out.
  std::vector<AcquisitionRow> late = {{"organic", "", 2, 1.0, {}, 42.5},
                                      {"video", "", 1, 1.0, {}, 100.0}};
  EXPECT_EQ(Acquisition(*store, kGame, {kFirstDay + 5, kToday}, kToday), late);
}

// The progress received within the range counts, whatever the player's install day: a step's
// seconds are those of the range's reports, summed over its days.
TEST_P(MetricsTest, LevelFunnelFromTheProgressReceivedWithinTheRange) {
  for (auto [player, day, seconds] :
       std::vector<std::tuple<std::string, std::int64_t, std::int64_t>>{{"p1", 0, 10},
                                                                        {"p2", 0, 20},
                                                                        {"p3", 0, 30},
                                                                        {"p4", 1, 40},
                                                                        {"p5", 1, 50},
                                                                        {"p6", 2, 60}}) {
    Progress(player, day, {{"GameStart", 1, 1, seconds}});
  }
  Progress("p7", 2, {{"GameStart", 0, 1, 5}});
  Progress("p1", 1, {{"L001", 1, 1, 40}});
  Progress("p1", 3,
           {{"L001", 1, 1, 60}, {"L002", 1, 1, 200}, {"Tutorial", 1, 1, 9}, {"L01", 1, 1, 9}});
  Progress("p2", 1, {{"L001", 1, 1, 30}});
  Progress("p3", 2, {{"L001", 0, 1, 99}});
  Progress("p4", 4, {{"L001", 1, 1, 70}, {"L001", 0, 1, 10}});

  std::vector<FunnelStep> expected = {
      {"GameStart", 7, 6, 6.0 / 7, 35.0, 60.0},
      {"L001", 4, 3, 0.75, 50.0, 70.0},
      {"L002", 1, 1, 1.0, 200.0, 200.0},
  };
  EXPECT_EQ(LevelFunnel(*store, kGame, kAllDays), expected);
  std::vector<FunnelStep> fromDayOne = {
      {"GameStart", 4, 3, 0.75, 50.0, 60.0},
      {"L001", 4, 3, 0.75, 50.0, 70.0},
      {"L002", 1, 1, 1.0, 200.0, 200.0},
  };
  EXPECT_EQ(LevelFunnel(*store, kGame, {kFirstDay + 1, kToday}), fromDayOne);
  std::vector<FunnelStep> dayTwo = {
      {"GameStart", 2, 1, 0.5, 60.0, 60.0},
      {"L001", 1, 0, 0.0, {}, {}},
  };
  EXPECT_EQ(LevelFunnel(*store, kGame, {kFirstDay + 2, kFirstDay + 2}), dayTwo);
  std::vector<FunnelStep> dayThree = {
      {"L001", 1, 1, 1.0, 60.0, 60.0},
      {"L002", 1, 1, 1.0, 200.0, 200.0},
  };
  EXPECT_EQ(LevelFunnel(*store, kGame, {kFirstDay + 3, kFirstDay + 3}), dayThree);
  EXPECT_TRUE(LevelFunnel(*store, kGame, {kFirstDay + 5, kToday}).empty());
}

// Eleven reports of one model from two players (and one without a player id): the 10th
// percentile is the second slowest of them; reports out of the range count nowhere.
TEST_P(MetricsTest, DeviceModelsWithPlayersMediansAndTheSlowTenth) {
  std::int64_t a = ids.at("p10"), b = ids.at("p12");
  for (std::int64_t fps = 10; fps <= 60; fps += 5) {
    std::optional<std::int64_t> who = fps == 60 ? std::nullopt : std::optional(fps < 30 ? a : b);
    store->AddPerformance(kGame, {"Moto", "Android", 2, fps - 5, fps, Ms(8), who});
  }
  store->AddPerformance(kGame, {"Moto", "Android", 9, 1, 1, Ms(1), a});
  store->AddPerformance(kGame, {"Pixel", "Android", 4, 50, 58, Ms(9), b});
  auto rows = metrics::DeviceModels(*store, kGame, {kFirstDay + 5, kToday});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (metrics::DeviceModelRow{"Moto", 2, 11, 30.0, 10.0, 35.0, 15.0, 2}));
  EXPECT_EQ(rows[1], (metrics::DeviceModelRow{"Pixel", 1, 1, 50.0, 50.0, 58.0, 58.0, 4}));
}

TEST_P(MetricsTest, AdvertRevenuePerDayByFormatAndNetwork) {
  // An impression list the store holds but cannot be read is counted apart.
  store->AddSessionRecords(ids.at("p10"), {{"p10_x", 0, "not json", 1}}, Ms(5));
  AdRevenue revenue = AdvertRevenue(*store, kGame, kAllDays);
  ASSERT_EQ(revenue.rows.size(), 3u);
  EXPECT_EQ(revenue.unreadable, 1);
  auto expectRow = [](const AdRevenueRow& row, std::int64_t day, const char* format,
                      const char* network, std::int64_t impressions, double money) {
    EXPECT_EQ(row.day, kFirstDay + day);
    EXPECT_EQ(row.format, format);
    EXPECT_EQ(row.network, network);
    EXPECT_EQ(row.impressions, impressions);
    EXPECT_DOUBLE_EQ(row.revenue, money);
  };
  expectRow(revenue.rows[0], 3, "banner", "admob", 6, 0.03);
  expectRow(revenue.rows[1], 3, "rewarded", "unity", 1, 0.5);
  expectRow(revenue.rows[2], 4, "interstitial", "admob", 1, 0.1);
  EXPECT_TRUE(AdvertRevenue(*store, kGame, {kFirstDay + 5, kToday}).rows.empty());
}

TEST(StatisticsTest, MedianPercentileAndShare) {
  EXPECT_EQ(Median({}), std::nullopt);
  EXPECT_EQ(Median({3}), 3.0);
  EXPECT_EQ(Median({4, 1, 3}), 3.0);
  EXPECT_EQ(Median({4, 1, 3, 2}), 2.5);
  EXPECT_EQ(Percentile({}, 90), std::nullopt);
  EXPECT_EQ(Percentile({5}, 90), 5.0);
  EXPECT_EQ(Percentile({10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 90), 9.0);
  EXPECT_EQ(Percentile({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 90), 10.0);
  EXPECT_EQ(Share(1, 0), std::nullopt);
  EXPECT_EQ(Share(1, 4), 0.25);
}

INSTANTIATE_TEST_SUITE_P(Stores, MetricsTest, EveryStore(), StoreKindName);

}  // namespace
}  // namespace makiru::tracker_test
