/*
 * Parses the group list in one pass from left to right and stops at the first broken rule by
 * throwing. ParseGroups cuts the text at commas and checks the rules that span groups, while
 * ParseGroup checks a single item. The returned vector keeps the order of the text.
 */
#include "tracker/experiments/Groups.h"

#include <charconv>
#include <cmath>

namespace makiru::tracker::experiments {
namespace {

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// The position counts from 1 and serves only the messages; once the name is known it is added to
// them.
Group ParseGroup(std::string_view item, std::size_t position) {
  std::string which = "group " + std::to_string(position);
  std::size_t colon = item.find(':');
  if (colon == std::string_view::npos) {
    throw GroupsError(which + " (" + Quoted(item) + ") has no weight: write NAME:WEIGHT");
  }
  Group group{.name = std::string(item.substr(0, colon))};
  std::string_view weight = item.substr(colon + 1);
  if (group.name.empty()) throw GroupsError(which + " has no name: write NAME:WEIGHT");
  which += " (" + Quoted(group.name) + ")";
  // Tested before the number is parsed, so that "a:1:2" is reported for its second colon and not
  // as a bad number.
  if (weight.find(':') != std::string_view::npos) {
    throw GroupsError(which + " has more than one ':'; a name holds neither ',' nor ':'");
  }
  const char* end = weight.data() + weight.size();
  // The parser stops at the first character that does not fit, so "50x" is caught by the
  // comparison with the end. It also accepts "inf" and "nan", which the finite check refuses.
  auto [stop, error] = std::from_chars(weight.data(), end, group.weight);
  if (weight.empty() || error != std::errc() || stop != end || !std::isfinite(group.weight)) {
    throw GroupsError("the weight of " + which + " is not a number: " + Quoted(weight));
  }
  if (!(group.weight > 0)) {
    throw GroupsError("the weight of " + which + " is " + Quoted(weight) + ", not above 0");
  }
  return group;
}

}  // namespace

std::vector<Group> ParseGroups(std::string_view text) {
  if (text.empty()) throw GroupsError("no groups given: write NAME:WEIGHT,NAME:WEIGHT");
  std::vector<Group> groups;
  double total = 0;
  std::size_t start = 0;
  while (true) {
    // A trailing comma leaves one more, empty item: "a:1," fails as group 2 without a weight.
    std::size_t comma = text.find(',', start);
    std::string_view item =
        text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
    Group group = ParseGroup(item, groups.size() + 1);
    for (const Group& earlier : groups) {
      if (earlier.name == group.name) {
        throw GroupsError("the group name " + Quoted(group.name) + " is given twice");
      }
    }
    total += group.weight;
    groups.push_back(std::move(group));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (groups.size() < 2) {
    throw GroupsError("an experiment needs at least two groups: NAME:WEIGHT,NAME:WEIGHT");
  }
  // Each weight is finite by now, but the sum can still overflow, as with two weights of 1e308.
  if (!std::isfinite(total)) throw GroupsError("the weights add up to more than a number can hold");
  return groups;
}

}  // namespace makiru::tracker::experiments
