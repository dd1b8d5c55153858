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
  Form form;
  std::optional<Game> game;
  try {
    // The form is read in time linear in its length and its field count is capped, so the
    // secret is checked before anything that costs more.
    form = Form::Parse(body);
    form.Text("clientApiVersion");
    std::string secret = form.Text("secretKey");
    game = _store.FindGame(form.Integer("gameId"));
    if (!game || !game->secret.Matches(secret)) {
      return Refusal(200, ServerReturnCode::WrongGameOrSecret, "wrong game id or secret key",
                     nowMs);
    }
  } catch (const FormError& error) {
    return Refusal(400, ServerReturnCode::MalformedForm, error.what(), nowMs);
  }
  const std::string ids = "game=" + std::to_string(game->id);
  Fault fault = _store.TakeFault(endpoint);
  if (fault.mode == Fault::Mode::ServerError) {
    return {500, R"({"ServerReturnCode":-1,"message":"fault injected: 500"})", "application/json",
            ids + " fault=500"};
  }
  if (fault.mode == Fault::Mode::Garbage) {
    return {200, "<html><body>502 Bad Gateway</body></html>", "text/html", ids + " fault=garbage"};
  }
  if (fault.mode == Fault::Mode::Huge) {
    return {200, Fault::HugeBody(fault.hugeBytes), "application/json",
            ids + " fault=" + fault.ToString()};
  }
  Answer answer;
  try {
    answer = handler(Request{_store, *game, form, nowMs});
    answer.note = ids + " " + answer.note;
  } catch (const FormError& error) {
    answer = Refusal(400, ServerReturnCode::MalformedForm, error.what(), nowMs);
  } catch (const RefusedRequest& refused) {
    answer = Refusal(200, refused.Code(), refused.what(), nowMs);
  }
  if (fault.mode == Fault::Mode::Delay) {
    answer.holdSeconds = fault.delaySeconds;
    answer.note += " fault=" + fault.ToString();
  }
  return answer;
}

}  // namespace makiru::tracker
