/*
 * Turns the program's arguments into a CommandLine, or into one message saying why they are
 * refused. Describe and AddOptions set up a CLI11 parser whose callbacks check a value and write
 * it into the options object; the usage text and the real parse both build their parser this way.
 * A single value is judged in its callback, which throws, while rules that span several options
 * are judged afterwards in ParseCommandLine. The data folder functions at the end do not depend on
 * the parser.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

namespace makiru {
namespace {

// Bounded's limits are inclusive, so taking the smallest positive double as the lower one refuses
// 0 and still admits every positive number.
constexpr double kAboveZero = std::numeric_limits<double>::denorm_min();
// With kMaxFps this caps a run at 1e7 * 1000 = 1e10 frames, more than a 32-bit count can hold.
constexpr double kMaxSeconds = 1e7;
constexpr double kMinFps = 1;
constexpr double kMaxFps = 1000;
constexpr double kMaxTapRate = 1000;
constexpr double kMaxLevels = 1e6;

// The options that shape a headless run only: the window runs on the real clock, sized by the
// display, and is played by hand.
constexpr const char* kHeadlessOnly[] = {"--seconds", "--fps",           "--tap-rate", "--autoplay",
                                         "--levels",  "--background-at", "--size"};

// A refusal of the command line; its text is the whole message.
CLI::ValidationError Refusal(const std::string& message) {
  // The constructor that takes an exit code leaves the text as it is; the one that takes two
  // strings would put a name and a colon in front.
  return CLI::ValidationError(message, CLI::ExitCodes::ValidationError);
}

// Accepts what strtod reads, as long as it uses up the whole text: "1e3" gives 1000, while "30s"
// stops at the "s" and is refused.
std::optional<double> ParseNumber(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // Empty text needs its own test, because strtod then leaves `end` on the terminator as a full
  // match does. The finite test refuses "inf", "nan" and overflows such as "1e999".
  if (text.empty() || *end != '\0' || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Splits at the first "x" in either case, so "450x975" gives 450 and 975. In "1x2x3" the second
// part is "2x3", which is no number, and the size is refused.
std::optional<ScreenSize> ParseSize(const std::string& text) {
  const auto x = text.find_first_of("xX");
  if (x == std::string::npos) return std::nullopt;
  const auto w = ParseNumber(text.substr(0, x));
  const auto h = ParseNumber(text.substr(x + 1));
  // The upper limit also keeps the casts to int below in range; "450.5" fails the floor
  // comparison.
  auto whole = [](std::optional<double> v) {
    return v && *v >= 1 && *v <= 16384 && std::floor(*v) == *v;
  };
  if (!whole(w) || !whole(h)) return std::nullopt;
  return ScreenSize{static_cast<int>(*w), static_cast<int>(*h)};
}

// A number in [low, high]: a run cannot do more than `high` (frames that overflow a count,
// frames so long that one holds millions of fixed steps or taps).
double Bounded(const std::string& name, const std::string& text, double low, double high,
               const char* range) {
  const auto number = ParseNumber(text);
  // The number test comes first because the comparisons read the optional's value. `range` serves
  // only the message, so its words must be kept in step with `low` and `high`.
  if (!number || *number < low || *number > high)
    throw Refusal(name + " needs a " + range + ", not \"" + text + "\"");
  return *number;
}

// The options, each with the member it sets; `options` outlives `app`'s parse.
void AddOptions(CLI::App& app, CommandLine& options) {
  // The inner callback runs during the parse, after AddOptions has returned, so it copies the
  // limits, the texts and `set`. The setters passed in may hold `options` by reference, since that
  // object belongs to the caller.
  auto number = [&](const char* name, const char* value, const char* help, double low, double high,
                    const char* range, std::function<void(double)> set) {
    app.add_option_function<std::string>(
           name, [=](const std::string& text) { set(Bounded(name, text, low, high, range)); }, help)
        ->type_name(value);
  };
  // The member pointer lets one helper fill any of the path options. Only an empty value is
  // refused here; whether the path exists is not looked at.
  auto path = [&](const char* name, const char* value, const char* help, const char* what,
                  std::filesystem::path CommandLine::*member) {
    app.add_option_function<std::string>(
           name,
           [=, &options](const std::string& text) {
             if (text.empty()) throw Refusal(std::string(name) + " needs " + what);
             options.*member = text;
           },
           help)
        ->type_name(value);
  };

  app.add_flag("--headless", options.headless,
               "run without a window, on simulated time, as fast as possible;\n"
               "prints a one-line JSON summary as the last line");
  number("--seconds", "S", "simulated seconds of a headless run (default 60)", kAboveZero,
         kMaxSeconds, "positive number of at most 10000000 (116 days)",
         [&](double v) { options.seconds = v; });
  number("--fps", "N", "frames per simulated second of a headless run (default 30)", kMinFps,
         kMaxFps, "positive number from 1 to 1000", [&](double v) { options.fps = v; });
  number("--tap-rate", "R", "a headless finger taps the screen centre R times a second", kAboveZero,
         kMaxTapRate, "positive number of at most 1000 taps a second",
         [&](double v) { options.tapRate = v; });
  app.add_flag("--autoplay", options.autoplay,
               "a bot plays a headless run as a person would: taps, buys\n"
               "upgrades, eats, finishes levels and claims the rewards, all\n"
               "through pointer input");
  app.add_option_function<std::string>(
         "--levels",
         [&](const std::string& text) {
           const double levels =
               Bounded("--levels", text, 1, kMaxLevels, "whole number of levels from 1 to 1000000");
           // Bounded lets 2.5 through, as it lies between 1 and 1000000, so fractions are refused
           // separately.
           if (std::floor(levels) != levels)
             throw Refusal("--levels needs a whole number of levels from 1 to 1000000, not \"" +
                           text + "\"");
           options.levels = levels;
         },
         "end a headless run early, once N levels have been completed")
      ->type_name("N");
  // Zero is a valid time here, unlike for --seconds, so the lower bound is 0 itself and the member
  // is an optional that can tell 0 from not given.
  number("--background-at", "T",
         "a headless game goes to the background after T simulated seconds\n"
         "(paused, unfocused) and stays there while the run goes on",
         0, kMaxSeconds, "number of seconds from 0 to 10000000",
         [&](double v) { options.backgroundAt = v; });
  path("--data-dir", "DIR",
       "where the save data lives\n(default $XDG_DATA_HOME/makiru or ~/.local/share/makiru)",
       "a folder", &CommandLine::dataDir);
  path("--screenshot", "PATH",
       "draw the run offscreen (no window or display needed) and write\n"
       "a PNG picture to PATH; the run is headless",
       "a file name", &CommandLine::screenshot);
  number("--at", "T", "take the screenshot after T simulated seconds (default: the end)", 0,
         kMaxSeconds, "number of seconds from 0 to 10000000",
         [&](double v) { options.screenshotAt = v; });
  app.add_option_function<std::string>(
         "--size",
         [&](const std::string& text) {
           const auto size = ParseSize(text);
           if (!size) throw Refusal("--size needs a size such as 450x975, not \"" + text + "\"");
           options.size = *size;
         },
         "the size in pixels of a headless run's screen and screenshot\n(default 1125x2436)")
      ->type_name("WxH");
  path("--replay", "FILE", "play the pointer input written in FILE (see the README)", "a file name",
       &CommandLine::replay);
  path("--backend-config", "FILE",
       "the backend's deployment settings (default\n"
       "$XDG_CONFIG_HOME/makiru/backend.json; without any: no backend)",
       "a file name", &CommandLine::backendConfig);
  app.add_option_function<std::string>(
         "--backend",
         [&](const std::string& text) {
           if (text.empty()) throw Refusal("--backend needs an https:// address");
           options.backendUrl = text;
         },
         "the backend's https base address, replacing the settings' one")
      ->type_name("URL");
  app.add_flag("--offline", options.offline, "run as a device without a network connection");
  std::string screens;
  std::string lines;  // the same, three names to a line of the help
  for (std::size_t i = 0; i < ScreensToShow().size(); ++i) {
    // Breaks the line before every third name after the first: indexes 3 and 6 get ",\n", so the
    // seven names fill lines of three, three and one.
    const char* separator = i == 0 ? "" : i % 3 == 0 ? ",\n" : ", ";
    screens += (i == 0 ? "" : ", ") + ScreensToShow()[i];
    lines += separator + ScreensToShow()[i];
  }
  // `screens` is copied into the callback because the local string is gone by the time the parse
  // runs. The names are matched exactly, including case.
  app.add_option_function<std::string>(
         "--show",
         [&options, screens](const std::string& text) {
           const auto& known = ScreensToShow();
           if (std::find(known.begin(), known.end(), text) == known.end())
             throw Refusal("--show needs one of " + screens + ", not \"" + text + "\"");
           options.show = text;
         },
         "open a popup or overlay once the game has started:\n" + lines)
      ->type_name("SCREEN");
  app.add_flag("--version", options.version, "show the version and exit");
}

// Settings shared by the usage text and the real parse; it runs before AddOptions in both.
void Describe(CLI::App& app) {
  app.description("Without --headless or --screenshot the game opens in a window.");
  app.get_formatter()->column_width(26);
  app.get_formatter()->label("OPTIONS", "options");
  app.get_formatter()->label("Usage", "usage");
  app.set_help_flag("-h,--help", "show this text and exit");
  // The options are parsed in the order they are given; a word no option takes is reported
  // below, in the program's own words.
  app.allow_extras();
}

}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. The check of --show and its help text both read it, so a name added here reaches
// both.
const std::vector<std::string>& ScreensToShow() {
  static const std::vector<std::string> screens{
      "SettingsPopup",      "UpdateRequiredPopup", "NoInternetOverlay",       "LoadingOverlay",
      "AdsNotReadyOverlay", "ConsentOverlay",      "IDFAAuthorizationOverlay"};
  return screens;
}

std::string UsageText() {
  // Nothing is parsed into this object; it exists because AddOptions ties its callbacks to one.
  CommandLine options;
  CLI::App app("", "makiru");
  Describe(app);
  AddOptions(app, options);
  return app.help();
}

// Returns either options or a message, never both. `args` holds the words after the program's
// name, as every element is parsed as an argument.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine options;
  auto fail = [](std::string message) {
    return ParsedCommandLine{std::nullopt, std::move(message)};
  };
  CLI::App app("", "makiru");
  Describe(app);
  AddOptions(app, options);
  // CLI11's vector overload takes the words from the back, so they must be handed over in reverse
  // order.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    // Value callbacks throw from in here, so a bad value is reported ahead of an unknown word:
    // "--bogus --fps 0" complains about --fps.
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // CallForHelp is itself a ParseError, so its handler must stay first, or asking for help would
    // come back as a failure.
    options.help = true;
    return {options, {}};
  } catch (const CLI::ParseError& error) {
    return fail(error.what());
  }
  // Extras are collected and not thrown, so they have to be looked for here; only the first is
  // named.
  if (const auto extra = app.remaining(); !extra.empty()) {
    const std::string& word = extra.front();
    return fail(word.starts_with("-") ? "unknown option \"" + word + "\""
                                      : "unexpected \"" + word + "\": makiru takes options only");
  }
  // Leaves before the rules that combine options, so "--version --fps 30" is accepted without
  // --headless.
  if (options.help || options.version) return {options, {}};
  // Must come before the window check below, so that --screenshot with --size passes without
  // --headless.
  if (!options.screenshot.empty()) options.headless = true;
  if (options.screenshotAt && options.screenshot.empty())
    return fail("--at needs --screenshot: it says when to take the picture");
  if (!options.headless) {
    // Counts occurrences instead of comparing values, so "--fps 30" is refused in a window even
    // though 30 is the default. CLI11's count throws for a name it does not know, so each entry of
    // kHeadlessOnly must match an option added above.
    for (const char* name : kHeadlessOnly)
      if (app.count(name) > 0)
        return fail(std::string(name) +
                    " needs --headless or --screenshot: the window is played by hand, on the "
                    "real clock");
  }
  return {options, {}};
}

std::string DataDirProblem(const std::filesystem::path& dir) {
  std::error_code error;
  // The error_code overload does not throw. If the status cannot be read, exists() is false and
  // the result is empty, as for a missing folder. Links are followed, so a link to a folder
  // passes.
  const auto status = std::filesystem::status(dir, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_directory(status))
    return "data folder unusable: " + dir.string() + " is not a folder";
  return {};
}

std::filesystem::path DefaultDataDir() {
  // A variable that is set but empty counts as unset, which avoids a path relative to the working
  // directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "makiru";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "makiru";
  // The last resort when neither variable helps: a folder relative to the working directory, so
  // the save found depends on where the program is started.
  return "makiru-data";
}

}  // namespace makiru
