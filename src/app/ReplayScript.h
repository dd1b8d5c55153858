#pragma once
// Scripted pointer input: a text of time-stamped pointer actions, played into a run as if a
// finger made them.
//
//   # seconds  action   x    y        (comments start with #, blank lines are skipped)
//   0.50       press    562  1200
//   0.55       move     562  900
//   0.60       release  562  900
//   1.00       tap      562  1200     (a press and a release at once)
//
// Times are seconds of the run's clock (real time in the window, simulated time headless) and
// never go down from one line to the next. Positions are pixels of the design screen,
// 1125 x 2436, from its top-left corner with y down; the player scales them to the real
// screen, so one script serves every window and picture size. An action is delivered in the
// first frame that starts at or after its time.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "platform/Math.h"

namespace makiru {

class EventSystem;

enum class PointerAction { Press, Move, Release, Tap };

struct ReplayStep {
  double time = 0;
  PointerAction action = PointerAction::Tap;
  Vector2 design;  // design-screen pixels, y down
  bool operator==(const ReplayStep&) const = default;
};

struct ReplayError {
  std::string message;  // "name:line: what is wrong"
};

// The steps of a script, or the first error in it; `name` prefixes error messages.
std::variant<std::vector<ReplayStep>, ReplayError> ParseReplay(const std::string& text,
                                                               const std::string& name);
std::variant<std::vector<ReplayStep>, ReplayError> LoadReplay(const std::filesystem::path& file);

// Feeds a script's steps, as their times come, to an EventSystem.
class ReplayPlayer {
 public:
  explicit ReplayPlayer(std::vector<ReplayStep> steps) : _steps(std::move(steps)) {}

  // Delivers every step due at `now` to `events`, scaled to a screen of that size.
  void Feed(double now, EventSystem& events, int screenWidth, int screenHeight);
  bool Finished() const { return _next >= _steps.size(); }

  // A design-screen point on a real screen: engine pixels, y up from the bottom.
  static Vector2 ToScreen(Vector2 design, int screenWidth, int screenHeight);

 private:
  std::vector<ReplayStep> _steps;
  std::size_t _next = 0;
};

// The player for the replay a run was asked for: none for an empty path. False, with the
// reason written to `err`, when the file cannot be played.
bool OpenReplay(const std::filesystem::path& file, std::optional<ReplayPlayer>& replay,
                std::ostream& err);

}  // namespace makiru
