#pragma once
// The command line of the makiru program, parsed with CLI11.
//
// Each option is described once, in CommandLine.cpp (its name, the value it takes, the check
// of that value, its line of help); the parser and the usage text are both made from that.
// Options take their value as the next word or after "=" (--seconds=60). A command line the
// game cannot play (an unknown option, a value out of range, an option of headless runs
// without --headless or --screenshot) is refused with a message naming the option; main
// prints it and exits with status 2.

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
  double tapRate = 0;     // taps per second at the screen centre in headless runs; 0: none
  bool autoplay = false;  // a bot plays the game through pointer input
  double levels = 0;  // a headless run ends once this many (a whole number) levels are completed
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
// The content types --show accepts: the popups and overlays the game's resources define.
const std::vector<std::string>& ScreensToShow();
// Why `dir` cannot hold the save data (it is a file, say); empty when it can, or when it does
// not exist yet.
std::string DataDirProblem(const std::filesystem::path& dir);
// $XDG_DATA_HOME/makiru, else ~/.local/share/makiru, else ./makiru-data.
std::filesystem::path DefaultDataDir();

}  // namespace makiru
