#include "tracker/TrackerService.h"

#include <nlohmann/json.hpp>

#include <string>

#include "tracker/Form.h"

namespace makiru::tracker {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kMalformedForm = 3;
constexpr int kUnknownEndpoint = 4;

Json Reply(int code, std::int64_t nowMs) {
  return Json{{"ServerReturnCode", code}, {"serverTime", nowMs}};
}

Answer Refusal(int status, int code, const std::string& message, std::int64_t nowMs) {
  Json body = Reply(code, nowMs);
  body["message"] = message;
  return {status, body.dump(), "application/json", message};
}

std::string NonEmpty(const Form& form, std::string_view name) {
  std::string text = form.Text(name);
  if (text.empty()) throw FormError("the field \"" + std::string(name) + "\" is empty");
  return text;
}

Answer Initialize(Store& store, const Game& game, const Form& form, std::int64_t nowMs) {
  DeviceFacts facts;
  facts.platform = form.Integer("platform");
  form.Integer("environment");
  facts.deviceId = NonEmpty(form, "deviceId");
  facts.userAge = form.Integer("userAge");
  facts.language = form.Text("lang");
  facts.deviceModel = form.Text("deviceModel");
  facts.deviceOs = form.Text("deviceOs");
  form.Number("clientVersion");
  facts.clientVersion = form.Text("clientVersion");
  facts.advertiserId = form.Find("advertiserId");
  if (facts.advertiserId && facts.advertiserId->empty()) facts.advertiserId.reset();

  std::int64_t playerId = store.FindOrCreatePlayer(game.id, facts, nowMs);
  Json body{{"ServerReturnCode", static_cast<int>(ServerReturnCode::Success)},
            {"playerId", playerId}};
  if (game.abTest) {
    body["abTestId"] = game.abTest->id;
    body["abTestGroup"] = game.abTest->group;
  }
  body["gameSettings"] = game.gameSettings;
  body["serverTime"] = nowMs;
  if (game.remoteSettings) body["settings"] = *game.remoteSettings;
  if (auto level = store.QualityLevel(game.id, facts.deviceModel)) body["qualitySetting"] = *level;
  return {200, body.dump(), "application/json", "player=" + std::to_string(playerId)};
}

using Endpoint = Answer (*)(Store&, const Game&, const Form&, std::int64_t);

Endpoint FindEndpoint(std::string_view name) {
  if (name == "initialize") return Initialize;
  return nullptr;
}

}  // namespace

Answer TrackerService::Handle(std::string_view endpoint, std::string_view body,
                              std::int64_t nowMs) {
  Endpoint handler = FindEndpoint(endpoint);
  if (handler == nullptr) {
    return Refusal(404, kUnknownEndpoint, "there is no endpoint \"" + std::string(endpoint) + "\"",
                   nowMs);
  }
  try {
    Form form = Form::Parse(body);
    form.Text("clientApiVersion");
    std::string secret = form.Text("secretKey");
    std::int64_t gameId = form.Integer("gameId");
    auto game = _store.FindGame(gameId);
    if (!game || !game->secret.Matches(secret)) {
      return Refusal(200, static_cast<int>(ServerReturnCode::WrongGameOrSecret),
                     "wrong game id or secret key", nowMs);
    }
    Answer answer = handler(_store, *game, form, nowMs);
    answer.note = "game=" + std::to_string(gameId) + " " + answer.note;
    return answer;
  } catch (const FormError& error) {
    return Refusal(400, kMalformedForm, error.what(), nowMs);
  }
}

}  // namespace makiru::tracker
