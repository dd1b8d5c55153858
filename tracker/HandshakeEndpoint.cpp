// "/tracker/initialize": the player found or made by game and device id, and what the game
// has set up for it.

#include "tracker/Endpoints.h"

namespace makiru::tracker {

Answer Initialize(const Request& request) {
  const Form& form = request.form;
  DeviceFacts facts;
  facts.platform = form.IntegerIn("platform", 1, 2);  // 1 iOS, 2 Android
  form.IntegerIn("environment", 0, kMaxInt32);
  facts.deviceId = NonEmpty(form, "deviceId");
  facts.userAge = form.IntegerIn("userAge", 0, kMaxUserAgeDays);
  facts.language = form.Text("lang");
  facts.deviceModel = form.Text("deviceModel");
  facts.deviceOs = form.Text("deviceOs");
  if (form.Number("clientVersion") < 0) throw FormError("the field \"clientVersion\" is negative");
  facts.clientVersion = form.Text("clientVersion");
  facts.advertiserId = form.Find("advertiserId");
  if (facts.advertiserId && facts.advertiserId->empty()) facts.advertiserId.reset();

  const Game& game = request.game;
  std::int64_t playerId = request.store.FindOrCreatePlayer(game.id, facts, request.nowMs);
  Json body{{"ServerReturnCode", 0}, {"playerId", playerId}};
  if (game.abTest) {
    body["abTestId"] = game.abTest->id;
    body["abTestGroup"] = game.abTest->group;
  }
  body["gameSettings"] = game.gameSettings;
  body["serverTime"] = request.nowMs;
  if (game.remoteSettings) body["settings"] = *game.remoteSettings;
  if (auto level = request.store.QualityLevel(game.id, facts.deviceModel)) {
    body["qualitySetting"] = *level;
  }
  return Accepted(body, "player=" + std::to_string(playerId));
}

}  // namespace makiru::tracker
