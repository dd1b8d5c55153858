#include "tools/loadgen/ServerAnswer.h"

namespace makiru::loadgen {

std::optional<std::int64_t> ServerAnswer::Integer(const char* name) const {
  if (!body.is_object()) return std::nullopt;
  auto member = body.find(name);
  if (member == body.end() || !member->is_number_integer()) return std::nullopt;
  return member->get<std::int64_t>();
}

ServerAnswer ReadServerAnswer(int httpStatus, const std::string& body) {
  ServerAnswer answer;
  nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
  if (parsed.is_object()) answer.body = std::move(parsed);
  std::optional<std::int64_t> code = answer.Integer("ServerReturnCode");
  if (httpStatus != 200) {
    answer.problem = "HTTP " + std::to_string(httpStatus);
  } else if (!answer.body.is_object()) {
    answer.problem = "HTTP 200 with a body that is no JSON object";
  } else if (!code) {
    answer.problem = "HTTP 200 without a whole-number \"ServerReturnCode\"";
  } else if (*code != 0) {
    answer.problem = "ServerReturnCode " + std::to_string(*code);
  } else {
    answer.accepted = true;
    return answer;
  }
  if (answer.body.is_object()) {
    if (auto message = answer.body.find("message");
        message != answer.body.end() && message->is_string()) {
      answer.problem += ": " + message->get<std::string>();
    }
  }
  return answer;
}

}  // namespace makiru::loadgen
