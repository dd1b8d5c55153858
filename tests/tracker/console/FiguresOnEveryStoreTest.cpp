// The console's figures are made from the rows the store gives: the same demo game in an SQLite
// and in a PostgreSQL store gives the same figures, to the last digit.

#include <gtest/gtest.h>

#include "../StoreKinds.h"
#include "tracker/console/ConsoleService.h"
#include "tracker/console/FigureApi.h"
#include "tracker/console/Table.h"
#include "tracker/demo/DemoStore.h"

namespace makiru::tracker_test {
namespace {

using namespace tracker;

constexpr std::int64_t kNow = 1'798'000'000'000;
constexpr std::int64_t kGame = 7;

// Each figure's JSON over the demo's days, by the figure's name.
std::map<std::string, std::string> Figures(const TempDatabase& database) {
  auto store = database.Open();
  store->AddGame(kGame, SecretDigest::Make("k"));  // else the demo writes a key file beside us
  MakeDemo({database.Db(), kGame, 150, 40, 11, kNow, 4, {}});
  const LiveSession session{"token", {"maker", "", ConsoleRole::Viewer, {kGame}}};
  ConsoleRequest request;
  request.method = "GET";
  request.nowMs = kNow;
  request.query = {{"from", DayText(DayOf(kNow) - 39)}, {"to", DayText(DayOf(kNow))}};
  const std::pair<const char*, ConsoleAnswer (*)(const ApiCall&)> kFigures[] = {
      {"overview", OverviewFigures},
      {"versions",
       [](const ApiCall& c) { return ClientFigures(c, metrics::ClientSplit::Version); }},
      {"platforms",
       [](const ApiCall& c) { return ClientFigures(c, metrics::ClientSplit::Platform); }},
      {"retention", RetentionFigures},
      {"funnel", FunnelFigures},
      {"devices", DeviceFigures},
      {"acquisition", AcquisitionFigures},
      {"advertising", AdvertisingFigures}};
  std::map<std::string, std::string> figures;
  for (const auto& [name, figure] : kFigures) {
    request.path = std::string("/console/api/games/7/") + name;
    ConsoleAnswer answer = figure({*store, session, request, kGame, 0});
    EXPECT_EQ(answer.status, 200) << name << ": " << answer.body;
    figures[name] = answer.body;
  }
  return figures;
}

TEST(FiguresOnEveryStoreTest, ADemoGameGivesTheSameFiguresOnSqliteAndOnPostgres) {
  TempDatabase sqlite(StoreKind::Sqlite), postgres(StoreKind::Postgres);
  const auto expected = Figures(sqlite);
  const auto figures = Figures(postgres);
  for (const auto& [name, body] : expected) {
    EXPECT_GT(body.size(), 200u) << name << " has rows: " << body;
    EXPECT_EQ(figures.at(name), body) << name;
  }
}

}  // namespace
}  // namespace makiru::tracker_test
