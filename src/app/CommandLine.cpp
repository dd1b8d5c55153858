/*
 * Turns the argument list into a CommandLine, or into one error message. A single table drives
 * both directions: the parser looks each argument up there and runs the row's Apply on the value
 * text, and the usage text is printed from the same rows. The Apply builders check the text before
 * they write, so a rejected value leaves its field untouched. Rules that tie two options together
 * are checked only after the last argument.
 */
#include "app/CommandLine.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

namespace makiru {
namespace {

// The smallest double above zero. Bounded includes its lower limit, so this limit turns "at least"
// into "more than zero": 0 is refused and 0.001 passes.
constexpr double kAboveZero = std::numeric_limits<double>::denorm_min();
constexpr double kMaxSeconds = 1e7;
constexpr double kMinFps = 1;
constexpr double kMaxFps = 1000;
constexpr double kMaxTapRate = 1000;

// Accepts the text only when strtod consumes it to the end: "12x" stops at the x and is refused.
// Empty text needs its own test, because there the end pointer also stands on a terminator.
// "1e999" overflows to infinity and "nan" parses, so the finite check drops both, and callers can
// compare the result without thinking of NaN.
std::optional<double> ParseNumber(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Splits at the first x only, so "450x975" gives 450 and 975, while "450x975x2" leaves "975x2",
// which is no number. A missing side is empty text and fails in the same way.
std::optional<ScreenSize> ParseSize(const std::string& text) {
  const auto x = text.find_first_of("xX");
  if (x == std::string::npos) return std::nullopt;
  const auto w = ParseNumber(text.substr(0, x));
  const auto h = ParseNumber(text.substr(x + 1));
  // The range test comes before the casts to int below, so they cannot overflow. Since the text is
  // read as a double, "1e3" counts as 1000, while 450.5 differs from its floor and fails.
  auto whole = [](std::optional<double> v) {
    return v && *v >= 1 && *v <= 16384 && std::floor(*v) == *v;
  };
  if (!whole(w) || !whole(h)) return std::nullopt;
  return ScreenSize{static_cast<int>(*w), static_cast<int>(*h)};
}

// Sets its option from the value text; returns an error message, empty when accepted.
using Apply = std::function<std::string(CommandLine&, const std::string&)>;

// A null value tells the parser not to consume the next argument; a null help keeps the row out of
// the usage text though it still parses, as for -h.
struct OptionSpec {
  const char* name;
  const char* value;  // the value's placeholder in the help; nullptr for a flag
  const char* help;
  Apply apply;
};

// The text is ignored; for a flag the parser passes an empty string.
Apply Flag(bool CommandLine::*member) {
  return [member](CommandLine& options, const std::string&) {
    options.*member = true;
    return std::string();
  };
}

// Takes finite numbers above zero, with no upper limit; Bounded is the one to use where a huge
// value would do harm.
Apply Positive(double CommandLine::*member, const char* name) {
  return [member, name](CommandLine& options, const std::string& text) {
    const auto number = ParseNumber(text);
    if (!number || *number <= 0)
      return std::string(name) + " needs a positive number, not \"" + text + "\"";
    options.*member = *number;
    return std::string();
  };
}

// A number in [low, high]: a run cannot do more than `high` (frames that overflow a count,
// frames so long that one holds millions of fixed steps or taps).
Apply Bounded(double CommandLine::*member, const char* name, double low, double high,
              const char* range) {
  // Copies the name and range pointers, not their characters, so callers must pass strings that
  // outlive the table, such as literals.
  return [=](CommandLine& options, const std::string& text) {
    const auto number = ParseNumber(text);
    if (!number || *number < low || *number > high)
      return std::string(name) + " needs a " + range + ", not \"" + text + "\"";
    options.*member = *number;
    return std::string();
  };
}

// Refuses only empty text, which in these fields means "not given". Whether the path exists is not
// looked at here.
Apply Path(std::filesystem::path CommandLine::*member, const char* name, const char* what) {
  return [member, name, what](CommandLine& options, const std::string& text) {
    if (text.empty()) return std::string(name) + " needs " + what;
    options.*member = text;
    return std::string();
  };
}

// Built on the first call and kept from then on, so pointers to its rows stay valid while parsing.
// The order of the rows is the order of the help.
const std::vector<OptionSpec>& Options() {
  static const std::vector<OptionSpec> table{
      {"--headless", nullptr,
       "run without a window, on simulated time, as fast as possible;\n"
       "prints a one-line JSON summary as the last line",
       Flag(&CommandLine::headless)},
      {"--seconds", "S", "simulated seconds of a headless run (default 60)",
       Bounded(&CommandLine::seconds, "--seconds", kAboveZero, kMaxSeconds,
               "positive number of at most 10000000 (116 days)")},
      {"--fps", "N", "frames per simulated second of a headless run (default 30)",
       Bounded(&CommandLine::fps, "--fps", kMinFps, kMaxFps, "positive number from 1 to 1000")},
      {"--tap-rate", "R", "a headless finger taps the screen centre R times a second",
       Bounded(&CommandLine::tapRate, "--tap-rate", kAboveZero, kMaxTapRate,
               "positive number of at most 1000 taps a second")},
      {"--autoplay", nullptr,
       "a bot plays as a person would: taps, buys upgrades, eats, finishes\n"
       "levels and claims the rewards, all through pointer input",
       Flag(&CommandLine::autoplay)},
      {"--levels", "N", "end a headless run early, once N levels have been completed",
       Positive(&CommandLine::levels, "--levels")},
      {"--background-at", "T",
       "a headless game goes to the background after T simulated seconds\n"
       "(paused, unfocused) and stays there while the run goes on",
       [](CommandLine& options, const std::string& text) {
         const auto number = ParseNumber(text);
         // Zero is allowed here, unlike in Positive: the field is optional, so 0 means from the
         // start and stays distinct from unset.
         if (!number || *number < 0 || *number > kMaxSeconds)
           return "--background-at needs a number of seconds from 0 to 10000000, not \"" + text +
                  "\"";
         options.backgroundAt = *number;
         return std::string();
       }},
      {"--data-dir", "DIR",
       "where the save data lives\n(default $XDG_DATA_HOME/makiru or ~/.local/share/makiru)",
       Path(&CommandLine::dataDir, "--data-dir", "a folder")},
      {"--screenshot", "PATH",
       "draw the run offscreen (no window or display needed) and write\n"
       "a PNG picture to PATH; the run is headless",
       Path(&CommandLine::screenshot, "--screenshot", "a file name")},
      {"--at", "T", "take the screenshot after T simulated seconds (default: the end)",
       [](CommandLine& options, const std::string& text) {
         const auto number = ParseNumber(text);
         // The limit equals that of --seconds, but the two values are not compared with each
         // other.
         if (!number || *number < 0 || *number > kMaxSeconds)
           return "--at needs a number of seconds from 0 to 10000000, not \"" + text + "\"";
         options.screenshotAt = *number;
         return std::string();
       }},
      {"--size", "WxH", "the screenshot's size in pixels (default 1125x2436)",
       [](CommandLine& options, const std::string& text) {
         const auto size = ParseSize(text);
         if (!size) return "--size needs a size such as 450x975, not \"" + text + "\"";
         options.size = *size;
         return std::string();
       }},
      {"--replay", "FILE", "play the pointer input written in FILE (see the README)",
       Path(&CommandLine::replay, "--replay", "a file name")},
      {"--backend-config", "FILE",
       "the backend's deployment settings (default\n"
       "$XDG_CONFIG_HOME/makiru/backend.json; without any: no backend)",
       Path(&CommandLine::backendConfig, "--backend-config", "a file name")},
      {"--backend", "URL", "the backend's https base address, replacing the settings' one",
       [](CommandLine& options, const std::string& text) {
         // Empty text would read as "option not given" later on. The form of the address is
         // checked in ChooseBackend, not here.
         if (text.empty()) return std::string("--backend needs an https:// address");
         options.backendUrl = text;
         return std::string();
       }},
      {"--offline", nullptr, "run as a device without a network connection",
       Flag(&CommandLine::offline)},
      {"--show", "SCREEN",
       "open a popup or overlay (SettingsPopup, NoInternetOverlay, ...) once the game has started",
       [](CommandLine& options, const std::string& text) {
         // An empty name means "no screen" in the options, so it is refused instead of being
         // silently ignored.
         if (text.empty()) return std::string("--show needs the content type of a screen");
         options.show = text;
         return std::string();
       }},
      {"--help", nullptr, "show this text", Flag(&CommandLine::help)},
      {"-h", nullptr, nullptr, Flag(&CommandLine::help)},
      {"--version", nullptr, "show the version", Flag(&CommandLine::version)},
  };
  return table;
}

}  // namespace

std::string UsageText() {
  std::string text =
      "usage: makiru [options]\n\nWithout --headless or --screenshot the game opens in a "
      "window.\n\n";
  for (const OptionSpec& option : Options()) {
    if (!option.help) continue;
    std::string head = std::string("  ") + option.name;
    if (option.value) head += std::string(" ") + option.value;
    std::string help = option.help;
    std::size_t start = 0;
    // Each turn prints one line of the help text. The option's name stands before the first line
    // only; an option with two help lines, such as --headless, gets 22 spaces before its second.
    while (true) {
      const auto end = help.find('\n', start);
      // On the last line end is npos, which makes the count far too large; substr cuts it to what
      // is left.
      const std::string line = help.substr(start, end - start);
      head.resize(22, ' ');
      text += head + line + "\n";
      head.clear();
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  return text;
}

// Reads the arguments from left to right and stops at the first error. An option given twice is
// applied twice, so "--fps 30 --fps 60" ends with 60.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine options;
  auto fail = [](std::string message) {
    return ParsedCommandLine{std::nullopt, std::move(message)};
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const OptionSpec* option = nullptr;
    for (const OptionSpec& candidate : Options())
      if (arg == candidate.name) option = &candidate;
    if (!option) return fail("unknown option \"" + arg + "\"");
    std::string value;
    if (option->value) {
      if (i + 1 >= args.size()) return fail(arg + " needs a value (" + option->value + ")");
      // The value is taken whatever it looks like, so "--at -1" reaches the range check instead of
      // being read as an option. Moving the index on keeps the loop from parsing the value again.
      value = args[++i];
    }
    if (std::string error = option->apply(options, value); !error.empty()) return fail(error);
  }
  // Done after the loop so that the order of the options does not matter: --at may come before
  // --screenshot.
  if (!options.screenshot.empty()) options.headless = true;
  if (options.screenshotAt && options.screenshot.empty())
    return fail("--at needs --screenshot: it says when to take the picture");
  return {options, {}};
}

// Follows symbolic links, so a link to a folder is accepted. The error_code form of status reports
// through its argument instead of throwing.
std::string DataDirProblem(const std::filesystem::path& dir) {
  std::error_code error;
  const auto status = std::filesystem::status(dir, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_directory(status))
    return "data folder unusable: " + dir.string() + " is not a folder";
  return {};
}

// A variable that is set but empty counts as unset; otherwise the path would become relative to
// the working directory. Only the last fallback is relative.
std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "makiru";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "makiru";
  return "makiru-data";
}

}  // namespace makiru
