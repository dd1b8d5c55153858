/*
 * Checks the console's JSON API as a logged-in editor or viewer uses it: reading the session,
 * listing games, and changing settings and quality levels. A test logs in for a cookie, reads the
 * session's token with CsrfOf, sends both with a change, and then looks at the answer and at the
 * store. A change has to pass the session, the token, the role, the game's grant and the body's
 * form; each refusal test breaks one of these and checks that no version was added.
 */
#include "ConsoleFixture.h"

namespace makiru::tracker_test {
namespace {

using Json = nlohmann::json;

// Sent as nested objects, but stored and given back as compact JSON text, which is why the tests
// below compare strings.
const std::string kSettings =
    R"({"gameSettings":{"trackProgress":true},"remoteSettings":{"levelCount":3}})";

TEST_F(ConsoleTest, TheSessionApiNamesTheUserTheRoleTheGamesAndTheToken) {
  std::string cookies = SessionOf("watcher", kWatcherPassword);
  Json session = Json::parse(Get("/console/api/session", cookies).body);
  EXPECT_EQ(session["user"], "watcher");
  EXPECT_EQ(session["role"], "viewer");
  EXPECT_EQ(session["games"], Json::array({5}));
  std::string token = session["csrfToken"];
  EXPECT_EQ(token.size(), 64u);
  // The cookie does not contain the token, so holding the cookie is not enough to make a change;
  // the token must be read from this API.
  EXPECT_EQ(cookies.find(token), std::string::npos);
}

TEST_F(ConsoleTest, AChangeWithoutTheSessionsTokenIs403) {
  std::string cookies = SessionOf("maker", kMakerPassword);
  // A real token, but of a second session of the same user. It must fail in the first session,
  // which shows that tokens belong to a session and not to a user.
  std::string other = CsrfOf(SessionOf("maker", kMakerPassword));
  for (const std::string& token : {std::string(), other, std::string(64, '0'), std::string("x")}) {
    ConsoleAnswer answer =
        Change("PUT", "/console/api/games/5/settings", cookies, token, kSettings);
    EXPECT_EQ(answer.status, 403) << token;
    EXPECT_EQ(answer.note, "user=maker refused=csrf");
  }
  EXPECT_TRUE(store->SettingsVersions(5).empty());
  EXPECT_EQ(store->FindGame(5)->gameSettings, "{}");
}

TEST_F(ConsoleTest, AnEditorChangesSettingsAndEachChangeIsAVersionWithWhoAndWhen) {
  std::string cookies = SessionOf("maker", kMakerPassword);
  // The time of the request becomes the time of the version: kStart + 5000 is the 1798000005000
  // expected below.
  ConsoleAnswer answer = Change("PUT", "/console/api/games/5/settings", cookies, CsrfOf(cookies),
                                kSettings, kStart + 5000);
  ASSERT_EQ(answer.status, 200) << answer.body;
  EXPECT_EQ(answer.note, "user=maker settings game=5");
  auto game = store->FindGame(5);
  EXPECT_EQ(game->gameSettings, R"({"trackProgress":true})");
  EXPECT_EQ(game->remoteSettings, R"({"levelCount":3})");

  tracker::GameChange fromCommandLine;
  // The field is an optional within an optional. An outer value that is set asks for a change, and
  // the empty inner one clears the settings to null; gameSettings is left unset here and so keeps
  // its value.
  fromCommandLine.remoteSettings = std::optional<std::string>();
  fromCommandLine.changedMs = kStart + 9000;
  store->ChangeGame(5, fromCommandLine);

  Json settings = Json::parse(Get("/console/api/games/5/settings", cookies).body);
  EXPECT_EQ(settings["gameSettings"], R"({"trackProgress":true})");
  EXPECT_TRUE(settings["remoteSettings"].is_null());
  // The newest version comes first. Each one is a full snapshot, so version 2 repeats the
  // gameSettings it did not change, and version 1 still has the remote settings cleared later. The
  // change that named no user appears as "command line".
  EXPECT_EQ(settings["versions"],
            Json::parse(R"([{"version":2,"changedBy":"command line","changedMs":1798000009000,
                             "gameSettings":"{\"trackProgress\":true}","remoteSettings":null,
                             "qualityLevels":{},"experiment":null},
                            {"version":1,"changedBy":"maker","changedMs":1798000005000,
                             "gameSettings":"{\"trackProgress\":true}",
                             "remoteSettings":"{\"levelCount\":3}","qualityLevels":{},
                             "experiment":null}])"));
  auto versions = store->SettingsVersions(5);
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(versions[1].remoteSettings, R"({"levelCount":3})");
  EXPECT_FALSE(versions[0].remoteSettings);
}

TEST_F(ConsoleTest, QualityLevelsChangeByAnEditorOrTheCommandLineAndAreVersionsToo) {
  // "*" is stored as a model of its own beside "Pixel 7", and the exact model's level is the one
  // found below.
  store->SetQualityLevel(5, "*", 2, "command line", kStart);
  std::string cookies = SessionOf("maker", kMakerPassword);
  ConsoleAnswer answer = Change("PUT", "/console/api/games/5/quality", cookies, CsrfOf(cookies),
                                R"({"model":"Pixel 7","level":4})", kStart + 1000);
  ASSERT_EQ(answer.status, 200) << answer.body;
  EXPECT_EQ(store->QualityLevel(5, "Pixel 7"), 4);
  Json versions = Json::parse(answer.body)["versions"];
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(versions[0]["changedBy"], "maker");
  // The snapshot holds all levels of the game, not just the one that was changed; the older
  // version still shows "*" alone.
  EXPECT_EQ(versions[0]["qualityLevels"], Json::parse(R"({"*":2,"Pixel 7":4})"));
  EXPECT_EQ(versions[1]["changedBy"], "command line");
  EXPECT_EQ(versions[1]["qualityLevels"], Json::parse(R"({"*":2})"));
  // In turn: an empty model, a negative level, a level sent as text, and no model at all.
  for (const char* body : {R"({"model":"","level":4})", R"({"model":"x","level":-1})",
                           R"({"model":"x","level":"4"})", R"({"level":4})"}) {
    EXPECT_EQ(Change("PUT", "/console/api/games/5/quality", cookies, CsrfOf(cookies), body).status,
              400)
        << body;
  }
  // The viewer sends the right token of its own session, so only the role can be the reason for
  // the 403.
  std::string viewer = SessionOf("watcher", kWatcherPassword);
  EXPECT_EQ(Change("PUT", "/console/api/games/5/quality", viewer, CsrfOf(viewer),
                   R"({"model":"x","level":1})")
                .status,
            403);
  // Still the two versions from above: neither the four bad bodies nor the viewer's try added one.
  EXPECT_EQ(store->SettingsVersions(5).size(), 2u);
}

TEST_F(ConsoleTest, BadSettingsAreRefusedAndChangeNothing) {
  std::string cookies = SessionOf("maker", kMakerPassword);
  std::string token = CsrfOf(cookies);
  // In turn: no body, an array in place of an object, broken JSON, a member of the wrong type, and
  // an object with only an unknown member.
  for (const char* body : {"", "[1]", "{broken", R"({"gameSettings":[1]})", R"({"other":1})"}) {
    EXPECT_EQ(Change("PUT", "/console/api/games/5/settings", cookies, token, body).status, 400)
        << body;
  }
  EXPECT_TRUE(store->SettingsVersions(5).empty());
}

TEST_F(ConsoleTest, AViewerReadsButMayNotChange) {
  std::string cookies = SessionOf("watcher", kWatcherPassword);
  EXPECT_EQ(Get("/console/api/games/5/settings", cookies).status, 200);
  ConsoleAnswer answer =
      Change("PUT", "/console/api/games/5/settings", cookies, CsrfOf(cookies), kSettings);
  EXPECT_EQ(answer.status, 403);
  EXPECT_EQ(answer.note, "user=watcher refused=role");
  EXPECT_TRUE(store->SettingsVersions(5).empty());
}

TEST_F(ConsoleTest, AGameNotGrantedIsInvisible) {
  std::string cookies = SessionOf("maker", kMakerPassword);
  Json games = Json::parse(Get("/console/api/games", cookies).body);
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0]["id"], 5);
  // Game 6 exists and game 99 does not, yet both give 404, so the answer does not reveal which
  // games exist.
  for (const char* where :
       {"/console/api/games/6", "/console/api/games/6/settings", "/console/api/games/99"}) {
    EXPECT_EQ(Get(where, cookies).status, 404) << where;
  }
  // The token is right and maker is an editor, so the missing grant alone decides. It gives 404
  // here too, since a 403 would confirm that the game exists.
  EXPECT_EQ(
      Change("PUT", "/console/api/games/6/settings", cookies, CsrfOf(cookies), kSettings).status,
      404);
  EXPECT_TRUE(store->SettingsVersions(6).empty());
  // Granted later, seen at the next request.
  store->GrantGame("maker", 6);
  // The cookie is the one from before the grant: grants are looked up for each request and not
  // fixed at login.
  EXPECT_EQ(Get("/console/api/games/6", cookies).status, 200);
}

