#pragma once
// A TrackerService on a fresh store with game 5 (secret key "k&y"), and the forms a client
// sends it.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdio>
#include <string>

#include "TempStore.h"
#include "tracker/TrackerService.h"

namespace makiru::tracker_test {

using Json = nlohmann::json;

constexpr std::int64_t kNow = 1'798'000'000'000;
inline const std::string kCommon = "clientApiVersion=1.2&secretKey=k%26y&gameId=5";

inline std::string Hello(const std::string& device, const std::string& extra = "") {
  return kCommon + "&platform=2&environment=3&deviceId=" + device +
         "&userAge=3&lang=English&deviceModel=Pixel%207&deviceOs=Android%2014&clientVersion=1.4" +
         extra;
}

// A value %-escaped as a form field.
inline std::string Escape(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

class TrackerServiceTest : public TempStoreTest {
 protected:
  TrackerServiceTest() { store->AddGame(5, tracker::SecretDigest::Make("k&y")); }

  Json Call(const std::string& endpoint, const std::string& body, int status = 200) {
    tracker::Answer answer = service.Handle(endpoint, body, kNow);
    EXPECT_EQ(answer.status, status) << endpoint << ": " << answer.body;
    EXPECT_EQ(answer.contentType, "application/json");
    return Json::parse(answer.body);
  }

  // A player made by a handshake, and the form of a report of it.
  std::int64_t Player(const std::string& device = "device-1") {
    return Call("initialize", Hello(device))["playerId"].get<std::int64_t>();
  }
  static std::string Of(std::int64_t player, const std::string& fields) {
    return kCommon + "&playerId=" + std::to_string(player) + "&" + fields;
  }
  tracker::TrackerService service{*store};
};

}  // namespace makiru::tracker_test
