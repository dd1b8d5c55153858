#pragma once
// What the server answers one request with, before it goes on the wire: the HTTP status, the
// body and its type, a short note for the request's log line (never a secret), and how long a
// delay fault holds the answer back.

#include <string>

namespace makiru::tracker {

struct Answer {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::string note;
  int holdSeconds = 0;
};

}  // namespace makiru::tracker
