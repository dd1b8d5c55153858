/*
 * Measures a step, adds its seconds to the record and moves the record to and from JSON. The
 * stopwatch holds the time not yet saved and stepDuration the whole seconds already saved;
 * SaveDuration moves one into the other.
 */
#include "backend/PlayerProgress.h"

#include "platform/Json.h"

namespace makiru {

PlayerProgress::PlayerProgress(std::string name) : stepName(std::move(name)) {
  _stopwatch.Start();
}

// Rounding happens at each save, so two saves of 0.4 s add 0 where one of 0.8 s adds 1. Measuring
// goes on only after Resume.
void PlayerProgress::SaveDuration() {
  _stopwatch.Stop();
  stepDuration += _stopwatch.ElapsedRoundedSeconds();
  _stopwatch.Reset();
}

void PlayerProgress::Finalize(int targetStatus) {
  stepCount = 1;
  status = targetStatus;
  SaveDuration();
}

Json PlayerProgress::ToJson() const {
  Json json = Json::object();
  json["stepName"] = stepName;
  json["stepCount"] = stepCount;
  json["stepDuration"] = stepDuration;
  json["status"] = status;
  return json;
}

std::optional<PlayerProgress> PlayerProgress::FromJson(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  const auto name = json.find("stepName");
  if (name == json.end() || !name->is_string()) return std::nullopt;
  PlayerProgress record;
  record.stepName = name->get<std::string>();
  // Only the name is required. An absent number keeps 0; a negative, fractional or too large one
  // refuses the record.
  for (auto [member, field] :
       {std::pair{"stepCount", &record.stepCount}, std::pair{"stepDuration", &record.stepDuration},
        std::pair{"status", &record.status}}) {
    const auto value = json.find(member);
    if (value == json.end()) continue;
    if (!value->is_number_integer()) return std::nullopt;
    const auto number = value->get<long long>();
    if (number < 0 || number > 0x7fffffff) return std::nullopt;
    *field = static_cast<int>(number);
  }
  return record;
}

}  // namespace makiru
