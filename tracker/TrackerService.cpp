/*
 * Turns an endpoint name and a form body into an answer. Handle looks up the handler first, then
 * parses the form, checks the game and its secret, and only then runs the handler. Handlers refuse
 * by throwing, and the catch blocks turn those exceptions into the same JSON shape as the direct
 * refusals.
 */
#include "tracker/TrackerService.h"

#include <string>

#include "tracker/Endpoints.h"
#include "tracker/Form.h"
#include "tracker/JsonText.h"

namespace makiru::tracker {
namespace {

// The message is used twice: in the JSON body for the client and as the answer's note.
Answer Refusal(int status, ServerReturnCode code, const std::string& message, std::int64_t nowMs) {
  Json body{
      {"ServerReturnCode", static_cast<int>(code)}, {"serverTime", nowMs}, {"message", message}};
  return {status, JsonText(body), "application/json", message};
}

using Endpoint = Answer (*)(const Request&);

// The match is exact and case-sensitive; a new endpoint is reachable only once it has a row here.
// Null means no match.
Endpoint FindEndpoint(std::string_view name) {
  static constexpr std::pair<std::string_view, Endpoint> kEndpoints[] = {
      {"initialize", Initialize},
      {"updatePlayerProgress", UpdatePlayerProgress},
      {"updateSession", UpdateSession},
      {"updateSessionData", UpdateSessionData},
      {"updateSessionDataSuccess", UpdateSessionDataSuccess},
      {"updatePlayerAppsFlyerAttributes", UpdatePlayerAppsFlyerAttributes},
      {"updatePlayerPushAttributes", UpdatePlayerPushAttributes},
      {"updatePlayerAbTestAttributes", UpdatePlayerAbTestAttributes},
      {"updatePlayerAdvertiserId", UpdatePlayerAdvertiserId},
      {"performance", Performance},
      {"conversionData", ConversionData},
  };
  for (const auto& [endpoint, handler] : kEndpoints) {
    if (endpoint == name) return handler;
  }
  return nullptr;
}

}  // namespace

Answer TrackerService::Handle(std::string_view endpoint, std::string_view body,
                              std::int64_t nowMs) {
  Endpoint handler = FindEndpoint(endpoint);
  if (handler == nullptr) {
    return Refusal(404, ServerReturnCode::UnknownEndpoint,
                   "there is no endpoint \"" + std::string(endpoint) + "\"", nowMs);
  }
  try {
    Form form = Form::Parse(body);
    // The value is dropped: the call is there so that a form without this field is refused.
    form.Text("clientApiVersion");
    std::string secret = form.Text("secretKey");
    std::int64_t gameId = form.Integer("gameId");
    auto game = _store.FindGame(gameId);
    // The test for a missing game must come first, as the right side dereferences it.
    if (!game || !game->secret.Matches(secret)) {
      return Refusal(200, ServerReturnCode::WrongGameOrSecret, "wrong game id or secret key",
                     nowMs);
    }
    Answer answer = handler(Request{_store, *game, form, nowMs});
    // For game 7 a note "ok" becomes "game=7 ok". Refusals, thrown ones included, skip this
    // prefix.
    answer.note = "game=" + std::to_string(gameId) + " " + answer.note;
    return answer;
  } catch (const FormError& error) {
    return Refusal(400, ServerReturnCode::MalformedForm, error.what(), nowMs);
  } catch (const RefusedRequest& refused) {
    return Refusal(200, refused.Code(), refused.what(), nowMs);
  }
}

}  // namespace makiru::tracker
