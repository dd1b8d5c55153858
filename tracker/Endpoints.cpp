/*
 * Shared steps of the endpoint functions: reading a field with a check that throws on bad input,
 * and building the answer of a request that was served.
 */
#include "tracker/Endpoints.h"

#include "tracker/JsonText.h"
#include "tracker/TrackerService.h"

namespace makiru::tracker {

Json Success(std::int64_t nowMs) {
  // The ordered JSON type keeps insertion order, so members an endpoint adds come after these two.
  return Json{{"ServerReturnCode", static_cast<int>(ServerReturnCode::Success)},
              {"serverTime", nowMs}};
}

Answer Accepted(const Json& body, std::string note) {
  return {200, JsonText(body), "application/json", std::move(note)};
}

std::int64_t RequirePlayer(const Request& request) {
  // A missing or malformed id throws FormError here, while a well-formed but unknown one throws
  // RefusedRequest below.
  std::int64_t playerId = request.form.Integer("playerId");
  if (!request.store.HasPlayer(request.game.id, playerId)) {
    throw RefusedRequest(ServerReturnCode::UnknownPlayer,
                         "there is no player " + std::to_string(playerId) + " in game " +
                             std::to_string(request.game.id));
  }
  return playerId;
}

std::string NonEmpty(const Form& form, std::string_view name) {
  std::string text = form.Text(name);
  // Text has already refused a missing field; this catches one that is present without a value, as
  // in "name=".
  if (text.empty()) throw FormError("the field \"" + std::string(name) + "\" is empty");
  return text;
}

Json JsonField(const Form& form, std::string_view name) {
  Json value = ParseOutsideJson(form.Text(name));
  if (value.is_discarded()) {
    throw FormError("the field \"" + std::string(name) + "\" is not a JSON text");
  }
  return value;
}

}  // namespace makiru::tracker
