/*
 * Checks how ParseGroups turns a list of name:weight pairs into groups, and that broken input is
 * refused with a message that says which rule failed. The order of the list matters, because the
 * first group is the control.
 */
#include "tracker/experiments/Groups.h"

#include <gtest/gtest.h>

namespace makiru::tracker_test {
namespace {

using tracker::experiments::Group;
using tracker::experiments::GroupsError;
using tracker::experiments::ParseGroups;

TEST(GroupsTest, GroupsAreReadInTheirOrderTheFirstBeingTheControl) {
  // Names may contain hyphens and spaces, and weights need not add up to 100 or to 1.
  EXPECT_EQ(ParseGroups("control:50,bigger-blades:30,faster blades:20"),
            (std::vector<Group>{{"control", 50}, {"bigger-blades", 30}, {"faster blades", 20}}));
  EXPECT_EQ(ParseGroups("a:0.5,b:1e-3"), (std::vector<Group>{{"a", 0.5}, {"b", 0.001}}));
}

TEST(GroupsTest, EachBrokenRuleIsNamedWithItsGroup) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Groups are numbered from 1 in the messages, and a trailing comma counts as an empty second
  // group. In the last case each weight fits a double, but their sum, 2e308, is above its limit of
  // about 1.8e308.
  for (const Case& c : std::initializer_list<Case>{
           {"", "no groups given"},
           {"control:1", "at least two groups"},
           {"control:1,", "group 2 (\"\") has no weight"},
           {"control:1,b", "group 2 (\"b\") has no weight"},
           {"control:1,:2", "group 2 has no name"},
           {"a:1,b:", "the weight of group 2 (\"b\") is not a number: \"\""},
           {"a:1,b:x", "is not a number: \"x\""},
           {"a:1,b: 2", "is not a number: \" 2\""},
           {"a:1,b:2kg", "is not a number: \"2kg\""},
           {"a:1,b:inf", "is not a number: \"inf\""},
           {"a:1,b:nan", "is not a number: \"nan\""},
           {"a:1,b:0", "the weight of group 2 (\"b\") is \"0\", not above 0"},
           {"a:1,b:-3", "is \"-3\", not above 0"},
           {"a:1,b:c:2", "group 2 (\"b\") has more than one ':'"},
           {"a:1,b:2,a:3", "the group name \"a\" is given twice"},
           {"a:1e308,b:1e308", "add up to more than a number can hold"},
       }) {
    try {
      ParseGroups(c.text);
      // Reached only if nothing was thrown. ADD_FAILURE records it and lets the remaining cases
      // run.
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const GroupsError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
          << c.text << ": " << error.what();
    }
  }
}

}  // namespace
}  // namespace makiru::tracker_test
