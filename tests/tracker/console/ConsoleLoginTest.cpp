/*
 * Follows a console session from the login to its end: the cookie, throttling after failed logins,
 * the pages open without a session, the idle and total time limits, logout, and requests from
 * other sites. The tests choose the time and peer of each request, so they can stand exactly on a
 * limit and one millisecond past it. Failed logins add up per user and per peer within a test, so
 * the number and order of the attempts matter.
 */
#include <regex>

#include "ConsoleFixture.h"
#include "tracker/console/SessionToken.h"

namespace makiru::tracker_test {
namespace {

using Json = nlohmann::json;

TEST_F(ConsoleTest, ALoginGivesASecureSessionCookieKeptOnlyAsADigest) {
  ConsoleAnswer answer = Login("maker", kMakerPassword);
  ASSERT_EQ(answer.status, 303);
  EXPECT_EQ(Header(answer, "Location"), "/console/");
  EXPECT_EQ(answer.note, "login user=maker");
  std::string cookie = Header(answer, "Set-Cookie");
  std::smatch match;
  // regex_match must cover the whole header, so an extra or missing attribute fails too. 43200
  // seconds are the twelve hours after which the session itself ends.
  ASSERT_TRUE(std::regex_match(cookie, match,
                               std::regex("makiru_console=([0-9a-f]{64}); Path=/console; Secure; "
                                          "HttpOnly; SameSite=Strict; Max-Age=43200")))
      << cookie;
  std::string token = match[1].str();
  // The raw token finds nothing and its digest finds the session, so what the store keeps cannot
  // be sent back as a cookie.
  EXPECT_FALSE(store->FindConsoleSession(token));
  auto session = store->FindConsoleSession(tracker::SessionDigest(token));
  ASSERT_TRUE(session);
  EXPECT_EQ(session->user, "maker");
  EXPECT_EQ(session->createdMs, kStart);

  // Two logins, two sessions.
  EXPECT_NE(SessionOf("maker", kMakerPassword), "makiru_console=" + token);
}

TEST_F(ConsoleTest, AWrongUserOrPasswordIs401AndSaysWhichUserButNotThePassword) {
  struct Case {
    std::string user, password, note;
  } cases[] = {
      {"maker", "wrong password!", "login failed user=maker"},
      {"maker", kWatcherPassword, "login failed user=maker"},
      {"nobody", kMakerPassword, "login failed user=?"},
      // A password typed as the user name is never logged.
      {kMakerPassword, kMakerPassword, "login failed user=?"},
      {"", "", "login failed user=?"},
  };
  // These five failures share one peer and one moment, which is just what the throttle allows; a
  // sixth case here would get 429 and not 401.
  for (const Case& c : cases) {
    ConsoleAnswer answer = Login(c.user, c.password);
    EXPECT_EQ(answer.status, 401) << c.user;
    EXPECT_EQ(answer.note, c.note);
    EXPECT_TRUE(Header(answer, "Set-Cookie").empty());
    // The page says the same in each case, so it does not tell whether the user exists.
    EXPECT_NE(answer.body.find("Wrong user or password."), std::string::npos);
  }
  ConsoleAnswer noForm =
      console.Handle({"POST", "/console/login", "", "", "user=maker", "p", 0, {}, "", "", ""});
  EXPECT_EQ(noForm.status, 400);
}

TEST_F(ConsoleTest, FiveFailedLoginsWithinAMinuteStopTheNextFor429) {
  for (int i = 0; i < 5; ++i) {
    // The failures fall at 0, 1, 2, 3 and 4 seconds after kStart.
    EXPECT_EQ(Login("maker", "wrong password!", kStart + i * 1000).status, 401);
  }
  // The right password does not help while the user is throttled, from another peer neither.
  ConsoleAnswer throttled = Login("maker", kMakerPassword, kStart + 10'000, "10.9.9.9");
  EXPECT_EQ(throttled.status, 429);
  EXPECT_EQ(throttled.note, "login throttled user=maker");
  EXPECT_EQ(Header(throttled, "Retry-After"), "60");
  // Another user from the peer that failed is throttled by the peer's failures.
  EXPECT_EQ(Login("watcher", kWatcherPassword, kStart + 10'000).status, 429);
  // Another user from another peer is not.
  EXPECT_EQ(Login("watcher", kWatcherPassword, kStart + 10'000, "10.9.9.9").status, 303);
  // A minute after the failures the user may log in again.
  EXPECT_EQ(Login("maker", kMakerPassword, kStart + 4000 + 60'001, "10.9.9.9").status, 303);
}

TEST_F(ConsoleTest, FailuresForUnknownUsersCountAgainstThePeer) {
  for (int i = 0; i < 5; ++i) {
    // A new name each time, so no single user reaches five failures; only the count of the peer
    // does.
    EXPECT_EQ(Login("guess" + std::to_string(i), "x", kStart).status, 401);
  }
  EXPECT_EQ(Login("maker", kMakerPassword, kStart).status, 429);
  // From another peer the same login works, so the 429 above came from the peer's count and not
  // from maker's.
  EXPECT_EQ(Login("maker", kMakerPassword, kStart, "10.0.0.2").status, 303);
}

TEST_F(ConsoleTest, WithoutASessionTheApiIs401AndPagesGoToTheLogin) {
  // The unknown API path gets 401 as well: the session is checked before the route, so a stranger
  // cannot find out which routes exist.
  for (const char* where : {"/console/api/games", "/console/api/session", "/console/api/games/5",
                            "/console/api/nothing"}) {
    EXPECT_EQ(Get(where, "").status, 401) << where;
    // A token of the right form that belongs to no session is treated like no cookie at all.
    EXPECT_EQ(Get(where, "makiru_console=" + std::string(64, 'a')).status, 401) << where;
  }
  // The missing session is reported before the missing token, which would give 403.
  EXPECT_EQ(Change("PUT", "/console/api/games/5/settings", "", "", "{}").status, 401);
  // Known files, unknown ones and a path that climbs out of the folder all get the same redirect,
  // so nothing is learnt about what exists.
  for (const char* where : {"/console/", "/console", "/console/index.html", "/console/console.js",
                            "/console/../../etc/passwd", "/console/x"}) {
    ConsoleAnswer answer = Get(where, "");
    EXPECT_EQ(answer.status, 303) << where;
    EXPECT_EQ(Header(answer, "Location"), "/console/login") << where;
  }
  // The login page and its stylesheet must be open, or nobody could see the form before having a
  // session.
  for (const char* where : {"/console/login", "/console/console.css"}) {
    EXPECT_EQ(Get(where, "").status, 200) << where;
  }
  EXPECT_NE(Get("/console/login", "").body.find("action=\"/console/login\""), std::string::npos);
}

TEST_F(ConsoleTest, PagesAndFilesAnswerWithASession) {
  std::string cookies = SessionOf("watcher", kWatcherPassword);
  ConsoleAnswer page = Get("/console/", cookies);
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
  EXPECT_EQ(Get("/console/console.js", cookies).contentType, "text/javascript; charset=utf-8");
  // With a session the unknown file is an honest 404 in place of the redirect.
  EXPECT_EQ(Get("/console/x", cookies).status, 404);
}

TEST_F(ConsoleTest, EveryAnswerForbidsInlineScriptsAndFramingAndTheApiIsNeverCached) {
  std::string cookies = SessionOf("maker", kMakerPassword);
  // Covers the login page, a page, an API answer, a refused API request and a failed login, since
  // the headers must be on errors as well.
  for (const ConsoleAnswer& answer :
       {Get("/console/login", ""), Get("/console/", cookies), Get("/console/api/games", cookies),
        Get("/console/api/games", ""), Login("maker", "wrong password!")}) {
    std::string policy = Header(answer, "Content-Security-Policy");
    EXPECT_NE(policy.find("frame-ancestors 'none'"), std::string::npos);
    EXPECT_NE(policy.find("script-src 'self'"), std::string::npos);
    // Without unsafe-inline the browser ignores inline scripts, so the console's pages have to
    // load theirs from files such as console.js.
    EXPECT_EQ(policy.find("unsafe-inline"), std::string::npos);
    EXPECT_EQ(Header(answer, "X-Content-Type-Options"), "nosniff");
  }
  EXPECT_EQ(Header(Get("/console/api/games", cookies), "Cache-Control"), "no-store");
  EXPECT_EQ(Header(Get("/console/api/games", ""), "Cache-Control"), "no-store");
}

TEST_F(ConsoleTest, ASessionEndsAfterThirtyMinutesIdle) {
  constexpr std::int64_t kMinute = 60'000;
  std::string cookies = SessionOf("maker", kMakerPassword);
  EXPECT_EQ(Get("/console/api/games", cookies, kStart + 29 * kMinute).status, 200);
  // Counted from the last request, not from the login.
  EXPECT_EQ(Get("/console/api/games", cookies, kStart + 59 * kMinute).status, 200);
  EXPECT_EQ(Get("/console/api/games", cookies, kStart + 89 * kMinute + 1).status, 401);
  // Ended for good, not only for that request.
  EXPECT_EQ(Get("/console/api/games", cookies, kStart + 60 * kMinute).status, 401);
}

TEST_F(ConsoleTest, ASessionEndsTwelveHoursAfterTheLoginHoweverBusy) {
  constexpr std::int64_t kMinute = 60'000;
  std::string cookies = SessionOf("maker", kMakerPassword);
  std::int64_t now = kStart;
  // Steps of twenty minutes never reach the idle limit. The 720 minutes make 36 steps, so the last
  // request falls exactly on the twelve hours and must still pass.
  for (; now <= kStart + 12 * 60 * kMinute; now += 20 * kMinute) {
    ASSERT_EQ(Get("/console/api/games", cookies, now).status, 200) << (now - kStart) / kMinute;
  }
  // Only one millisecond after the last accepted request, so idleness cannot be the reason for the
  // 401.
  EXPECT_EQ(Get("/console/api/games", cookies, kStart + 12 * 60 * kMinute + 1).status, 401);
}

TEST_F(ConsoleTest, LogoutNeedsTheTokenAndEndsTheSessionAtOnce) {
  std::string cookies = SessionOf("watcher", kWatcherPassword);
  // Logout is a change like any other: without the token it is refused, and the session goes on,
  // as the next request shows.
  EXPECT_EQ(Change("POST", "/console/logout", cookies, "").status, 403);
  EXPECT_EQ(Get("/console/api/games", cookies).status, 200);
  ConsoleAnswer out = Change("POST", "/console/logout", cookies, CsrfOf(cookies));
  EXPECT_EQ(out.status, 200);
  // Max-Age=0 makes the browser drop its cookie; the 401 below shows that the session is ended on
  // the server as well, so a kept copy is of no use.
  EXPECT_NE(Header(out, "Set-Cookie").find("Max-Age=0"), std::string::npos);
  EXPECT_EQ(Get("/console/api/games", cookies).status, 401);
  // With the session gone the answer is 401, not the 403 that the same request got at first.
  EXPECT_EQ(Change("POST", "/console/logout", cookies, "").status, 401);
}

TEST_F(ConsoleTest, RemovingAnAccountEndsItsSessions) {
  std::string cookies = SessionOf("maker", kMakerPassword);
  EXPECT_TRUE(store->RemoveAccount("maker"));
  EXPECT_EQ(Get("/console/api/games", cookies).status, 401);
}

TEST_F(ConsoleTest, TheCookieIsReadAmongOthers) {
  std::string cookies = SessionOf("maker", kMakerPassword);
  EXPECT_EQ(Get("/console/api/games", "theme=dark; " + cookies + "; lang=en").status, 200);
  // Spaces around the name and around the value are cut off.
  EXPECT_EQ(tracker::CookieValue("a=1;  b = 2 ;c=", "b"), "2");
  // A cookie with an empty value is found and gives "", while a missing one gives no value.
  EXPECT_EQ(tracker::CookieValue("a=1; c=", "c"), "");
  // Names are compared whole: ab and xb both end in b, but neither is b.
  EXPECT_FALSE(tracker::CookieValue("ab=1; xb=2", "b"));
}

// A page of another site may neither log a browser in (into the attacker's account) nor change
// anything with the browser's session; this server's own pages, and clients that send neither
// header, may.
TEST_F(ConsoleTest, LoginsAndChangesFromAnotherSiteAre403) {
  struct Case {
    std::string origin, referer;
    int status;
  };
  const std::string form = "user=maker&password=" + Encoded(kMakerPassword);
  for (const Case& c : std::vector<Case>{
           {"https://console.example:8443", "", 303},
           {"", "https://console.example:8443/console/login", 303},
           {"", "", 303},
           {"https://evil.example", "", 403},
           {"https://console.example:8443.evil.example", "", 403},
           {"http://console.example:8443", "", 403},
           {"null", "", 403},
           {"", "https://console.example:8443.evil.example/console/login", 403},
           {"https://evil.example", "https://console.example:8443/console/", 403},
       }) {
    ConsoleRequest login{
        "POST",    "/console/login",      "", "", form, "10.0.0.1", kStart, {}, c.origin,
        c.referer, "console.example:8443"};
    ConsoleAnswer answer = console.Handle(login);
    EXPECT_EQ(answer.status, c.status) << c.origin << " " << c.referer;
    if (c.status == 403) {
      EXPECT_EQ(answer.note, "refused=origin");
      // The form holds the right password, so a missing cookie shows that the refusal came before
      // a session was handed out.
      EXPECT_EQ(Header(answer, "Set-Cookie"), "");
    }
  }

  // Six refused logins came from this peer at this very time, and this one still works, so
  // refusals for the origin do not count as failed logins.
  std::string cookies = SessionOf("maker", kMakerPassword);
  // The session and its token are both right, which leaves the foreign origin as the only reason
  // to refuse.
  ConsoleRequest change{"PUT",
                        "/console/api/games/5/settings",
                        cookies,
                        CsrfOf(cookies),
                        R"({"gameSettings":{"a":1}})",
                        "10.0.0.1",
                        kStart,
                        {},
                        "https://evil.example",
                        "",
                        "console.example:8443"};
  EXPECT_EQ(console.Handle(change).status, 403);
  EXPECT_EQ(store->FindGame(5)->gameSettings, "{}");
  // The same request with nothing but the origin changed goes through.
  change.origin = "https://console.example:8443";
  EXPECT_EQ(console.Handle(change).status, 200);
}

}  // namespace
}  // namespace makiru::tracker_test
