/*
 * Turns one JSON object into an upgrade definition and sizes its per-level arrays. FromJson only
 * copies fields, so the arrays are sure to match MaximumLevel once Setup has run on the result.
 */
#include "game/Upgrade.h"

#include "platform/Console.h"
#include "platform/Json.h"

namespace makiru {

void Upgrade::Setup() {
  if (!LockCostArraySetup) {
    // A negative maximum becomes 0 here; cast directly to size_t it would turn into a huge length.
    const std::size_t size = MaximumLevel > 0 ? static_cast<std::size_t>(MaximumLevel) : 0;
    costs.assign(size, 0);
    values.assign(size, 0);
  }
  // When the arrays came locked from data, their length wins: 3 costs with a maximumLevel of 30
  // give 3.
  MaximumLevel = static_cast<int>(costs.size());
  LockCostArraySetup = true;
}

std::optional<Upgrade> Upgrade::FromJson(const Json& json) {
  if (!json.is_object()) {
    Console::Error("Upgrade: a definition must be a JSON object");
    return std::nullopt;
  }
  Upgrade upgrade;
  try {
    upgrade.Title = json.value("title", upgrade.Title);
    upgrade.Icon = json.value("icon", upgrade.Icon);
    upgrade.BG = json.value("bg", upgrade.BG);
    upgrade.Button = json.value("button", upgrade.Button);
    upgrade.MaximumLevel = json.value("maximumLevel", upgrade.MaximumLevel);
    upgrade.costs = json.value("costs", upgrade.costs);
    upgrade.values = json.value("values", upgrade.values);
    upgrade.LockCostArraySetup = json.value("lockCostArraySetup", upgrade.LockCostArraySetup);
  } catch (const Json::exception& error) {
    // Looked up again with a type check, because a title of the wrong type may be what threw.
    const Json* title = json.contains("title") ? &json["title"] : nullptr;
    const std::string name = title && title->is_string() ? title->get<std::string>() : "";
    Console::Error("Upgrade \"" + name + "\": unreadable definition: " + error.what());
    return std::nullopt;
  }
  return upgrade;
}

}  // namespace makiru
