#pragma once
// A request's target ("/console/api/games?from=3&to=9") split into its path and its query,
// each %-escape decoded as the routes read them:
//
//   RequestTarget target = RequestTarget::Parse("/a%20b?x=1+2");   // "/a b", {{"x", "1 2"}}
//
// A "+" is a space in the query only. An escape that is no escape ("%zz", "%" at the end) stays
// as it stands; a decoded control character stays in the path, for the log to make printable.

#include <string_view>

#include "tracker/HttpRequest.h"

namespace makiru::tracker {

struct RequestTarget {
  std::string path;
  HttpFields query;

  static RequestTarget Parse(std::string_view target);
};

}  // namespace makiru::tracker
