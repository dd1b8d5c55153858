/*
 * Parses a group's settings and merges them over the game's remote settings. ParseSettingsPatch
 * refuses anything but an object, and its result is the patch that MergeGroupSettings hands to
 * MergePatch.
 */
#include "tracker/experiments/GroupSettings.h"

#include "tracker/JsonText.h"

namespace makiru::tracker::experiments {

nlohmann::ordered_json MergePatch(nlohmann::ordered_json target,
                                  const nlohmann::ordered_json& patch) {
  // The library merges in place, so the target is taken by value and the caller's document stays
  // as it was.
  target.merge_patch(patch);
  return target;
}

nlohmann::ordered_json ParseSettingsPatch(std::string_view text) {
  nlohmann::ordered_json patch = ParseOutsideJson(text);
  if (patch.is_discarded()) throw SettingsError("a group's settings are not valid JSON");
  if (!patch.is_object()) {
    throw SettingsError("a group's settings are a JSON object, not " +
                        std::string(patch.type_name()));
  }
  return patch;
}

std::string MergeGroupSettings(std::optional<std::string_view> remoteSettings,
                               const nlohmann::ordered_json& patch) {
  // An empty object stands in for absent remote settings, so the patch still goes through the
  // merge: {"a":1,"b":null} comes out as {"a":1}.
  nlohmann::ordered_json settings = nlohmann::ordered_json::object();
  if (remoteSettings) {
    settings = ParseOutsideJson(*remoteSettings);
    if (settings.is_discarded()) {
      throw SettingsError(
          "the game's remote settings are not valid JSON, so no group settings "
          "can be merged over them");
    }
  }
  return JsonText(MergePatch(std::move(settings), patch));
}

}  // namespace makiru::tracker::experiments
