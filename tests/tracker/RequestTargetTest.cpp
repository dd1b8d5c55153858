#include "tracker/RequestTarget.h"

#include <gtest/gtest.h>

namespace makiru::tracker_test {
namespace {

using tracker::HttpFields;
using tracker::RequestTarget;

// The routes and the log read the decoded path: an escaped line break must arrive as one (for
// the log to make printable), a "+" stays a plus in the path and is a space in the query, and
// what is no escape stays as it was sent.
TEST(RequestTargetTest, PathAndQueryAreDecodedAsTheRoutesReadThem) {
  struct Case {
    const char* target;
    std::string path;
    HttpFields query;
  };
  const Case cases[] = {
      {"/tracker/initialize", "/tracker/initialize", {}},
      {"/tracker/initialize%0A2099%20forged", "/tracker/initialize\n2099 forged", {}},
      {"/a+b?x=1+2&y=%C3%A9", "/a+b", {{"x", "1 2"}, {"y", "\xC3\xA9"}}},
      {"/c?flag&&empty=&=v", "/c", {{"flag", ""}, {"empty", ""}, {"", "v"}}},
      {"/bad%zz%4?q=%", "/bad%zz%4", {{"q", "%"}}},
      {"/console?", "/console", {}},
  };
  for (const Case& c : cases) {
    RequestTarget parsed = RequestTarget::Parse(c.target);
    EXPECT_EQ(parsed.path, c.path) << c.target;
    EXPECT_EQ(parsed.query, c.query) << c.target;
  }
}

}  // namespace
}  // namespace makiru::tracker_test
