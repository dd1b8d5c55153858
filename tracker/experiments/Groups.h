#pragma once
// The groups of an experiment as the maker gives them: "NAME:WEIGHT,NAME:WEIGHT[,...]", for
// example "control:50,bigger-blades:30,faster-blades:20". The order is the groups' numbering:
// the group at position 0 is the control, and a player's group number is its position.
//
// Names are unique and not empty and hold neither ',' nor ':'; weights are finite numbers
// above 0 (in any unit: only their ratios count); there are at least two groups. A text that
// breaks a rule throws GroupsError, whose message names the group and the rule.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace makiru::tracker::experiments {

class GroupsError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

struct Group {
  std::string name;
  double weight = 0;
  bool operator==(const Group&) const = default;
};

std::vector<Group> ParseGroups(std::string_view text);

}  // namespace makiru::tracker::experiments