TEST_F(ConsoleTest, UnknownRoutesAndMethodsAreRefused) {
  std::string cookies = SessionOf("maker", kMakerPassword);
  EXPECT_EQ(Get("/console/api/players", cookies).status, 404);
  // The path is known but the method is not, hence 405 and not 404.
  EXPECT_EQ(Change("DELETE", "/console/api/games/5", cookies, CsrfOf(cookies)).status, 405);
}

TEST_F(ConsoleTest, TheGameListCountsPlayersAndTodaysActivity) {
  tracker::DeviceFacts device;
  device.deviceModel = "Pixel 7";
  constexpr std::int64_t kDay = tracker::kDayMs;
  device.deviceId = "old";
  // Made three days ago but playing today, so this player counts as active and not as new.
  std::int64_t old = store->FindOrCreatePlayer(5, device, kStart - 3 * kDay);
  device.deviceId = "new";
  std::int64_t fresh = store->FindOrCreatePlayer(5, device, kStart);
  device.deviceId = "idle";
  // Made yesterday and without sessions, so it counts only among the three players.
  store->FindOrCreatePlayer(5, device, kStart - kDay);
  // The second value of each record is its play time in seconds. Today's sum is 100 + 20 + 7 from
  // these records and 30 from the legacy session, 157 in four sessions; the 1000 seconds stored a
  // day earlier stay out.
  store->AddSessionRecords(old, {{"a", 100, "{}", 0}, {"b", 20, "{}", 0}}, kStart);
  store->AddSessionRecords(fresh, {{"c", 7, "{}", 0}}, kStart);
  store->AddSessionRecords(fresh, {{"d", 1000, "{}", 0}}, kStart - kDay);  // yesterday's
  store->AddLegacySession(old, {30, 0, 0, 0, 0, 0, 0}, kStart);

  std::string cookies = SessionOf("watcher", kWatcherPassword);
  Json games = Json::parse(Get("/console/api/games", cookies, kStart + 1000).body);
  EXPECT_EQ(games, Json::parse(R"([{"id":5,"players":3,"activeToday":2,"newToday":1,
                                   "sessionsToday":4,"playSecondsToday":157}])"));
  EXPECT_EQ(Json::parse(Get("/console/api/games/5", cookies, kStart + 1000).body), games[0]);
}

}  // namespace
}  // namespace makiru::tracker_test
