#pragma once
// The command line of the makiru program.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace makiru {

struct CommandLine {
  bool headless = false;
  bool help = false;
  bool version = false;
  double seconds = 60;
  double fps = 30;
  double tapRate = 0;             // taps per second at the screen centre in headless runs; 0: none
  std::filesystem::path dataDir;  // empty: the default location
};

struct ParsedCommandLine {
  std::optional<CommandLine> options;
  std::string error;  // set when options is empty
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();
// $XDG_DATA_HOME/makiru, else ~/.local/share/makiru, else ./makiru-data.
std::filesystem::path DefaultDataDir();

}  // namespace makiru
