#include "tracker/metrics/Advertising.h"

#include "tracker/JsonText.h"

#include <map>
#include <nlohmann/json.hpp>
#include <tuple>

namespace makiru::tracker::metrics {
namespace {

std::string TextOf(const nlohmann::json& impression, const char* name) {
  auto found = impression.find(name);
  return found != impression.end() && found->is_string() ? found->get<std::string>() : "";
}

}  // namespace

AdRevenue AdvertRevenue(Store& store, std::int64_t gameId, DayRange range) {
  std::map<std::tuple<std::int64_t, std::string, std::string>, AdRevenueRow> rows;
  AdRevenue result;
  for (const DayImpressions& record : store.Impressions(gameId, range.fromDay, range.toDay)) {
    nlohmann::json container = ParseOutsideJson<nlohmann::json>(record.impressions);
    auto list = container.is_object() ? container.find("impressionDataList") : container.end();
    if (!container.is_object() || list == container.end() || !list->is_array()) {
      ++result.unreadable;
      continue;
    }
    for (const nlohmann::json& impression : *list) {
      if (!impression.is_object()) continue;
      std::string format = TextOf(impression, "f");
      std::string network = TextOf(impression, "n");
      AdRevenueRow& row = rows[{record.day, format, network}];
      row.day = record.day;
      row.format = format;
      row.network = network;
      auto count = impression.find("c");
      if (count != impression.end() && count->is_number_integer()) {
        row.impressions += count->get<std::int64_t>() * record.copies;
      }
      auto revenue = impression.find("r");
      if (revenue != impression.end() && revenue->is_number()) {
        row.revenue += revenue->get<double>() * static_cast<double>(record.copies);
      }
    }
  }
  for (auto& [key, row] : rows) result.rows.push_back(std::move(row));
  return result;
}

}  // namespace makiru::tracker::metrics
