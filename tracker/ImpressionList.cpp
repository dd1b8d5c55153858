/*
 * Parses the advert impressions of a session record in two degrees of strictness. A text whose
 * outer shape is wrong is refused as a whole, while inside an entry a field of the wrong type
 * falls back to its default just like a missing one.
 */
#include "tracker/ImpressionList.h"

#include <nlohmann/json.hpp>

#include "tracker/JsonText.h"

namespace makiru::tracker {
namespace {

std::string TextOf(const nlohmann::json& impression, const char* name) {
  auto found = impression.find(name);
  return found != impression.end() && found->is_string() ? found->get<std::string>() : "";
}

}  // namespace

std::optional<std::vector<Impression>> ReadImpressions(const std::string& text) {
  nlohmann::json container = ParseOutsideJson<nlohmann::json>(text);
  auto list = container.is_object() ? container.find("impressionDataList") : container.end();
  // A discarded parse (malformed or nested too deep) is no object either, so it ends here.
  if (!container.is_object() || list == container.end() || !list->is_array()) return std::nullopt;
  std::vector<Impression> impressions;
  for (const nlohmann::json& item : *list) {
    // Skipped entries shorten the result: [{"c":2}, 7] gives one impression, with count 2.
    if (!item.is_object()) continue;
    Impression impression{TextOf(item, "f"), TextOf(item, "n"), 0, 0};
    auto count = item.find("c");
    // A count written as 2.0 is a floating-point number to nlohmann, so it stays 0.
    if (count != item.end() && count->is_number_integer()) {
      impression.count = count->get<std::int64_t>();
    }
    auto revenue = item.find("r");
    if (revenue != item.end() && revenue->is_number()) impression.revenue = revenue->get<double>();
    impressions.push_back(std::move(impression));
  }
  return impressions;
}

}  // namespace makiru::tracker
