/*
 * Registers the commands that fill and read a tracker store: games, quality levels, campaign
 * installs, reports and faults. Each command works in two stages. While CLI11 parses, the options
 * fill a struct, and the command's callback then checks the values and assigns `action`;
 * RunTracker calls that action once the parse is over, and only there is a store opened. The
 * structs are held by shared_ptr because CLI11 keeps references to their fields after the
 * registering function has returned. A UsageError from either stage ends with status 2, a
 * StoreError with status 1.
 */
#include "tracker/AdminCommands.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "tracker/Form.h"
#include "tracker/JsonText.h"
#include "tracker/PlayerReportJson.h"
#include "tracker/SecretKey.h"
#include "tracker/Store.h"

namespace makiru::tracker {
namespace {

using Json = nlohmann::ordered_json;

// The help text of --level and the message for a wrong level spell this range out as "1 to 10", so
// a change here needs the same change in both strings.
constexpr int kLowestQuality = 1;
constexpr int kHighestQuality = 10;

// `option` must start with "--" and have a raw twin, because the message builds the twin's name
// from it: substr(2) turns "--game-settings" into "--raw-game-settings".
Json ParseJson(const std::string& option, const std::string& text) {
  // Depth is measured on the plain text, so a text nested too deep is refused before the parser
  // builds any value from it.
  if (!JsonDepthWithin(text))
    throw UsageError(option + " is nested deeper than " + std::to_string(kMaxJsonDepth) +
                     " levels, which no game reads");
  try {
    return Json::parse(text);
  } catch (const Json::parse_error&) {
    throw UsageError(option + " needs a JSON text (use " + "--raw-" + option.substr(2) +
                     " to store one that is not)");
  }
}

// Accepts an object only: {"a":1} passes, while [1] or 5 is valid JSON and still refused. The
// result is written anew from the parsed value, so it need not match the typed text character by
// character.
std::string JsonObjectText(const std::string& option, const std::string& text) {
  Json value = ParseJson(option, text);
  if (!value.is_object()) throw UsageError(option + " needs a JSON object");
  return JsonText(value);
}

// "3:1" has its colon at index 1, so the id is read from "3" and the group from "1".
AbTest ParseAbTest(const std::string& text) {
  std::size_t colon = text.find(':');
  auto id = ParseInteger(std::string_view(text).substr(0, colon));
  // Without a colon, find gives npos and npos + 1 wraps to 0, so the group would be read from the
  // whole text and "7" would pass as 7:7. The empty group makes the check below refuse it.
  auto group = colon == std::string::npos ? std::nullopt
                                          : ParseInteger(std::string_view(text).substr(colon + 1));
  if (!id || !group) throw UsageError("--ab-test needs ID:GROUP (two whole numbers) or none");
  return {*id, *group};
}

// Leaves `target` empty unless the option is given, so a callback can tell an option left out from
// one given an empty text. The target is held by reference and must live until the parse is done.
// `value` is the placeholder shown after the name in the help and in the synopses.
CLI::Option* AddText(CLI::App& command, const std::string& name, std::optional<std::string>& target,
                     const std::string& value, const std::string& help) {
  return command
      .add_option_function<std::string>(
          name, [&target](const std::string& text) { target = text; }, help)
      ->type_name(value);
}

CLI::Option* AddDb(CLI::App& command, std::string& db, const char* help) {
  return command.add_option("--db", db, help)->type_name("FILE|URL")->required();
}

// Wall-clock milliseconds since the Unix epoch, the form in which the store is handed the time of
// a change.
std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Goes with the commands that call OpenStore; kReadStore goes with those that call
// OpenExistingStore. A command that switches from one call to the other needs the other text too.
constexpr const char* kChangedStore =
    "the store: an SQLite file (made when missing) or a postgresql:// URL";
constexpr const char* kReadStore = "the store: an SQLite file that exists or a postgresql:// URL";

void AddGameCommands(CLI::App& app, CommandAction& action) {
  CLI::App* game = AddCommand(app, "game", "add a game, or change what its handshake answers");
  game->require_subcommand(1);

  struct AddOptions {
    std::string db;
    std::int64_t id = 0;
    std::string secretFile;
  };
  // The callback's copy of this pointer keeps the fields alive that the options below write to; a
  // plain local would be gone before the parse starts.
  auto add = std::make_shared<AddOptions>();
  CLI::App* addCommand = AddCommand(*game, "add", "add a game with its secret key");
  AddDb(*addCommand, add->db, kChangedStore);
  AddInteger(*addCommand, "--id", add->id, "the game's id, not 0")->required();
  addCommand->add_option("--secret-file", add->secretFile, "the file that holds the secret key")
      ->type_name("FILE|URL")
      ->required();
  // Runs inside the parse, after CLI11 has checked the required options. The secret file is read
  // here and not in the action, so an unreadable one counts as a wrong command line and ends with
  // status 2, before a store is opened or made.
  addCommand->callback([add, &action] {
    if (add->id == 0) throw UsageError("--id 0 is no game id");
    std::string secret;
    try {
      secret = ReadSecretFile(add->secretFile);
    } catch (const std::runtime_error& error) {
      throw UsageError(error.what());
    }
    // The action carries the digest made from the secret, not the secret text, which goes out of
    // scope with the callback.
    action = [add, digest = SecretDigest::Make(secret)](std::ostream&, std::ostream&) {
      OpenStore(add->db)->AddGame(add->id, digest);
      return 0;
    };
  });

  struct SetOptions {
    std::string db;
    std::int64_t id = 0;
    // Optional, so that the callback passes on just the options that were given.
    std::optional<std::string> gameSettings, rawGameSettings, remoteSettings, rawRemoteSettings,
        abTest, minClientVersion;
  };
  auto set = std::make_shared<SetOptions>();
  CLI::App* setCommand = AddCommand(*game, "set", "change what the game's handshake answers");
  AddDb(*setCommand, set->db, kChangedStore);
  AddInteger(*setCommand, "--id", set->id, "the game's id")->required();
  // Kept, like `remoteSettings` below, so that the raw twin can name it in excludes(): CLI11 then
  // refuses a command line with both, and the callback never has to choose between them.
  CLI::Option* gameSettings = AddText(*setCommand, "--game-settings", set->gameSettings, "JSON",
                                      "the game settings, a JSON object");
  AddText(*setCommand, "--min-client-version", set->minClientVersion, "V",
          "sets \"minClientVersion\" in the game settings, leaving the rest");
  CLI::Option* remoteSettings =
      AddText(*setCommand, "--remote-settings", set->remoteSettings, "JSON|none",
              "the remote settings, a JSON text; none removes them");
  AddText(*setCommand, "--ab-test", set->abTest, "ID:GROUP|none",
          "the AB test assignment; none removes it");
  AddText(*setCommand, "--raw-game-settings", set->rawGameSettings, "TEXT",
          "game settings stored unchecked")
      ->excludes(gameSettings);
  AddText(*setCommand, "--raw-remote-settings", set->rawRemoteSettings, "TEXT",
          "remote settings stored unchecked")
      ->excludes(remoteSettings);
  // Turns the texts into a GameChange. Fields whose option was not given are not assigned. What
  // can be checked without the store is checked here; merging the minimum client version may need
  // the stored settings and waits for the action.
  setCommand->callback([set, &action] {
    GameChange change;
    if (set->gameSettings)
      change.gameSettings = JsonObjectText("--game-settings", *set->gameSettings);
    if (set->rawGameSettings) change.gameSettings = *set->rawGameSettings;
    // The bare word none is no JSON text, so it cannot be mistaken for a setting. It assigns an
    // empty optional, the request to remove, which differs from not assigning the field at all.
    if (set->remoteSettings) {
      change.remoteSettings = *set->remoteSettings == "none"
                                  ? std::optional<std::string>()
                                  : JsonText(ParseJson("--remote-settings", *set->remoteSettings));
    }
    // No special word here: --raw-remote-settings none stores the text "none".
    if (set->rawRemoteSettings) change.remoteSettings = *set->rawRemoteSettings;
    if (set->abTest) {
      change.abTest = *set->abTest == "none" ? std::optional<AbTest>() : ParseAbTest(*set->abTest);
    }
    // Stays empty without the option, and the action then leaves out the merge.
    std::optional<double> minClientVersion;
    if (set->minClientVersion) {
      try {
        // The number is read as field "v" of a small form, so 2.5 is parsed as "v=2.5"; a
        // FormError becomes a message that names the option.
        minClientVersion = Form::Parse("v=" + *set->minClientVersion).Number("v");
      } catch (const FormError&) {
        throw UsageError("--min-client-version needs a number, not \"" + *set->minClientVersion +
                         "\"");
      }
    }
    // Mutable because the merge and the time stamp are written into the captured copy of `change`.
    action = [set, change, minClientVersion](std::ostream&, std::ostream&) mutable {
      auto store = OpenStore(set->db);
      // The merge starts from the game settings given on the same command line, checked or raw,
      // and otherwise from those in the store. Both options together therefore end in one text and
      // one ChangeGame call.
      if (minClientVersion) {
        std::string current = change.gameSettings.value_or("");
        if (!change.gameSettings) {
          auto found = store->FindGame(set->id);
          // Checked before the settings are read from `found`, which is empty for an unknown game.
          if (!found) throw StoreError("there is no game " + std::to_string(set->id));
          current = found->gameSettings;
        }
        Json settings = ParseOutsideJson(current);
        // Raw settings may be any text, so an object is not a given even after the callback's
        // checks. With --raw-game-settings [1] the command stops here with status 2, and
        // ChangeGame is not reached.
        if (!settings.is_object()) {
          throw UsageError("--min-client-version needs game settings that are a JSON object");
        }
        // An existing value is replaced in its place and a new key goes to the end, since
        // ordered_json keeps the order of keys: {"a":1} with version 3 keeps "a" first.
        settings["minClientVersion"] = *minClientVersion;
        change.gameSettings = JsonText(settings);
      }
      // Taken when the action runs, just before the change is handed to the store.
      change.changedMs = NowMs();
      store->ChangeGame(set->id, change);
      return 0;
    };
  });
}

// One command, `quality set`, in a group of its own; the model goes to the store as typed, the '*'
// included.
void AddQualityCommands(CLI::App& app, CommandAction& action) {
  CLI::App* quality = AddCommand(app, "quality", "the quality level the handshake sends");
  quality->require_subcommand(1);
  struct Options {
    std::string db;
    std::int64_t game = 0;
    std::string model;
    std::int64_t level = 0;
  };
  auto options = std::make_shared<Options>();
  CLI::App* set = AddCommand(*quality, "set", "the \"qualitySetting\" sent to devices of a model");
  AddDb(*set, options->db, kChangedStore);
  AddInteger(*set, "--game", options->game, "the game's id")->required();
  set->add_option("--model", options->model, "the device model; '*' for every model without one")
      ->type_name("MODEL")
      ->required();
  AddInteger(*set, "--level", options->level, "the level, from 1 to 10")
      ->type_name("L")
      ->required();
  set->callback([options, &action] {
    // Must come before the cast to int in the action: the level is parsed as 64 bits, and
    // 4294967297 would turn into 1 in a 32-bit int and look like a proper level.
    if (options->level < kLowestQuality || options->level > kHighestQuality)
      throw UsageError("--level needs a quality level from 1 to 10, not " +
                       std::to_string(options->level));
    action = [options](std::ostream&, std::ostream&) {
      OpenStore(options->db)
          ->SetQualityLevel(options->game, options->model, static_cast<int>(options->level),
                            "command line", NowMs());
      return 0;
    };
  });
}

// CLI11 writes the options straight into the CampaignInstall that is later handed to the store, so
// no step copies them over.
void AddAttributionCommands(CLI::App& app, CommandAction& action) {
  CLI::App* attribution = AddCommand(app, "attribution", "campaign installs of devices");
  attribution->require_subcommand(1);
  struct Options {
    std::string db;
    std::int64_t game = 0;
    std::string device;
    CampaignInstall install;
  };
  auto options = std::make_shared<Options>();
  CLI::App* set = AddCommand(*attribution, "set", "make a device's install a campaign install");
  AddDb(*set, options->db, kChangedStore);
  AddInteger(*set, "--game", options->game, "the game's id")->required();
  set->add_option("--device", options->device, "the device id the game's summary prints")
      ->type_name("DEVICE_ID")
      ->required();
  set->add_option("--media-source", options->install.mediaSource, "the media source")
      ->type_name("S")
      ->required();
  AddText(*set, "--campaign", options->install.campaign, "C", "the campaign");
  AddText(*set, "--ad-group", options->install.adGroup, "G", "the ad group");
  AddText(*set, "--creative", options->install.creative, "K", "the creative");
  set->callback([options, &action] {
    // required() asks that the option be there, not that it hold something: --device "" satisfies
    // CLI11 and is refused here. The three optional texts have no such check, so an empty
    // --campaign is passed on as an empty text.
    if (options->device.empty() || options->install.mediaSource.empty()) {
      throw UsageError("--device and --media-source need a text");
    }
    action = [options](std::ostream&, std::ostream&) {
      OpenStore(options->db)->SetCampaignInstall(options->game, options->device, options->install);
      return 0;
    };
  });
}

// Both commands print to the `out` they are given and use OpenExistingStore, so that reading from
// a mistyped path does not make a new store.
void AddReadOutCommands(CLI::App& app, CommandAction& action) {
  struct Options {
    std::string db;
    std::int64_t game = 0;
    std::int64_t player = 0;
  };
  auto report = std::make_shared<Options>();
  CLI::App* reportCommand = AddCommand(app, "report", "print what a player reported (JSON)");
  AddDb(*reportCommand, report->db, kReadStore);
  AddInteger(*reportCommand, "--game", report->game, "the game's id")->required();
  AddInteger(*reportCommand, "--player", report->player, "the player's id")
      ->type_name("ID")
      ->required();
  reportCommand->callback([report, &action] {
    action = [report](std::ostream& out, std::ostream&) {
      auto found = OpenExistingStore(report->db)->Report(report->game, report->player);
      // Thrown before anything is printed, so an unknown player gives status 1 and no partial JSON
      // on `out`.
      if (!found) {
        throw StoreError("there is no player " + std::to_string(report->player) + " in game " +
                         std::to_string(report->game));
      }
      out << PlayerReportJson(report->game, report->player, *found) << "\n";
      return 0;
    };
  });

  // A second instance of the same struct: each command's options are bound to its own fields.
  auto performance = std::make_shared<Options>();
  CLI::App* performanceCommand =
      AddCommand(app, "performance", "print the game's performance reports (JSON)");
  AddDb(*performanceCommand, performance->db, kReadStore);
  AddInteger(*performanceCommand, "--game", performance->game, "the game's id")->required();
  performanceCommand->callback([performance, &action] {
    action = [performance](std::ostream& out, std::ostream&) {
      auto store = OpenExistingStore(performance->db);
      out << PerformanceReportsJson(store->PerformanceReports(performance->game)) << "\n";
      return 0;
    };
  });
}

void AddFaultCommands(CLI::App& app, CommandAction& action) {
  CLI::App* fault = AddCommand(app, "fault", "make the server misbehave, for the client's tests");
  fault->require_subcommand(1);
  struct SetOptions {
    std::string db;
    std::string mode;
    std::optional<std::string> endpoint;
    std::int64_t countValue = 0;
  };
  auto options = std::make_shared<SetOptions>();
  CLI::App* set = AddCommand(*fault, "set", "set the fault in force");
  AddDb(*set, options->db, kChangedStore);
  set->add_option("--mode", options->mode,
                  "none, 500, garbage, delay:SECONDS (0 to 3600) or huge:BYTES")
      ->type_name("MODE")
      ->required();
  AddText(*set, "--endpoint", options->endpoint, "NAME",
          "only this endpoint (as updateSessionData)");
  // The option itself is kept because `countValue` is 0 both when --count is left out and when it
  // is given as 0. CLI::App owns it, so the pointer holds while the callback runs.
  CLI::Option* count = AddInteger(*set, "--count", options->countValue,
                                  "only the next N requests the fault applies to");
  set->callback([options, count, &action] {
    // Empty for a mode it does not know, so nothing below may touch `parsed` before the check.
    auto parsed = Fault::Parse(options->mode);
    if (!parsed)
      throw UsageError("--mode needs none, 500, garbage, delay:SECONDS (0 to 3600) or huge:BYTES");
    parsed->endpoint = options->endpoint;
    // --count 0 sets `remaining` to 0 and is refused on the next line; without --count the field
    // stays as Fault::Parse left it.
    if (count->count() > 0) parsed->remaining = options->countValue;
    if (parsed->remaining && *parsed->remaining < 1) throw UsageError("--count needs 1 or more");
    if (parsed->endpoint && parsed->endpoint->empty()) throw UsageError("--endpoint needs a name");
    // Copies the finished fault and the store's name, so the action no longer depends on the
    // options.
    action = [db = options->db, chosen = *parsed](std::ostream&, std::ostream&) {
      OpenStore(db)->SetFault(chosen);
      return 0;
    };
  });

  // The only option is --db, so a shared string takes the place of a struct.
  auto show = std::make_shared<std::string>();
  CLI::App* showCommand = AddCommand(*fault, "show", "print the fault in force");
  AddDb(*showCommand, *show, kReadStore);
  showCommand->callback([show, &action] {
    action = [show](std::ostream& out, std::ostream&) {
      out << OpenExistingStore(*show)->CurrentFault().Describe() << "\n";
      return 0;
    };
  });
}

}  // namespace

// The order of these calls is the order in which the groups appear in the help and its synopses.
// `action` is kept by reference in the callbacks and must outlive the parse.
void AddAdminCommands(CLI::App& app, CommandAction& action) {
  AddGameCommands(app, action);
  AddQualityCommands(app, action);
  AddAttributionCommands(app, action);
  AddReadOutCommands(app, action);
  AddFaultCommands(app, action);
}

}  // namespace makiru::tracker
