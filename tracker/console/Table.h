#pragma once
// A figure as the console's API sends it: named columns and rows of values, as JSON
// ({"columns":[...],"rows":[[...],...]}) or as CSV for download. A blank cell is JSON null and
// an empty CSV field.
//
// CSV cells are quoted where they hold a comma, quote or line break, and a text that a
// spreadsheet would take for a formula (starting with = + - @) is prefixed with a quote mark:
// campaign and model names come from outside.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace makiru::tracker {

struct Table {
  std::vector<std::string> columns;
  std::vector<std::vector<nlohmann::ordered_json>> rows;

  nlohmann::ordered_json ToJson() const;
  std::string ToCsv() const;
};

// A value or null.
nlohmann::ordered_json OrNull(const std::optional<double>& value);

// "2027-01-02" for a day counted from 1970-01-01, and back; nothing for a text that is no date.
std::string DayText(std::int64_t day);
std::optional<std::int64_t> ParseDay(const std::string& text);

}  // namespace makiru::tracker
