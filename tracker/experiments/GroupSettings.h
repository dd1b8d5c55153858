#pragma once
// The remote settings a player of an experiment's group gets: the game's remote settings with
// the group's settings merged over them as a JSON merge patch (RFC 7386). A member of the
// patch replaces the member of that name, an object is merged member by member, and null
// removes the member:
//
//   MergeGroupSettings(R"({"speed":1,"ads":{"every":3}})", ParseSettingsPatch(R"({"ads":null})"))
//     == R"({"speed":1})"
//
// Members keep their order: the game's first, then those the patch adds.

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace makiru::tracker::experiments {

class SettingsError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// RFC 7386's MergePatch(target, patch), for any target and patch.
nlohmann::ordered_json MergePatch(nlohmann::ordered_json target,
                                  const nlohmann::ordered_json& patch);

// A group's settings as the maker gives them: a JSON object, else SettingsError. (A patch that
// is not an object would replace the whole of the settings, which is never what a group means.)
nlohmann::ordered_json ParseSettingsPatch(std::string_view text);

// The settings text for a player of the group. A game without remote settings gets the patch
// alone (with its nulls taken out). Remote settings that are not JSON cannot be merged into:
// SettingsError, and the caller keeps what it has.
std::string MergeGroupSettings(std::optional<std::string_view> remoteSettings,
                               const nlohmann::ordered_json& patch);

}  // namespace makiru::tracker::experiments
