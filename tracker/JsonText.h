#pragma once
// JSON written by the server. Texts that came from outside may hold bytes that are no UTF-8;
// they are written with U+FFFD in their place instead of failing the whole answer.

#include <nlohmann/json.hpp>
#include <string>

namespace makiru::tracker {

inline std::string JsonText(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace makiru::tracker
