/*
 * Turns pointer script text into time-stamped steps and plays them into an EventSystem. OpenReplay
 * loads a file through LoadReplay, which hands the whole text to ParseReplay; the first bad line
 * ends parsing, so OpenReplay builds a player only from a complete script in time order. Feed
 * relies on that order, walking one index forward through the steps from frame to frame.
 */
#include "app/ReplayScript.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/ui/EventSystem.h"

namespace makiru {
namespace {

constexpr float kDesignWidth = 1125;
constexpr float kDesignHeight = 2436;

// Takes a whole word and requires strtod to use all of it, so "1.5x" fails instead of reading as
// 1.5. "nan", "inf" and overflowing values such as 1e999 are refused too.
bool ReadNumber(std::istringstream& in, double& out) {
  std::string word;
  if (!(in >> word)) return false;
  char* end = nullptr;
  out = std::strtod(word.c_str(), &end);
  return *end == '\0' && std::isfinite(out);
}

}  // namespace

std::variant<std::vector<ReplayStep>, ReplayError> ParseReplay(const std::string& text,
                                                               const std::string& name) {
  std::vector<ReplayStep> steps;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    auto fail = [&](const std::string& what) {
      return ReplayError{name + ":" + std::to_string(number) + ": " + what};
    };
    // A NUL would silently end the line for every reader after this one.
    if (line.find('\0') != std::string::npos) return fail("the line holds a NUL byte");
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    std::string first;
    // This read only tells a blank line from a filled one; the stream is then rebuilt so that the
    // time is read from the start of the line.
    if (!(in >> first)) continue;
    in = std::istringstream(line);
    ReplayStep step;
    if (!ReadNumber(in, step.time) || step.time < 0)
      return fail("the line must start with a time in seconds (0 or more)");
    // Equal times pass and keep their file order. An earlier time must fail, because Feed stops at
    // the first step not yet due and would deliver it late.
    if (!steps.empty() && step.time < steps.back().time)
      return fail("the time " + std::to_string(step.time) + " is earlier than the line before");
    std::string action;
    in >> action;
    if (action == "press")
      step.action = PointerAction::Press;
    else if (action == "move")
      step.action = PointerAction::Move;
    else if (action == "release")
      step.action = PointerAction::Release;
    else if (action == "tap")
      step.action = PointerAction::Tap;
    else
      return fail("unknown action \"" + action + "\" (press, move, release or tap)");
    double x = 0, y = 0;
    if (!ReadNumber(in, x) || !ReadNumber(in, y))
      return fail(action + " needs a position: x and y in pixels of the 1125 x 2436 screen");
    std::string extra;
    if (in >> extra) return fail("unexpected \"" + extra + "\" after the position");
    step.design = {static_cast<float>(x), static_cast<float>(y)};
    steps.push_back(step);
  }
  return steps;
}

std::variant<std::vector<ReplayStep>, ReplayError> LoadReplay(const std::filesystem::path& file) {
  std::error_code error;
  // Tested first because opening a folder as a stream can succeed on some platforms and then read
  // as an empty script.
  if (std::filesystem::is_directory(file, error))
    return ReplayError{"cannot read the replay file " + file.string() + ": it is a folder"};
  // Cleared so that a failed open cannot report the reason of some earlier call.
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    const std::string reason = errno ? std::strerror(errno) : "it cannot be opened";
    return ReplayError{"cannot read the replay file " + file.string() + ": " + reason};
  }
  std::stringstream text;
  text << in.rdbuf();
  return ParseReplay(text.str(), file.string());
}

// Scales each axis on its own and flips y: on a 450 x 975 screen, design (562, 1200) becomes about
// (224.8, 494.7).
Vector2 ReplayPlayer::ToScreen(Vector2 design, int screenWidth, int screenHeight) {
  const float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
  return {design.x * w / kDesignWidth, h - design.y * h / kDesignHeight};
}

// A long frame may deliver several steps in one call, in script order; _next outlives the call, so
// no step is delivered twice.
void ReplayPlayer::Feed(double now, EventSystem& events, int screenWidth, int screenHeight) {
  for (; _next < _steps.size() && _steps[_next].time <= now; ++_next) {
    const ReplayStep& step = _steps[_next];
    const Vector2 at = ToScreen(step.design, screenWidth, screenHeight);
    switch (step.action) {
      case PointerAction::Press:
        events.PointerDown(at);
        break;
      case PointerAction::Move:
        events.PointerMove(at);
        break;
      case PointerAction::Release:
        events.PointerUp(at);
        break;
      case PointerAction::Tap:
        events.PointerDown(at);
        events.PointerUp(at);
        break;
    }
  }
}

bool OpenReplay(const std::filesystem::path& file, std::optional<ReplayPlayer>& replay,
                std::ostream& err) {
  if (file.empty()) return true;
  auto loaded = LoadReplay(file);
  if (auto* problem = std::get_if<ReplayError>(&loaded)) {
    err << "makiru: " << problem->message << "\n";
    return false;
  }
  replay.emplace(std::get<std::vector<ReplayStep>>(std::move(loaded)));
  return true;
}

}  // namespace makiru
