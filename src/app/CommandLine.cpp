#include "app/CommandLine.h"

#include <cmath>
#include <cstdlib>

namespace makiru {
namespace {

std::optional<double> ParsePositive(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !std::isfinite(value) || value <= 0) return std::nullopt;
  return value;
}

}  // namespace

std::string UsageText() {
  return "usage: makiru [options]\n"
         "\n"
         "  --headless          run without a window, on simulated time, as fast as possible;\n"
         "                      prints a one-line JSON summary as the last line\n"
         "  --seconds S         simulated seconds of a headless run (default 60)\n"
         "  --fps N             frames per simulated second of a headless run (default 30)\n"
         "  --tap-rate R        a headless finger taps the screen centre R times a second\n"
         "  --data-dir DIR      where the save data lives\n"
         "                      (default $XDG_DATA_HOME/makiru or ~/.local/share/makiru)\n"
         "  --help              show this text\n"
         "  --version           show the version\n";
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine options;
  auto fail = [](std::string message) {
    return ParsedCommandLine{std::nullopt, std::move(message)};
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--seconds" || arg == "--fps") {
      const auto text = value();
      if (!text) return fail(arg + " needs a number");
      const auto number = ParsePositive(*text);
      if (!number) return fail(arg + " needs a positive number, not \"" + *text + "\"");
      (arg == "--seconds" ? options.seconds : options.fps) = *number;
    } else if (arg == "--tap-rate") {
      const auto text = value();
      if (!text) return fail(arg + " needs a number");
      const auto number = ParsePositive(*text);
      if (!number) return fail(arg + " needs a positive number, not \"" + *text + "\"");
      options.tapRate = *number;
    } else if (arg == "--data-dir") {
      const auto text = value();
      if (!text || text->empty()) return fail("--data-dir needs a folder");
      options.dataDir = *text;
    } else {
      return fail("unknown option \"" + arg + "\"");
    }
  }
  return {options, {}};
}

std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "makiru";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "makiru";
  return "makiru-data";
}

}  // namespace makiru
