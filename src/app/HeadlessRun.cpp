#include "app/HeadlessRun.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/AutoplayBot.h"
#include "app/BackendSetup.h"
#include "app/BackendStatusLog.h"
#include "app/Game.h"
#include "app/ReplayScript.h"
#include "app/RunCounters.h"
#include "app/Screenshot.h"
#include "app/StartScreen.h"
#include "app/TapDriver.h"
#include "backend/ZelRemoteSettingsProvider.h"
#include "backend/ZelTq.h"
#include "backend/ZelTqControllerBase.h"
#include "backend/ZelTqLiveTune.h"
#include "game/InGameController.h"
#include "navigation/Nav.h"
#include "persistence/PlayerData.h"
#include "platform/Json.h"
#include "platform/audio/SoundEffects.h"
#include "platform/window/Letterbox.h"
#include "platform/window/OffscreenCanvas.h"

namespace makiru {
namespace {

// The longest real wait, over all frames together, for a request that has no time-out of its
// own: a server that holds such a request open delays the run by this much once, not per
// frame.
constexpr double kLongestNetworkWait = 3;

}  // namespace

int RunHeadless(const CommandLine& options, std::ostream& out, std::ostream& err) {
  std::optional<ReplayPlayer> replay;
  if (!OpenReplay(options.replay, replay, err)) return 2;
  auto backend = ChooseBackend(options);
  if (const auto* error = std::get_if<BackendSettingsError>(&backend)) {
    err << "makiru: " << error->message << "\n";
    return 2;
  }
  std::unique_ptr<OffscreenCamera> camera;
  if (!options.screenshot.empty()) {
    if (const std::string problem = ScreenshotPathProblem(options.screenshot); !problem.empty()) {
      err << "makiru: " << problem << "\n";
      return 2;
    }
    auto opened = OffscreenCamera::Open(options.size);
    if (auto* problem = std::get_if<std::string>(&opened)) {
      err << "makiru: cannot draw the screenshot: " << *problem << "\n";
      return 1;
    }
    camera = std::move(std::get<std::unique_ptr<OffscreenCamera>>(opened));
  }

  GameOptions gameOptions;
  gameOptions.dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
  if (const std::string problem = DataDirProblem(gameOptions.dataDir); !problem.empty()) {
    err << "makiru: " << problem << "\n";
    return 1;
  }
  gameOptions.backend = std::get<BackendChoice>(backend).settings;
  gameOptions.offline = std::get<BackendChoice>(backend).offline;
  RunCounters counters;
  BackendStatusLog backendStatus;
  Game game(gameOptions);
  if (!game.Started()) return 1;
  Engine& engine = game.GetEngine();
  StartScreen::Add(engine, options.show);
  // The game's portrait screen inside the size asked for, as a window of that size shows it.
  const Viewport screen = Letterbox(options.size.width, options.size.height);
  engine.SetScreenSize(screen.width, screen.height);
  engine.GetDisplay().SetResolution({screen.width, screen.height});

  // The frame in which the game's gate opened: the same offline as online, since nothing
  // waits on the network.
  long long gateFrame = -1;
  long long ran = 0;
  ZelTqControllerBase::DoAfterInitialized([&] { gateFrame = ran; });

  const double frame = 1.0 / options.fps;
  // A picture asked for after the end of the run lengthens the run to it.
  const double until = std::max(options.seconds, options.screenshotAt.value_or(0));
  const long long frames = std::llround(until * options.fps);
  const long long shotFrame =
      options.screenshotAt ? std::llround(std::ceil(*options.screenshotAt * options.fps - 1e-6))
                           : frames;
  TapDriver finger(engine, options.tapRate);
  std::optional<AutoplayBot> bot;
  if (options.autoplay) bot.emplace(engine);
  bool shot = false;
  auto enoughLevels = [&] {
    return options.levels > 0 && static_cast<double>(counters.LevelsCompleted()) >= options.levels;
  };
  const long long backgroundFrame =
      options.backgroundAt ? std::llround(std::ceil(*options.backgroundAt * options.fps - 1e-6))
                           : frames + 1;
  for (; ran < frames && !engine.QuitRequested() && !enoughLevels(); ++ran) {
    if (ran == backgroundFrame) {
      engine.NotifyPause(true);
      engine.NotifyFocus(false);
    }
    // A player who has left the game touches it no more.
    if (ran < backgroundFrame) {
      finger.BeforeFrame(frame);
      if (bot) bot->BeforeFrame(frame);
      if (replay)
        replay->Feed(engine.Time().RealtimeSinceStartup(), engine.Events(), engine.ScreenWidth(),
                     engine.ScreenHeight());
    }
    // Network time costs no simulated time: the frame waits for the answers in flight, each
    // bounded by its own time-out (or, without one, by kLongestNetworkWait in all).
    if (engine.Http().HasInFlight()) engine.Http().AwaitInFlight(kLongestNetworkWait);
    engine.Step(frame);
    if (camera && !shot && ran + 1 >= shotFrame) {
      camera->Draw(engine);
      shot = true;
    }
  }
  if (camera && !shot) camera->Draw(engine);
  // The game quits as the application does before the picture is written, so a picture that
  // cannot be written never costs the save.
  engine.Quit();
  int code = 0;
  if (camera) {
    try {
      camera->Save(options.screenshot);
    } catch (const ScreenshotError& error) {
      err << "makiru: " << error.what() << "\n";
      code = 1;
    }
  }

  const InGameController* inGame = engine.FindObjectOfType<InGameController>();
  const LevelBehaviour* level = inGame ? inGame->CurrentLevel() : nullptr;
  Json summary;
  // Counted from the frames rather than summed clock time, which carries rounding noise.
  summary["sim_seconds"] = static_cast<double>(ran) / options.fps;
  summary["frames"] = ran;
  summary["gate_open"] = ZelTqControllerBase::IsInitialized();
  summary["gate_frame"] = gateFrame;
  summary["player_level"] = PlayerData::PlayerLevel();
  summary["level"] = level ? level->GetGameObject().Name() : std::string();
  summary["money"] = PlayerData::Money();
  summary["cuts"] = counters.Cuts();
  summary["pieces_eaten"] = counters.PiecesEaten();
  summary["levels_completed"] = counters.LevelsCompleted();
  summary["league_index"] = PlayerData::LeaderboardLeagueIndex();
  summary["league_position"] = PlayerData::LeaderboardPosition();
  summary["backend_status"] = ToString(ZelTq::Status());
  summary["backend_attempts"] = backendStatus.Attempts();
  summary["update_required"] = backendStatus.UpdatesRequired();
  // The popup on the screen at the end, so that a run can tell what the player is shown.
  const ContentBase* popup = Nav::Popup() ? Nav::Popup()->ActiveView() : nullptr;
  summary["popup"] = popup ? popup->ContentType() : std::string();
  // The remote values the run played with, in their text form.
  Json remoteValues = Json::object();
  for (const std::string& key : ZelTq::RemoteSettings().Keys())
    remoteValues[key] = ZelTq::RemoteSettings().GetString(key, "");
  summary["remote_values"] = remoteValues;
  summary["player_id"] = ZelTq::PlayerId();
  // The AB test as the client holds it from the handshake, "ID:GROUP"; an id of 0 is none.
  const ZelTqConfig* config = ZelTq::Config();
  summary["ab_test"] =
      config && config->AbTestId() != 0
          ? Json(std::to_string(config->AbTestId()) + ":" + std::to_string(config->AbTestGroup()))
          : Json(nullptr);
  if (ZelTq::HasReporters()) {
    // What this run measured for the reports, to compare with what the backend counted.
    summary["session_seconds_measured"] = ZelTq::Reporting().SessionReporting().MeasuredSeconds();
    summary["progress_steps_stopped"] = ZelTq::PlayerProgress().StoppedSteps();
    summary["progress_seconds_stopped"] = ZelTq::PlayerProgress().StoppedSeconds();
  }
  summary["device_id"] = engine.Store().GetString("tqDeviceId");
  // What the game asked to hear; a headless run plays nothing aloud.
  Json sounds = Json::object();
  for (const char* effect : SoundEffects::All) sounds[effect] = SoundEffects::PlayCount(effect);
  summary["sounds"] = sounds;
  const ZelTqLiveTune* tuner = ZelTq::LiveTune();
  const std::optional<int> quality = tuner ? tuner->QualitySettingInForce() : std::nullopt;
  summary["quality_level"] = quality ? Json(*quality) : Json(nullptr);
  const Resolution drawing = engine.GetDisplay().CurrentResolution();
  summary["draw_size"] = std::to_string(drawing.width) + "x" + std::to_string(drawing.height);
  if (camera && code == 0) summary["screenshot"] = options.screenshot.string();
  out << summary.dump() << std::endl;
  return code;
}

}  // namespace makiru
