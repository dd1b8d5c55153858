/*
 * Lets tests talk to the console without a server or a socket: each helper fills a ConsoleRequest
 * and hands it to ConsoleService::Handle. SessionOf logs in and gives the cookie header that Get
 * and Change then send, and CsrfOf uses that cookie to read the token a change needs. The time and
 * the peer address are part of the request, so a test moves the clock by passing another nowMs.
 */
#pragma once
// A ConsoleService on a fresh store with games 5 and 6, an editor "maker" and a viewer
// "watcher", both granted game 5 only, and helpers that log in and ask as a browser would.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdio>
#include <string>

#include "../TempStore.h"
#include "tracker/console/ConsoleAccess.h"
#include "tracker/console/ConsoleService.h"
#include "tracker/console/Password.h"

namespace makiru::tracker_test {

using tracker::ConsoleAnswer;
using tracker::ConsoleRequest;

// In milliseconds. ConsoleApiTest writes times based on it as plain numbers, so a new value means
// changing those too.
constexpr std::int64_t kStart = 1'798'000'000'000;
inline const std::string kMakerPassword = "correct horse battery";
inline const std::string kWatcherPassword = "staple-watcher-42";

class ConsoleTest : public TempStoreTest {
 protected:
  // The base class is constructed first, so store is there to be dereferenced. Games and accounts
  // are added before the grants that name them.
  ConsoleTest() : console(*store, tracker::DefaultWebRoot()) {
    store->AddGame(5, tracker::SecretDigest::Make("k5"));
    store->AddGame(6, tracker::SecretDigest::Make("k6"));
    store->AddAccount(
        {"maker", tracker::HashPassword(kMakerPassword), tracker::ConsoleRole::Editor, {}});
    store->AddAccount(
        {"watcher", tracker::HashPassword(kWatcherPassword), tracker::ConsoleRole::Viewer, {}});
    store->GrantGame("maker", 5);
    store->GrantGame("watcher", 5);
  }

  // Gives the first header whose name matches exactly, case included. A missing header and an
  // empty one both come back as "".
  static std::string Header(const ConsoleAnswer& answer, const std::string& name) {
    for (const auto& [key, value] : answer.headers) {
      if (key == name) return value;
    }
    return "";
  }

  static std::string Encoded(const std::string& text) {
    std::string out;
    // The char must be unsigned: std::isalnum is undefined for negative values, and %02X would
    // print a negative one with more than two digits.
    for (unsigned char c : text) {
      if (std::isalnum(c) != 0 || c == '-' || c == '_' || c == '.') {
        out += static_cast<char>(c);
      } else {
        // Room for the percent sign, two hex digits and the terminating null, so a space becomes
        // %20.
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        out += hex;
      }
    }
    return out;
  }

  ConsoleAnswer Login(const std::string& user, const std::string& password,
                      std::int64_t nowMs = kStart, const std::string& peer = "10.0.0.1") {
    // The two empty strings after the query are the origin and the referer, which makes this a
    // client that sends neither; the last one is the host.
    return console.Handle({"POST",
                           "/console/login",
                           "",
                           "",
                           "user=" + Encoded(user) + "&password=" + Encoded(password),
                           peer,
                           nowMs,
                           {},
                           "",
                           "",
                           ""});
  }

  // The cookie header of a session logged in at nowMs.
  std::string SessionOf(const std::string& user, const std::string& password,
                        std::int64_t nowMs = kStart) {
    ConsoleAnswer answer = Login(user, password, nowMs);
    // Not an ASSERT, because those macros return without a value and so fit only void functions.
    EXPECT_EQ(answer.status, 303) << answer.body;
    std::string cookie = Header(answer, "Set-Cookie");
    // Keeps the name=value part and drops the attributes after the first semicolon, as a browser
    // does when it sends a cookie back.
    return cookie.substr(0, cookie.find(';'));
  }

  ConsoleAnswer Get(const std::string& where, const std::string& cookies,
                    std::int64_t nowMs = kStart,
                    std::vector<std::pair<std::string, std::string>> query = {}) {
    return console.Handle(
        {"GET", where, cookies, "", "", "10.0.0.1", nowMs, std::move(query), "", "", ""});
  }

  ConsoleAnswer Change(const std::string& method, const std::string& where,
                       const std::string& cookies, const std::string& csrf,
                       const std::string& body = "", std::int64_t nowMs = kStart) {
    return console.Handle({method, where, cookies, csrf, body, "10.0.0.1", nowMs, {}, "", "", ""});
  }

  // Asks at kStart, so the session must be valid at that time.
  std::string CsrfOf(const std::string& cookies) {
    return nlohmann::json::parse(Get("/console/api/session", cookies).body)["csrfToken"];
  }

  tracker::ConsoleService console;
};

}  // namespace makiru::tracker_test
