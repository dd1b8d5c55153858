#pragma once
// The advert impressions of a session record: its JSON text {"impressionDataList":[{"f":
// format, "n": network, "c": impressions, "r": revenue}, ...]}. A missing format or network is
// "", a missing count or revenue 0; a text that is no such list is unreadable.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace makiru::tracker {

struct Impression {
  std::string format;
  std::string network;
  std::int64_t count = 0;
  double revenue = 0;
};

// Nothing when the text is no impression list.
std::optional<std::vector<Impression>> ReadImpressions(const std::string& text);

}  // namespace makiru::tracker
