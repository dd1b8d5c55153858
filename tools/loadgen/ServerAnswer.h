#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace makiru::loadgen {

// The verdict on one answer of the tracker: accepted exactly when the HTTP status is 200 and
// the body is a JSON object whose "ServerReturnCode" reads as 0, as the game's client decides.
struct ServerAnswer {
  bool accepted = false;
  nlohmann::json body;  // the parsed object, or null
  std::string problem;  // why it was not accepted, for the error samples

  // A whole-number member of the body, if it has one.
  std::optional<std::int64_t> Integer(const char* name) const;
};

ServerAnswer ReadServerAnswer(int httpStatus, const std::string& body);

}  // namespace makiru::loadgen
