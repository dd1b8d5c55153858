/*
 * Answers the console's JSON API from one table of routes. HandleApi finds the entry for the path
 * and method, lets Refusal check the token, role and game, and only then calls the handler with an
 * ApiCall, so the handlers do no access checks of their own. The handlers read and change the
 * Store and return a ConsoleAnswer, whose note names the user. The two handlers that change
 * settings answer with the result of Settings, so the caller sees the state after the change.
 */
#include "tracker/console/ConsoleApi.h"

#include <nlohmann/json.hpp>
#include <regex>

#include "tracker/JsonText.h"
#include "tracker/console/ExperimentApi.h"
#include "tracker/console/FigureApi.h"
#include "tracker/console/SessionToken.h"
#include "tracker/metrics/Activity.h"

namespace makiru::tracker {
namespace {

using Json = nlohmann::ordered_json;

ConsoleAnswer JsonAnswer(const Json& body, std::string note = "") {
  return {200, body.dump(), "application/json", {}, std::move(note)};
}

const char* RoleName(ConsoleRole role) {
  return role == ConsoleRole::Viewer ? "viewer" : "editor";
}

Json GameJson(Store& store, std::int64_t game, std::int64_t nowMs) {
  // "Today" is the day that holds the request's time, not a clock read here, so all games of one
  // answer are counted for the same day.
  metrics::GameSummary summary = metrics::SummaryOfDay(store, game, DayOf(nowMs));
  return {{"id", game},
          {"players", summary.players},
          {"activeToday", summary.today.activePlayers},
          {"newToday", summary.today.newPlayers},
          {"sessionsToday", summary.today.sessions},
          {"playSecondsToday", summary.today.playSeconds}};
}

// The anti-forgery token is derived from the session's token and handed out here; changes must
// send it back, or Refusal answers 403.
ConsoleAnswer Session(const ApiCall& call) {
  const ConsoleAccount& account = call.session.account;
  return JsonAnswer({{"user", account.user},
                     {"role", RoleName(account.role)},
                     {"games", account.games},
                     {"csrfToken", CsrfTokenFor(call.session.token)}});
}

// Only the account's own games are listed. This route names no game, so Refusal has none to check
// and the list itself is the limit.
ConsoleAnswer Games(const ApiCall& call) {
  Json games = Json::array();
  for (std::int64_t game : call.session.account.games) {
    games.push_back(GameJson(call.store, game, call.request.nowMs));
  }
  return JsonAnswer(games);
}

ConsoleAnswer OneGame(const ApiCall& call) {
  return JsonAnswer(GameJson(call.store, call.game, call.request.nowMs));
}

// The experiment a settings version left running, with each group's settings as JSON rather
// than the text they are stored as; null for none, and for a damaged text.
Json VersionExperiment(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  Json experiment = ParseOutsideJson(*text);
  // On an object, operator[] adds a missing "groups" as null, which then fails the array test, so
  // an absent key and one of the wrong type end alike. The object test must come first, since
  // operator[] with a key throws on other types such as an array.
  if (!experiment.is_object() || !experiment["groups"].is_array()) return nullptr;
  for (Json& group : experiment["groups"]) {
    if (!group.is_object() || !group["settings"].is_string()) return nullptr;
    Json settings = ParseOutsideJson(group["settings"].get<std::string>());
    // Settings that do not parse blank only their own group, while a group of the wrong shape
    // above makes the whole experiment null. A discarded value must not stay in the tree, as it is
    // no valid JSON to send.
    group["settings"] = settings.is_discarded() ? Json(nullptr) : settings;
  }
  return experiment;
}

ConsoleAnswer Settings(const ApiCall& call) {
  auto game = call.store.FindGame(call.game);
  // A grant can name a game the store does not find; the message is the one Refusal gives for a
  // game not granted.
  if (!game) return JsonMessage(404, "there is no such game");
  Json versions = Json::array();
  for (const SettingsVersion& version : call.store.SettingsVersions(call.game)) {
    versions.push_back(
        {{"version", version.version},
         {"changedBy", version.changedBy},
         {"changedMs", version.changedMs},
         {"gameSettings", version.gameSettings},
         {"remoteSettings", version.remoteSettings ? Json(*version.remoteSettings) : Json(nullptr)},
         {"qualityLevels", ParseOutsideJson(version.qualityLevels)},
         {"experiment", VersionExperiment(version.experiment)}});
  }
  return JsonAnswer(
      {{"gameSettings", game->gameSettings},
       {"remoteSettings", game->remoteSettings ? Json(*game->remoteSettings) : Json(nullptr)},
       {"versions", versions}});
}

// {"gameSettings": OBJECT, "remoteSettings": JSON or null}; either may be left out.
ConsoleAnswer ChangeSettings(const ApiCall& call) {
  // Text that does not parse is no object either, so broken JSON gets the same 400 as an array or
  // a number.
  Json body = ParseOutsideJson(call.request.body);
  if (!body.is_object()) return JsonMessage(400, "the body is no JSON object");
  GameChange change;
  if (auto found = body.find("gameSettings"); found != body.end()) {
    if (!found->is_object()) return JsonMessage(400, "\"gameSettings\" needs a JSON object");
    change.gameSettings = JsonText(*found);
  }
  if (auto found = body.find("remoteSettings"); found != body.end()) {
    // Unlike "gameSettings", any type of JSON is taken here. Null becomes an empty optional, other
    // values their text; both arms need the same optional type for the conditional to compile.
    change.remoteSettings =
        found->is_null() ? std::optional<std::string>() : std::optional(JsonText(*found));
  }
  // A body such as {} is refused before the store is called.
  if (!change.gameSettings && !change.remoteSettings) {
    return JsonMessage(400, "nothing to change: give \"gameSettings\" or \"remoteSettings\"");
  }
  // The name comes from the session and never from the body, so a caller cannot sign a change as
  // someone else.
  change.changedBy = call.session.account.user;
  change.changedMs = call.request.nowMs;
  call.store.ChangeGame(call.game, change);
  ConsoleAnswer answer = Settings(call);
  // The note is set last because Settings returns an answer with a note of its own making.
  answer.note = "user=" + call.session.account.user + " settings game=" + std::to_string(call.game);
  return answer;
}

// {"model": TEXT, "level": WHOLE NUMBER}: the quality level sent to devices of the model ("*"
// for every model without one of its own).
ConsoleAnswer ChangeQuality(const ApiCall& call) {
  Json body = ParseOutsideJson(call.request.body);
  auto model = body.is_object() ? body.find("model") : body.end();
  auto level = body.is_object() ? body.find("level") : body.end();
  // The order of the tests matters: each iterator is compared with end() before it is used, and
  // the type is tested before the value is read. Levels 0 and 100 pass; 101, -1 and 2.5 are
  // refused.
  if (!body.is_object() || model == body.end() || !model->is_string() ||
      model->get<std::string>().empty() || level == body.end() || !level->is_number_integer() ||
      *level < 0 || *level > 100) {
    return JsonMessage(400, "the body needs {\"model\": TEXT, \"level\": 0 to 100}");
  }
  // The range test above means the conversion to int cannot lose anything.
  call.store.SetQualityLevel(call.game, model->get<std::string>(), level->get<int>(),
                             call.session.account.user, call.request.nowMs);
  ConsoleAnswer answer = Settings(call);
  answer.note = "user=" + call.session.account.user + " quality game=" + std::to_string(call.game);
  return answer;
}

// One entry of the table. The handler is a plain function pointer, so a lambda used in its place
// may not capture anything.
struct Route {
  // Compared with the request's method as it stands. No entry names HEAD, so a HEAD request to a
  // known path gets 405.
  const char* method;
  std::regex path;  // a first group, when there is one, is the game's id; a second another id
  Need need;
  ConsoleAnswer (*handler)(const ApiCall&);
};

// The table is built on the first call and kept, so the expressions are compiled once and not for
// each request. Ids have at most 18 digits, which fits std::int64_t, so std::stoll in HandleApi
// cannot overflow; an id of 19 digits matches no route and gets 404. A new id group should keep
// that limit.
const std::vector<Route>& Routes() {
  static const std::vector<Route> routes = {
      {"GET", std::regex("/console/api/session"), Need::Viewer, Session},
      {"GET", std::regex("/console/api/games"), Need::Viewer, Games},
      {"GET", std::regex("/console/api/games/([0-9]{1,18})"), Need::Viewer, OneGame},
      {"GET", std::regex("/console/api/games/([0-9]{1,18})/settings"), Need::Viewer, Settings},
      {"PUT", std::regex("/console/api/games/([0-9]{1,18})/settings"), Need::Editor,
       ChangeSettings},
      {"PUT", std::regex("/console/api/games/([0-9]{1,18})/quality"), Need::Editor, ChangeQuality},
      {"GET", std::regex("/console/api/games/([0-9]{1,18})/overview"), Need::Viewer,
       OverviewFigures},
      {"GET", std::regex("/console/api/games/([0-9]{1,18})/versions"), Need::Viewer,
       [](const ApiCall& call) { return ClientFigures(call, metrics::ClientSplit::Version); }},
      {"GET", std::regex("/console/api/games/([0-9]{1,18})/platforms"), Need::Viewer,
       [](const ApiCall& call) { return ClientFigures(call, metrics::ClientSplit::Platform); }},
      {"GET", std::regex("/console/api/games/([0-9]{1,18})/retention"), Need::Viewer,
       RetentionFigures},
      {"GET", std::regex("/console/api/games/([0-9]{1,18})/funnel"), Need::Viewer, FunnelFigures},
      {"GET", std::regex("/console/api/games/([0-9]{1,18})/devices"), Need::Viewer, DeviceFigures},
      {"GET", std::regex("/console/api/games/([0-9]{1,18})/acquisition"), Need::Viewer,
       AcquisitionFigures},
      {"GET", std::regex("/console/api/games/([0-9]{1,18})/advertising"), Need::Viewer,
       AdvertisingFigures},
      {"GET", std::regex("/console/api/games/([0-9]{1,18})/players/([0-9]{1,18})"), Need::Viewer,
       PlayerLookUp},
      {"GET", std::regex("/console/api/games/([0-9]{1,18})/players"), Need::Viewer,
       DevicePlayerLookUp},
      {"GET", std::regex("/console/api/games/([0-9]{1,18})/experiments"), Need::Viewer,
       ExperimentList},
      {"POST", std::regex("/console/api/games/([0-9]{1,18})/experiments"), Need::Editor,
       StartExperimentAnswer},
      {"GET", std::regex("/console/api/games/([0-9]{1,18})/experiments/([0-9]{1,18})"),
       Need::Viewer, ExperimentReportAnswer},
      {"POST", std::regex("/console/api/games/([0-9]{1,18})/experiments/([0-9]{1,18})/stop"),
       Need::Editor, StopExperimentAnswer},
  };
  return routes;
}

}  // namespace

ConsoleAnswer HandleApi(Store& store, const LiveSession& session, const ConsoleRequest& request) {
  bool pathKnown = false;
  for (const Route& route : Routes()) {
    std::smatch match;
    // regex_match needs the whole path to match, so the entry for one game does not also catch
    // that game's "/settings".
    if (!std::regex_match(request.path, match, route.path)) continue;
    pathKnown = true;
    // The search goes on because a later entry may have the same path with another method, as GET
    // and PUT of "/settings" do.
    if (request.method != route.method) continue;
    std::optional<std::int64_t> game;
    // The size counts the whole match as well, so more than 1 means a first group.
    // "/console/api/games/7/players/42" has size 3 and gives game 7 and other 42.
    if (match.size() > 1) game = std::stoll(match[1].str());
    // This must stay ahead of the handler: it is the only place where the route's role and game
    // are checked.
    if (auto refusal = Refusal(session, request, route.need, game)) return *refusal;
    std::int64_t other = match.size() > 2 ? std::stoll(match[2].str()) : 0;
    ConsoleAnswer answer = route.handler({store, session, request, game.value_or(0), other});
    // A note the handler wrote is kept; the others get at least the user.
    if (answer.note.empty()) answer.note = "user=" + session.account.user;
    return answer;
  }
  // Reached when no entry fits both path and method: DELETE on "/console/api/games" gives 405, an
  // unlisted path 404.
  if (pathKnown) return JsonMessage(405, "the method is not allowed here");
  return JsonMessage(404, "there is no such path");
}

}  // namespace makiru::tracker
