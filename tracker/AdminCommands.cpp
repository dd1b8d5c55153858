#include "tracker/AdminCommands.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "tracker/Arguments.h"
#include "tracker/Form.h"
#include "tracker/JsonText.h"
#include "tracker/PlayerReportJson.h"
#include "tracker/Store.h"

namespace makiru::tracker {
namespace {

using Json = nlohmann::ordered_json;

Json ParseJson(const std::string& option, const std::string& text) {
  try {
    return Json::parse(text);
  } catch (const Json::parse_error&) {
    throw UsageError(option + " needs a JSON text (use " + "--raw-" + option.substr(2) +
                     " to store one that is not)");
  }
}

std::string JsonObjectText(const std::string& option, const std::string& text) {
  Json value = ParseJson(option, text);
  if (!value.is_object()) throw UsageError(option + " needs a JSON object");
  return JsonText(value);
}

AbTest ParseAbTest(const std::string& text) {
  std::size_t colon = text.find(':');
  auto id = ParseInteger(std::string_view(text).substr(0, colon));
  auto group = colon == std::string::npos ? std::nullopt
                                          : ParseInteger(std::string_view(text).substr(colon + 1));
  if (!id || !group) throw UsageError("--ab-test needs ID:GROUP (two whole numbers) or none");
  return {*id, *group};
}

void AddGame(const Arguments& args) {
  std::int64_t id = args.RequiredInteger("--id");
  if (id == 0) throw UsageError("--id 0 is no game id");
  std::string path = args.Required("--secret-file");
  std::string secret;
  try {
    secret = ReadSecretFile(path);
  } catch (const std::runtime_error& error) {
    throw UsageError(error.what());
  }
  auto store = OpenStore(args.Required("--db"));
  store->AddGame(id, SecretDigest::Make(secret));
}

void SetGame(const Arguments& args) {
  std::int64_t id = args.RequiredInteger("--id");
  if (args.Has("--game-settings") && args.Has("--raw-game-settings")) {
    throw UsageError("--game-settings and --raw-game-settings exclude each other");
  }
  if (args.Has("--remote-settings") && args.Has("--raw-remote-settings")) {
    throw UsageError("--remote-settings and --raw-remote-settings exclude each other");
  }
  GameChange change;
  if (auto text = args.Find("--game-settings")) {
    change.gameSettings = JsonObjectText("--game-settings", *text);
  }
  if (auto text = args.Find("--raw-game-settings")) change.gameSettings = *text;
  if (auto text = args.Find("--remote-settings")) {
    change.remoteSettings = *text == "none" ? std::optional<std::string>()
                                            : JsonText(ParseJson("--remote-settings", *text));
  }
  if (auto text = args.Find("--raw-remote-settings")) change.remoteSettings = *text;
  if (auto text = args.Find("--ab-test")) {
    change.abTest = *text == "none" ? std::optional<AbTest>() : ParseAbTest(*text);
  }

  auto store = OpenStore(args.Required("--db"));
  if (auto version = args.Find("--min-client-version")) {
    double value = 0;
    try {
      value = Form::Parse("v=" + *version).Number("v");
    } catch (const FormError&) {
      throw UsageError("--min-client-version needs a number, not \"" + *version + "\"");
    }
    std::string current = change.gameSettings.value_or("");
    if (!change.gameSettings) {
      auto game = store->FindGame(id);
      if (!game) throw StoreError("there is no game " + std::to_string(id));
      current = game->gameSettings;
    }
    Json settings = Json::parse(current, nullptr, false);
    if (!settings.is_object()) {
      throw UsageError("--min-client-version needs game settings that are a JSON object");
    }
    settings["minClientVersion"] = value;
    change.gameSettings = JsonText(settings);
  }
  change.changedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  store->ChangeGame(id, change);
}

void SetQuality(const Arguments& args) {
  std::int64_t game = args.RequiredInteger("--game");
  std::string model = args.Required("--model");
  std::int64_t level = args.RequiredInteger("--level");
  if (level < INT32_MIN || level > INT32_MAX) throw UsageError("--level is out of range");
  auto store = OpenStore(args.Required("--db"));
  store->SetQualityLevel(game, model, static_cast<int>(level), "command line",
                         std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count());
}

void SetAttribution(const Arguments& args) {
  std::int64_t game = args.RequiredInteger("--game");
  std::string device = args.Required("--device");
  CampaignInstall install{args.Required("--media-source"), args.Find("--campaign"),
                          args.Find("--ad-group"), args.Find("--creative")};
  if (device.empty() || install.mediaSource.empty()) {
    throw UsageError("--device and --media-source need a text");
  }
  auto store = OpenStore(args.Required("--db"));
  store->SetCampaignInstall(game, device, install);
}

void PrintReport(const Arguments& args, std::ostream& out) {
  std::int64_t game = args.RequiredInteger("--game");
  std::int64_t player = args.RequiredInteger("--player");
  auto store = OpenStore(args.Required("--db"));
  auto report = store->Report(game, player);
  if (!report) {
    throw StoreError("there is no player " + std::to_string(player) + " in game " +
                     std::to_string(game));
  }
  out << PlayerReportJson(game, player, *report) << "\n";
}

void PrintPerformance(const Arguments& args, std::ostream& out) {
  std::int64_t game = args.RequiredInteger("--game");
  auto store = OpenStore(args.Required("--db"));
  out << PerformanceReportsJson(store->PerformanceReports(game)) << "\n";
}

void SetFault(const Arguments& args) {
  std::string mode = args.Required("--mode");
  auto fault = Fault::Parse(mode);
  if (!fault)
    throw UsageError("--mode needs none, 500, garbage, delay:SECONDS (0 to 3600) or huge:BYTES");
  fault->endpoint = args.Find("--endpoint");
  fault->remaining = args.OptionalInteger("--count");
  if (fault->remaining && *fault->remaining < 1) throw UsageError("--count needs 1 or more");
  if (fault->endpoint && fault->endpoint->empty()) throw UsageError("--endpoint needs a name");
  auto store = OpenStore(args.Required("--db"));
  store->SetFault(*fault);
}

}  // namespace

bool RunAdminCommand(const std::vector<std::string>& words, std::ostream& out) {
  if (words.empty()) return false;
  if (words[0] == "performance") {
    PrintPerformance(Arguments({words.begin() + 1, words.end()}, {"--db", "--game"}), out);
    return true;
  }
  if (words[0] == "report") {
    PrintReport(Arguments({words.begin() + 1, words.end()}, {"--db", "--game", "--player"}), out);
    return true;
  }
  if (words.size() < 2) return false;
  std::string command = words[0] + " " + words[1];
  std::vector<std::string> rest(words.begin() + 2, words.end());
  if (command == "game add") {
    AddGame(Arguments(rest, {"--db", "--id", "--secret-file"}));
  } else if (command == "game set") {
    SetGame(Arguments(
        rest, {"--db", "--id", "--game-settings", "--raw-game-settings", "--remote-settings",
               "--raw-remote-settings", "--ab-test", "--min-client-version"}));
  } else if (command == "quality set") {
    SetQuality(Arguments(rest, {"--db", "--game", "--model", "--level"}));
  } else if (command == "attribution set") {
    SetAttribution(Arguments(rest, {"--db", "--game", "--device", "--media-source", "--campaign",
                                    "--ad-group", "--creative"}));
  } else if (command == "fault set") {
    SetFault(Arguments(rest, {"--db", "--mode", "--endpoint", "--count"}));
  } else if (command == "fault show") {
    Arguments args(rest, {"--db"});
    auto store = OpenStore(args.Required("--db"));
    out << store->CurrentFault().Describe() << "\n";
  } else {
    return false;
  }
  return true;
}

}  // namespace makiru::tracker
