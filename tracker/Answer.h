#pragma once
// What the server answers one request with, before it goes on the wire: the HTTP status, the
// body and its type, and a short note for the request's log line (never a secret).

#include <string>

namespace makiru::tracker {

struct Answer {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::string note;
};

}  // namespace makiru::tracker
