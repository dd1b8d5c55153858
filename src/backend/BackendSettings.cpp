/*
 * Reads the settings file into a BackendSettings, or returns a BackendSettingsError for the first
 * problem found. The whole text is parsed first, then unknown members are refused, and only then
 * is each member checked for its kind before its value is taken. Files named by the settings are
 * resolved against the settings file's folder and opened here, so a wrong path shows up at load
 * time.
 */
#include "backend/BackendSettings.h"

#include <cstdlib>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "platform/JsonReading.h"

namespace makiru {
namespace {

// Blanks inside the text stay. " abc\n" has first 1 and last 3, so 3 characters are kept; a text
// of blanks alone gives "", which callers treat as no value.
std::string Trim(std::string text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// With /etc/makiru/backend.json, "ca.pem" becomes /etc/makiru/ca.pem, whatever the working
// directory is.
std::filesystem::path Resolve(const std::filesystem::path& file, const std::string& path) {
  const std::filesystem::path given(path);
  return given.is_absolute() ? given : file.parent_path() / given;
}

}  // namespace

std::string BaseUrlProblem(const std::string& url) {
  if (url.rfind("https://", 0) != 0) return "must be an https:// address";
  if (url.size() <= 8 || url[8] == '/') return "has no host";
  for (const char c : url)
    if (static_cast<unsigned char>(c) <= ' ')
      return "must not contain blanks or control characters";
  return {};
}

std::filesystem::path DefaultBackendSettingsPath() {
  // A variable that is set but empty counts as unset, here and for HOME.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "makiru" / "backend.json";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".config" / "makiru" / "backend.json";
  return {};
}

BackendSettingsResult LoadBackendSettings(const std::filesystem::path& file) {
  const std::string where = file.string();
  // Builds messages such as: backend.json: "game_id" is missing. An empty field leaves out the
  // quoted name, for problems with the file as a whole.
  auto fail = [&](const std::string& field, const std::string& what) {
    return BackendSettingsError{where + ": " + (field.empty() ? "" : "\"" + field + "\" ") + what};
  };
  std::ifstream in(file);
  if (!in) return fail("", "cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  const nlohmann::json root = ReadJsonText<nlohmann::json>(text.str());
  if (root.is_discarded()) return fail("", "is not valid JSON");
  if (!root.is_object()) return fail("", "must hold one JSON object");

  static const char* const kKnown[] = {"base_url",
                                       "game_id",
                                       "secret_key",
                                       "secret_key_file",
                                       "ca_file",
                                       "store_id",
                                       "persistent_progress",
                                       "appsflyer_dev_key",
                                       "facebook_app_id",
                                       "gameanalytics_game_key",
                                       "gameanalytics_secret_key"};
  // Refusing unknown names makes a misspelt optional member an error instead of a silent default.
  // A new setting must be added to kKnown as well as read below.
  for (const auto& [name, value] : root.items()) {
    bool known = false;
    for (const char* field : kKnown) known = known || name == field;
    if (!known) return fail(name, "is not a known setting");
  }

  BackendSettings settings;
  settings.source = file;
  const auto url = root.find("base_url");
  if (url == root.end()) return fail("base_url", "is missing");
  if (!url->is_string()) return fail("base_url", "must be a string");
  settings.baseUrl = url->get<std::string>();
  while (!settings.baseUrl.empty() && settings.baseUrl.back() == '/') settings.baseUrl.pop_back();
  if (const std::string problem = BaseUrlProblem(settings.baseUrl); !problem.empty())
    return fail("base_url", problem);

  const auto id = root.find("game_id");
  if (id == root.end()) return fail("game_id", "is missing");
  // The kind is tested first because get would throw on a string. The value is compared as long
  // long, so 2147483648 is refused before it could be narrowed to int; 1.0 is refused too, being a
  // floating-point number in JSON.
  if (!id->is_number_integer() || id->get<long long>() <= 0 ||
      id->get<long long>() > std::numeric_limits<int>::max())
    return fail("game_id", "must be a whole number above 0");
  settings.gameId = id->get<int>();

  // The key comes from a single source. A member that is present but empty is an error and does
  // not fall back to the environment variable, which is read only when both members are absent.
  const auto key = root.find("secret_key");
  const auto keyFile = root.find("secret_key_file");
  if (key != root.end() && keyFile != root.end())
    return fail("secret_key", "and \"secret_key_file\" cannot both be given");
  if (key != root.end()) {
    if (!key->is_string()) return fail("secret_key", "must be a string");
    settings.secretKey = Trim(key->get<std::string>());
    if (settings.secretKey.empty()) return fail("secret_key", "is empty");
  } else if (keyFile != root.end()) {
    if (!keyFile->is_string() || keyFile->get<std::string>().empty())
      return fail("secret_key_file", "must be a file name");
    const auto path = Resolve(file, keyFile->get<std::string>());
    std::ifstream secret(path);
    if (!secret)
      return fail("secret_key_file", "names a file that cannot be read: " + path.string());
    std::ostringstream content;
    content << secret.rdbuf();
    // Trimming drops the newline that editors usually leave at the end of a file, which would
    // otherwise become part of the key.
    settings.secretKey = Trim(content.str());
    if (settings.secretKey.empty()) return fail("secret_key_file", "names an empty file");
  } else if (const char* env = std::getenv("MAKIRU_SECRET_KEY"); env && *Trim(env).c_str()) {
    settings.secretKey = Trim(env);
  } else {
    return fail("secret_key_file", "is missing (or set MAKIRU_SECRET_KEY)");
  }

  if (const auto ca = root.find("ca_file"); ca != root.end()) {
    if (!ca->is_string() || ca->get<std::string>().empty())
      return fail("ca_file", "must be a file name");
    settings.caFile = Resolve(file, ca->get<std::string>());
    // Opened only to see that it can be read; its content is not looked at here.
    if (!std::ifstream(settings.caFile))
      return fail("ca_file", "names a file that cannot be read: " + settings.caFile.string());
  }
  if (const auto store = root.find("store_id"); store != root.end()) {
    if (!store->is_string()) return fail("store_id", "must be a string");
    settings.storeId = store->get<std::string>();
  }
  if (const auto persistent = root.find("persistent_progress"); persistent != root.end()) {
    if (!persistent->is_boolean()) return fail("persistent_progress", "must be true or false");
    settings.persistentProgress = persistent->get<bool>();
  }
  // Pairs each name with the address of its field in `settings`, so one loop handles them all. A
  // missing member leaves the field empty, and a blank one ends up the same after Trim.
  const std::pair<const char*, std::string*> sdkKeys[] = {
      {"appsflyer_dev_key", &settings.appsFlyerDevKey},
      {"facebook_app_id", &settings.facebookAppId},
      {"gameanalytics_game_key", &settings.gameAnalyticsGameKey},
      {"gameanalytics_secret_key", &settings.gameAnalyticsSecretKey}};
  for (const auto& [name, target] : sdkKeys) {
    const auto value = root.find(name);
    if (value == root.end()) continue;
    if (!value->is_string()) return fail(name, "must be a string");
    *target = Trim(value->get<std::string>());
  }
  return settings;
}

}  // namespace makiru
