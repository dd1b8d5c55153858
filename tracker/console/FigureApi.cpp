#include "tracker/console/FigureApi.h"

#include "tracker/PlayerReportJson.h"
#include "tracker/console/Table.h"
#include "tracker/metrics/Activity.h"
#include "tracker/metrics/Advertising.h"
#include "tracker/metrics/Devices.h"
#include "tracker/metrics/Funnel.h"
#include "tracker/metrics/Retention.h"

namespace makiru::tracker {
namespace {

using Json = nlohmann::ordered_json;
constexpr std::int64_t kDefaultDays = 30;
constexpr std::int64_t kMostDays = 400;

class BadQuery : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::optional<std::string> Query(const ConsoleRequest& request, const std::string& name) {
  for (const auto& [key, value] : request.query) {
    if (key == name) return value;
  }
  return std::nullopt;
}

metrics::DayRange RangeOf(const ConsoleRequest& request) {
  auto day = [&](const char* name, std::int64_t fallback) {
    auto text = Query(request, name);
    if (!text) return fallback;
    auto parsed = ParseDay(*text);
    if (!parsed) throw BadQuery(std::string("\"") + name + "\" needs a date as YYYY-MM-DD");
    return *parsed;
  };
  std::int64_t to = day("to", DayOf(request.nowMs));
  std::int64_t from = day("from", to - kDefaultDays + 1);
  if (from > to) throw BadQuery("\"from\" is after \"to\"");
  if (to - from + 1 > kMostDays) {
    throw BadQuery("a range of at most " + std::to_string(kMostDays) + " days");
  }
  return {from, to};
}

// The table as JSON, or as a CSV download when asked.
ConsoleAnswer TableAnswer(const ApiCall& call, const std::string& name, const Table& table,
                          const metrics::DayRange& range) {
  auto format = Query(call.request, "format");
  if (format && *format == "csv") {
    std::string file = "game" + std::to_string(call.game) + "-" + name + "-" +
                       DayText(range.fromDay) + "-" + DayText(range.toDay) + ".csv";
    return {200,
            table.ToCsv(),
            "text/csv; charset=utf-8",
            {{"Content-Disposition", "attachment; filename=\"" + file + "\""}},
            ""};
  }
  if (format && *format != "json") throw BadQuery("\"format\" needs json or csv");
  Json body = table.ToJson();
  body["from"] = DayText(range.fromDay);
  body["to"] = DayText(range.toDay);
  return {200, body.dump(), "application/json", {}, ""};
}

template <typename Build>
ConsoleAnswer Figure(const ApiCall& call, const std::string& name, Build build) {
  try {
    metrics::DayRange range = RangeOf(call.request);
    return TableAnswer(call, name, build(range), range);
  } catch (const BadQuery& error) {
    return JsonMessage(400, error.what());
  }
}

}  // namespace

ConsoleAnswer OverviewFigures(const ApiCall& call) {
  return Figure(call, "overview", [&](const metrics::DayRange& range) {
    Table table{{"day", "newPlayers", "activePlayers", "weeklyActive", "monthlyActive",
                 "stickiness", "sessions", "playSeconds", "medianPlaySeconds"},
                {}};
    auto [activity, engagement] = metrics::OverviewOf(call.store, call.game, range);
    for (std::size_t i = 0; i < activity.size(); ++i) {
      const metrics::ActivityDay& a = activity[i];
      const metrics::EngagementDay& e = engagement[i];
      table.rows.push_back({DayText(a.day), a.newPlayers, a.activePlayers, e.weekly, e.monthly,
                            OrNull(e.stickiness), a.sessions, a.playSeconds,
                            OrNull(e.medianPlaySeconds)});
    }
    return table;
  });
}

ConsoleAnswer ClientFigures(const ApiCall& call, metrics::ClientSplit split) {
  bool byVersion = split == metrics::ClientSplit::Version;
  return Figure(call, byVersion ? "versions" : "platforms", [&](const metrics::DayRange& range) {
    Table table{
        {"day", byVersion ? "version" : "platform", "newPlayers", "activePlayers", "weeklyActive",
         "monthlyActive", "stickiness", "sessions", "playSeconds", "medianPlaySeconds"},
        {}};
    auto clients = metrics::OverviewByClient(call.store, call.game, range, split);
    for (std::size_t i = 0; i < static_cast<std::size_t>(range.Days()); ++i) {
      for (const auto& [client, figures] : clients) {
        const metrics::ActivityDay& a = figures.activity[i];
        const metrics::EngagementDay& e = figures.engagement[i];
        table.rows.push_back({DayText(a.day), client.empty() ? "unknown" : client, a.newPlayers,
                              a.activePlayers, e.weekly, e.monthly, OrNull(e.stickiness),
                              a.sessions, a.playSeconds, OrNull(e.medianPlaySeconds)});
      }
    }
    return table;
  });
}

ConsoleAnswer RetentionFigures(const ApiCall& call) {
  return Figure(call, "retention", [&](const metrics::DayRange& range) {
    Table table{{"installDay", "players"}, {}};
    for (std::int64_t n : metrics::kRetentionDays)
      table.columns.push_back("day" + std::to_string(n));
    for (const metrics::Cohort& cohort :
         metrics::RetentionCohorts(call.store, call.game, range, DayOf(call.request.nowMs))) {
      std::vector<Json> row = {DayText(cohort.installDay), cohort.size};
      for (const auto& share : cohort.retained) row.push_back(OrNull(share));
      table.rows.push_back(std::move(row));
    }
    return table;
  });
}

ConsoleAnswer FunnelFigures(const ApiCall& call) {
  return Figure(call, "funnel", [&](const metrics::DayRange& range) {
    Table table{{"step", "started", "finished", "conversion", "medianSeconds", "p90Seconds"}, {}};
    for (const metrics::FunnelStep& step : metrics::LevelFunnel(call.store, call.game, range)) {
      table.rows.push_back({step.stepName, step.started, step.finished, OrNull(step.conversion),
                            OrNull(step.medianSeconds), OrNull(step.p90Seconds)});
    }
    return table;
  });
}

ConsoleAnswer DeviceFigures(const ApiCall& call) {
  return Figure(call, "devices", [&](const metrics::DayRange& range) {
    Table table{{"deviceModel", "players", "reports", "medianInitialFps", "p10InitialFps",
                 "medianFinalFps", "p10FinalFps", "lastQualitySetting", "qualityLevelSet"},
                {}};
    for (const metrics::DeviceModelRow& model :
         metrics::DeviceModels(call.store, call.game, range)) {
      auto set = call.store.QualityLevel(call.game, model.model);
      table.rows.push_back({model.model, model.players, model.reports,
                            OrNull(model.medianInitialFps), OrNull(model.p10InitialFps),
                            OrNull(model.medianFinalFps), OrNull(model.p10FinalFps),
                            model.lastQualitySetting, set ? Json(*set) : Json(nullptr)});
    }
    return table;
  });
}

ConsoleAnswer AcquisitionFigures(const ApiCall& call) {
  return Figure(call, "acquisition", [&](const metrics::DayRange& range) {
    Table table{{"mediaSource", "campaign", "installs", "day1", "day7", "playSecondsPerPlayer"},
                {}};
    for (const metrics::AcquisitionRow& row :
         metrics::Acquisition(call.store, call.game, range, DayOf(call.request.nowMs))) {
      table.rows.push_back({row.mediaSource, row.campaign, row.installs, OrNull(row.day1),
                            OrNull(row.day7), row.playSecondsPerPlayer});
    }
    return table;
  });
}

ConsoleAnswer AdvertisingFigures(const ApiCall& call) {
  return Figure(call, "advertising", [&](const metrics::DayRange& range) {
    Table table{{"day", "format", "network", "impressions", "revenue"}, {}};
    for (const metrics::AdRevenueRow& row :
         metrics::AdvertRevenue(call.store, call.game, range).rows) {
      table.rows.push_back(
          {DayText(row.day), row.format, row.network, row.impressions, row.revenue});
    }
    return table;
  });
}

ConsoleAnswer DevicePlayerLookUp(const ApiCall& call) {
  auto device = Query(call.request, "device");
  if (!device || device->empty() || device->size() > 256) {
    return JsonMessage(400, "\"device\" needs a device id");
  }
  auto player = call.store.PlayerOfDevice(call.game, *device);
  if (!player) return JsonMessage(404, "there is no player of this game on that device");
  ApiCall byId = call;
  byId.other = *player;
  return PlayerLookUp(byId);
}

ConsoleAnswer PlayerLookUp(const ApiCall& call) {
  auto report = call.store.Report(call.game, call.other);
  if (!report) return JsonMessage(404, "there is no such player in this game");
  return {200, PlayerReportJson(call.game, call.other, *report), "application/json", {}, ""};
}

}  // namespace makiru::tracker
