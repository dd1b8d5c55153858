#include "tracker/metrics/Statistics.h"

#include <algorithm>

namespace makiru::tracker::metrics {

// By partial ordering, in time linear in the sample: the figures sort samples of a million.
std::optional<double> Median(std::vector<double> values) {
  if (values.empty()) return std::nullopt;
  auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  if (values.size() % 2 == 1) return *middle;
  // The value just below the middle is the largest of those before it.
  return (*std::max_element(values.begin(), middle) + *middle) / 2;
}

std::optional<double> Percentile(std::vector<double> values, int percent) {
  if (values.empty()) return std::nullopt;
  std::size_t rank = (values.size() * static_cast<std::size_t>(percent) + 99) / 100;
  auto at = values.begin() +
            static_cast<std::ptrdiff_t>(std::clamp<std::size_t>(rank, 1, values.size()) - 1);
  std::nth_element(values.begin(), at, values.end());
  return *at;
}

std::optional<double> Share(std::int64_t part, std::int64_t whole) {
  if (whole == 0) return std::nullopt;
  return static_cast<double>(part) / static_cast<double>(whole);
}

}  // namespace makiru::tracker::metrics
