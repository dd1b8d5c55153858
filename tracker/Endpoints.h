#pragma once
// The endpoints behind TrackerService, one function each, called after the common fields have
// been read and the game's secret key checked. Each reads the fields it needs (a FormError
// becomes HTTP 400), stores what the request reports and returns the answer; a request that is
// well formed but cannot be served (a player id of no player of the game) throws
// RefusedRequest, which is answered HTTP 200 with its "ServerReturnCode".

#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "tracker/Answer.h"
#include "tracker/Form.h"
#include "tracker/Store.h"
#include "tracker/TrackerService.h"

namespace makiru::tracker {

struct Request {
  Store& store;
  const Game& game;
  const Form& form;
  std::int64_t nowMs;
};

class RefusedRequest : public std::runtime_error {
 public:
  RefusedRequest(ServerReturnCode code, const std::string& message)
      : std::runtime_error(message), _code(code) {}
  ServerReturnCode Code() const { return _code; }

 private:
  ServerReturnCode _code;
};

using Json = nlohmann::ordered_json;

// What one request may report. Beyond these a value makes no sense (a negative count, a session
// longer than a year), and is refused with HTTP 400 naming the field. They also keep every total
// the store sums, over any number of reports, far inside 64 bits.
constexpr std::int64_t kMaxSeconds = 366LL * 24 * 3600;  // one report's duration or step time
constexpr std::int64_t kMaxCount = 1'000'000;            // adverts, impressions or steps
constexpr std::int64_t kMaxRevenue = 1'000'000'000;      // one estimate, truncated to whole units
constexpr std::int64_t kMaxFps = 100'000;
constexpr std::int64_t kMaxQualityLevel = 100;
constexpr std::int64_t kMaxUserAgeDays = 100'000;
constexpr std::int64_t kMaxInt32 =
    2'147'483'647;  // AB test ids and groups, as the client keeps them

// The "abTestGroup" a player of an experiment's group at `position` (0 the control) is sent:
// the position + 1, since the client holds 0 for "in no AB test".
constexpr std::int64_t AbTestGroupNumber(std::int64_t position) {
  return position + 1;
}

// {"ServerReturnCode":0,"serverTime":...}, to which an endpoint adds its members.
Json Success(std::int64_t nowMs);
Answer Accepted(const Json& body, std::string note);
// The "playerId" field, which must name a player of the request's game.
std::int64_t RequirePlayer(const Request& request);
std::string NonEmpty(const Form& form, std::string_view name);
// A field holding a JSON text: parsed, or a FormError naming the field.
Json JsonField(const Form& form, std::string_view name);

Answer Initialize(const Request& request);

Answer UpdatePlayerProgress(const Request& request);
Answer UpdateSessionData(const Request& request);
Answer UpdateSessionDataSuccess(const Request& request);
Answer UpdateSession(const Request& request);
Answer Performance(const Request& request);

Answer UpdatePlayerAppsFlyerAttributes(const Request& request);
Answer UpdatePlayerPushAttributes(const Request& request);
Answer UpdatePlayerAbTestAttributes(const Request& request);
Answer UpdatePlayerAdvertiserId(const Request& request);
Answer ConversionData(const Request& request);

}  // namespace makiru::tracker
