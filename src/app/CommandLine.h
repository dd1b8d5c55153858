#pragma once
// The command line of the makiru program.
//
// Options are described once, in a table in CommandLine.cpp (name, the value it takes, what
// it sets, its line of help), from which both the parser and the usage text are made; a new
// option is one more row.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace makiru {

struct ScreenSize {
  int width = 1125;
  int height = 2436;
  bool operator==(const ScreenSize&) const = default;
};

struct CommandLine {
  bool headless = false;
  bool help = false;
  bool version = false;
  double seconds = 60;
  double fps = 30;
  double tapRate = 0;             // taps per second at the screen centre in headless runs; 0: none
  bool autoplay = false;          // a bot plays the game through pointer input
  double levels = 0;              // a headless run ends once this many levels are completed
  std::filesystem::path dataDir;  // empty: the default location
  // An offscreen picture of the run, taken after `screenshotAt` simulated seconds (unset: at
  // the end of the run). Asking for one makes the run headless.
  std::filesystem::path screenshot;
  std::optional<double> screenshotAt;
  ScreenSize size;
  // Pointer input played into the run, from a replay file.
  std::filesystem::path replay;
  // The player leaves a headless run after this many simulated seconds: the game is paused and
  // loses its focus, no input comes any more, and the frames go on to the end, as an app left
  // on a phone runs on for a while (the reports sent at the switch get their answers). Unset:
  // never.
  std::optional<double> backgroundAt;
  // The backend's deployment settings (empty: the default file, when there is one), a base
  // address that replaces theirs, and a run with no network connection.
  std::filesystem::path backendConfig;
  std::string backendUrl;
  bool offline = false;
  // A popup or overlay opened once the game has started (a debugging aid); empty: none.
  std::string show;
};

struct ParsedCommandLine {
  std::optional<CommandLine> options;
  std::string error;  // set when options is empty
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();
// Why `dir` cannot hold the save data (it is a file, say); empty when it can, or when it does
// not exist yet.
std::string DataDirProblem(const std::filesystem::path& dir);
// $XDG_DATA_HOME/makiru, else ~/.local/share/makiru, else ./makiru-data.
std::filesystem::path DefaultDataDir();

}  // namespace makiru
