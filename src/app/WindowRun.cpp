/*
 * Builds a windowed run in stages, then loops until the engine is asked to quit. A replay or
 * backend settings that cannot be used end the run with code 2; a failed display, font, data
 * folder or game start gives 1. Each pass of the loop pumps window events into the engine, adds
 * any replay input, steps the game by the time since the last pass, then draws and presents. The
 * engine owned by the game is the state that the window, the renderer and the frame pacing share.
 */
#include "app/WindowRun.h"

#include <algorithm>
#include <optional>
#include <ostream>

#include "app/BackendSetup.h"
#include "app/BackendStatusLog.h"
#include "app/Game.h"
#include "app/ReplayScript.h"
#include "app/StartScreen.h"
#include "platform/Console.h"
#include "platform/UrlOpener.h"
#include "platform/render/SceneRenderer.h"
#include "platform/window/FontSet.h"
#include "platform/window/GameWindow.h"
#include "platform/window/SdlAudioOutput.h"

namespace makiru {
namespace {

// A frame longer than this (a stall, a debugger stop) counts as this long, so the game does
// not leap ahead when it resumes.
constexpr double kLongestFrame = 0.25;

double Seconds(Uint64 counter) {
  return static_cast<double>(counter) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// Sleeps only when a positive target rate, not vertical sync, sets the pace. At 60 a frame has
// 16.7 ms; if its work took 10 ms, 6.7 ms are left and the cast cuts that to a 6 ms delay. A rest
// of 1 ms or less is not slept.
void WaitForFrameEnd(const Engine& engine, Uint64 frameStart) {
  if (engine.VSyncCount() > 0 || engine.TargetFrameRate() <= 0) return;
  const double end = Seconds(frameStart) + 1.0 / engine.TargetFrameRate();
  const double left = end - Seconds(SDL_GetPerformanceCounter());
  if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000));
}

// Writes the frame rate the window really reaches, measured on its real clock, every few
// seconds, with the resolution the frames are drawn at.
class FrameRateMeter {
 public:
  explicit FrameRateMeter(double start) : _start(start) {}

  void Frame(double now, int drawingWidth, int drawingHeight, std::ostream& out) {
    ++_frames;
    // The rate divides by the time really elapsed, not by kInterval, because the frame that
    // crosses the mark ends a little past it: 300 frames in 5.02 s give about 59.8.
    if (now - _start < kInterval) return;
    out << "makiru: " << static_cast<double>(_frames) / (now - _start) << " frames a second ("
        << _frames << " frames in " << now - _start << " s of real time), drawn at " << drawingWidth
        << "x" << drawingHeight << std::endl;
    _start = now;
    _frames = 0;
  }

 private:
  static constexpr double kInterval = 5;
  double _start;
  long long _frames = 0;
};

}  // namespace

int RunWindow(const CommandLine& options, std::ostream& err) {
  std::optional<ReplayPlayer> replay;
  if (!OpenReplay(options.replay, replay, err)) return 2;
  auto backend = ChooseBackend(options);
  if (const auto* error = std::get_if<BackendSettingsError>(&backend)) {
    err << "makiru: " << error->message << "\n";
    return 2;
  }
  // Optionals let both be built inside the try block and still outlive it. Locals are destroyed in
  // reverse order, so the game and the fonts go before the SDL session ends.
  std::optional<SdlSession> sdl;
  std::optional<FontSet> fonts;
  try {
    sdl.emplace(SDL_INIT_VIDEO);
    fonts.emplace(FontSet::Open(FontSet::DefaultFolder()));
  } catch (const SdlError& error) {
    err << "makiru: " << error.what()
        << ".\nWithout a display, run it headless, for example:\n"
           "  makiru --headless --seconds 60\n";
    return 1;
  } catch (const FontMissingError& error) {
    err << "makiru: " << error.what() << "\n";
    return 1;
  }

  GameOptions gameOptions;
  gameOptions.dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
  if (const std::string problem = DataDirProblem(gameOptions.dataDir); !problem.empty()) {
    err << "makiru: " << problem << "\n";
    return 1;
  }
  gameOptions.backend = std::get<BackendChoice>(backend).settings;
  gameOptions.offline = std::get<BackendChoice>(backend).offline;
  // Tells the player on the console when the backend cannot be used, and when it can again.
  const BackendStatusLog backendStatus;
  Game game(gameOptions);
  if (!game.Started()) return 1;
  Engine& engine = game.GetEngine();
  StartScreen::Add(engine, options.show);
  const SdlAudioOutput audio(engine.GetResources().Root());
  // Captures nothing, so the handler holds no reference to this function's locals.
  UrlOpener::SetHandler([](const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0)
      Console::Warning("Cannot open " + url + ": " + SDL_GetError());
  });

  int code = 0;
  try {
    // Declared inside the try block, so the window and renderer are gone before engine.Quit() runs
    // below, on both the normal and the failed path.
    GameWindow window(engine, *fonts, {});
    window.SetOnBack([&engine] { engine.NotifyBackButton(); });
    SceneRenderer renderer;
    DrawList list;
    Uint64 last = SDL_GetPerformanceCounter();
    FrameRateMeter meter(engine.Time().RealtimeSinceStartup());
    while (!engine.QuitRequested()) {
      const Uint64 frameStart = SDL_GetPerformanceCounter();
      window.PumpEvents();
      // The events just pumped may have asked to quit; leaving here avoids one more step and draw.
      if (engine.QuitRequested()) break;
      if (replay)
        replay->Feed(engine.Time().RealtimeSinceStartup(), engine.Events(), engine.ScreenWidth(),
                     engine.ScreenHeight());
      const double dt = std::min(kLongestFrame, Seconds(frameStart - last));
      // Takes the real start, not the shortened one, so time cut off is dropped for good: after a
      // 3 s stall the game advances 0.25 s and the other 2.75 s are never made up.
      last = frameStart;
      engine.Step(dt);
      // Set again after every step, because the game may change the setting while it runs.
      window.SetVSync(engine.VSyncCount());
      renderer.BuildFrame(engine, window.DrawingWidth(), window.DrawingHeight(), list);
      window.Present(list);
      meter.Frame(engine.Time().RealtimeSinceStartup(), window.DrawingWidth(),
                  window.DrawingHeight(), err);
      WaitForFrameEnd(engine, frameStart);
    }
  } catch (const SdlError& error) {
    err << "makiru: the window failed: " << error.what() << "\n";
    code = 1;
  }
  // Idempotent: after a close it has run already; after a failure it saves the stats now.
  engine.Quit();
  return code;
}

}  // namespace makiru
