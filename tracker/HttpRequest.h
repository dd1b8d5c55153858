#pragma once
// One HTTP request as the server has read it, and the reply it gets, free of the HTTP
// library: what the routes (Routes.h) and the console see of the wire.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace makiru::tracker {

using HttpFields = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method;  // "GET", "POST", ... as sent
  std::string path;    // %-escapes decoded, without the query
  HttpFields query;    // the URL's query, decoded ("+" is a space)
  HttpFields headers;  // as sent, in order
  std::string body;
  std::string peer;  // the client's address

  // The first header of this name (names compare without case); empty when there is none.
  std::string Header(std::string_view name) const;
};

struct HttpReply {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  HttpFields headers;   // beyond the type, the length and the connection's
  std::string note;     // for the request's log line, never a secret
  int holdSeconds = 0;  // a delay fault: the reply waits this long, or until the server stops
};

}  // namespace makiru::tracker
