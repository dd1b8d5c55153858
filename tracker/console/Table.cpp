#include "tracker/console/Table.h"

#include <chrono>
#include <cstdio>
#include <regex>

namespace makiru::tracker {
namespace {

std::string CsvCell(const nlohmann::ordered_json& value) {
  if (value.is_null()) return "";
  std::string text = value.is_string() ? value.get<std::string>() : value.dump();
  if (value.is_string() && !text.empty() &&
      (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@')) {
    text = "'" + text;
  }
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

}  // namespace

nlohmann::ordered_json Table::ToJson() const {
  nlohmann::ordered_json rowsJson = nlohmann::ordered_json::array();
  for (const auto& row : rows) rowsJson.push_back(row);
  return {{"columns", columns}, {"rows", rowsJson}};
}

std::string Table::ToCsv() const {
  std::string csv;
  auto line = [&csv](const std::vector<nlohmann::ordered_json>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) csv += ',';
      csv += CsvCell(cells[i]);
    }
    csv += "\r\n";
  };
  std::vector<nlohmann::ordered_json> header(columns.begin(), columns.end());
  line(header);
  for (const auto& row : rows) line(row);
  return csv;
}

nlohmann::ordered_json OrNull(const std::optional<double>& value) {
  return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

std::string DayText(std::int64_t day) {
  std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{day}}};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

std::optional<std::int64_t> ParseDay(const std::string& text) {
  static const std::regex kDate("([0-9]{4})-([0-9]{2})-([0-9]{2})");
  std::smatch match;
  if (!std::regex_match(text, match, kDate)) return std::nullopt;
  std::chrono::year_month_day date{
      std::chrono::year{std::stoi(match[1].str())},
      std::chrono::month{static_cast<unsigned>(std::stoi(match[2].str()))},
      std::chrono::day{static_cast<unsigned>(std::stoi(match[3].str()))}};
  if (!date.ok()) return std::nullopt;
  return std::chrono::sys_days{date}.time_since_epoch().count();
}

}  // namespace makiru::tracker
