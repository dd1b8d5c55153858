/*
 * Carries one handshake from Initialize to a filled shared state. Initialize stores the
 * configuration and, once a connection is available, starts InitializeRoutine, which builds its
 * form on CreateRequest, yields until the answer is in, and checks the whole answer in local
 * variables before it changes the player id, settings or gate. A non-zero _playerId is the one
 * mark of success, and IsInitialized, ServerTimeNow and the repeat checks all read it. A refused
 * answer goes through OnInitializationFailed, which queues Initialize again with the configuration
 * held by then.
 */
#include "backend/ZelTq.h"

#include <charconv>

#include "backend/ZelTqHelper.h"
#include "backend/ZelTqLiveTune.h"
#include "backend/ZelTqRemoteSettings.h"
#include "kit/CoroutineController.h"
#include "kit/InternetConnectionController.h"
#include "kit/Json.h"
#include "platform/ClassWideReset.h"
#include "platform/Engine.h"
#include "platform/net/HttpWait.h"

namespace makiru {

Event<const kit::JsonObject&, const ZelTqGameSettings&> ZelTq::Initialized;
Event<InitializationStatus> ZelTq::StatusChanged;
std::string ZelTq::ZelTqTrackerUrl;
int ZelTq::SimulatePlatform = 0;
ZelLog ZelTq::Log("ZelTq", DebugLevels::Debug);
// 0 stands for "not initialized", so an answer that carries 0 as its player id has to be refused.
std::int64_t ZelTq::_playerId = 0;
InitializationStatus ZelTq::_status = InitializationStatus::NotStarted;
bool ZelTq::_failedOnce = false;
std::string ZelTq::_lastFailure;
std::optional<kit::JsonObject> ZelTq::_parameters;
ZelTqGameSettings ZelTq::_gameSettings;
// Device clock minus server clock, so it is positive when the device runs ahead.
std::chrono::milliseconds ZelTq::_serverClientTimeDiff{0};
UtcDateTime ZelTq::_serverTime{};
std::shared_ptr<ZelTqConfig> ZelTq::_config;
std::unique_ptr<ZelTqReporting> ZelTq::_reporting;
std::unique_ptr<ZelTqPlayerProgress> ZelTq::_playerProgress;
std::shared_ptr<ZelTqLiveTune> ZelTq::_liveTune;
std::unique_ptr<ZelRemoteSettingsProvider> ZelTq::_remoteSettings;
// Built on Initialized, so it must stay defined below it: statics of one source file are
// constructed in the order they are written.
ReadinessGate<const kit::JsonObject&, const ZelTqGameSettings&> ZelTq::_initializedGate{
    ZelTq::Initialized};

namespace {

using kit::JsonObject;
using kit::JsonValue;

const ClassWideReset zelTqReset([] { ZelTq::Reset(); });

// The accepted parts of a handshake answer, read before anything is changed, so that an
// answer missing one of them leaves the client as it was.
struct HandshakeAnswer {
  std::int64_t playerId = 0;
  ZelTqGameSettings gameSettings;
};

// Fills `problem` only when it returns nullopt. The settings must arrive as a string that itself
// holds JSON; a "gameSettings" member that is a nested object has no string to read and is
// refused.
std::optional<HandshakeAnswer> ReadHandshakeAnswer(const JsonObject& answer, std::string& problem) {
  HandshakeAnswer read;
  const JsonValue* playerId = JsonValue::Find(answer, "playerId");
  if (!playerId || !playerId->IsInteger() || *playerId->AsInteger() == 0) {
    problem = "the answer has no integer \"playerId\"";
    return std::nullopt;
  }
  read.playerId = *playerId->AsInteger();
  const JsonValue* settingsText = JsonValue::Find(answer, ZelTq::GameSettingsKey);
  const std::string* text = settingsText ? settingsText->AsString() : nullptr;
  auto settings = text ? ZelTqGameSettings::FromJson(*text) : std::nullopt;
  if (!settings) {
    problem = "the answer has no readable \"gameSettings\"";
    return std::nullopt;
  }
  read.gameSettings = std::move(*settings);
  return read;
}

// The server's own words from an answer, made safe to print on one line and kept short.
std::string ServerMessage(const std::optional<JsonObject>& answer) {
  constexpr std::size_t kLongest = 160;
  const JsonValue* message = answer ? JsonValue::Find(*answer, "message") : nullptr;
  const std::string* text = message ? message->AsString() : nullptr;
  if (!text) return {};
  std::string shown;
  for (const char c : *text) {
    // Tested before a byte is added: a message of exactly 160 bytes is returned whole, and one of
    // 161 gives its first 160 and "...".
    if (shown.size() == kLongest) return shown + "...";
    shown += (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  return shown;
}

// Why a handshake attempt failed, in words a person reads.
std::string FailureReason(const HttpResponse& response, const std::optional<JsonObject>& answer,
                          const std::string& problem) {
  // Status 0 means that no HTTP answer came, so only the transport's error text can explain the
  // failure.
  if (response.status == 0) return response.error.empty() ? "no answer" : response.error;
  // An answer with an HTTP error is not read for the handshake, but may still say why.
  std::optional<JsonObject> read = answer;
  if (!read) {
    JsonValue body = kit::Json::Deserialize(response.body);
    if (JsonObject* members = body.AsObject()) read = std::move(*members);
  }
  const std::string message = ServerMessage(read);
  const std::string because = message.empty() ? "" : ": " + message;
  // The status is tested before the answer, because for any status but 200 the routine leaves
  // `answer` empty and "not a JSON object" would hide the real reason.
  if (response.status != 200) return "HTTP status " + std::to_string(response.status) + because;
  if (!answer) return "the answer is not a JSON object";
  // Set only when the return code was accepted but the player id or the settings were not.
  if (!problem.empty()) return problem;
  // What is left is a readable answer that GetServerResult turned down. Code 7 with the message
  // "closed" gives "the backend refused the request (ServerReturnCode 7): closed".
  const JsonValue* code = JsonValue::Find(*answer, "ServerReturnCode");
  return "the backend refused the request (ServerReturnCode " +
         (code ? code->ToText() : std::string("missing")) + ")" + because;
}

// The shortest text that reads back as the same number, as the invariant culture writes it.
template <typename Number>
std::string InvariantText(Number version) {
  // 32 characters hold the shortest form of any float or double. The number keeps its own type on
  // purpose: the float 1.3 is written "1.3", but widened to double first it would come out as
  // 1.2999999523162842.
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, version).ptr;
  return std::string(text, end);
}

}  // namespace

// Each construction replaces the game settings and the tuner, while the reporters are made once
// and kept. The settings are stored first because the progress tracker's flag is read from them.
ZelTq::ZelTq(ZelTqGameSettings gameSettings) {
  _gameSettings = std::move(gameSettings);
  // The reporters live until the engine ends: their waiting callbacks (gates, retries,
  // routines) are cleared with them then, never before.
  if (!_reporting) _reporting = std::make_unique<ZelTqReporting>();
  // The flag is read only when the tracker is made; a later construction with another value does
  // not pass it on.
  if (!_playerProgress)
    _playerProgress =
        std::make_unique<ZelTqPlayerProgress>(_gameSettings.PersistentProgressEnabled());
  _liveTune = ZelTqLiveTune::Create();
}

// Puts the fields back directly, without SetStatus, so no status change is announced. Afterwards
// Reporting and PlayerProgress have no object to return until a constructor has run again;
// HasReporters tells whether they do.
void ZelTq::Reset() {
  _initializedGate.Reset();
  Initialized.Clear();
  StatusChanged.Clear();
  ZelTqTrackerUrl.clear();
  SimulatePlatform = 0;
  _playerId = 0;
  _status = InitializationStatus::NotStarted;
  _failedOnce = false;
  _lastFailure.clear();
  _parameters.reset();
  _gameSettings = {};
  _serverClientTimeDiff = std::chrono::milliseconds{0};
  _serverTime = {};
  _config.reset();
  _playerProgress.reset();
  _reporting.reset();
  _liveTune.reset();
  _remoteSettings.reset();
}

// The reference is good until Reset destroys the provider; the next call after that makes a new
// one.
ZelRemoteSettingsProvider& ZelTq::RemoteSettings() {
  if (!_remoteSettings) _remoteSettings = std::make_unique<ZelTqRemoteSettings>();
  return *_remoteSettings;
}

// Stores the status before raising the event, so a listener that calls Status() reads the new
// value. Setting the current status again raises nothing.
void ZelTq::SetStatus(InitializationStatus status) {
  if (status == _status) return;
  _status = status;
  StatusChanged.Raise(status);
}

void ZelTq::SetServerTime(UtcDateTime value) {
  _serverTime = value;
  // With the device at 12:00:30 and the server at 12:00:00 the difference is +30 s, and
  // ServerTimeNow takes it off the device's time again.
  _serverClientTimeDiff = DateTimeExtensions::UtcNow() - value;
  Log.Info("Server Time is set to " + DateTimeExtensions::ToInvariantGeneral(ServerTimeNow()) +
           " Time Difference is " +
           std::to_string(std::chrono::duration<double>(_serverClientTimeDiff).count()));
}

// Until a player id is held the plain device time is returned, even if SetServerTime has already
// been called.
UtcDateTime ZelTq::ServerTimeNow() {
  const UtcDateTime now = DateTimeExtensions::UtcNow();
  return IsInitialized() ? now - _serverClientTimeDiff : now;
}

// Serves both the game's first call and every retry. A missing configuration or a game id of 0
// ends here with the status unchanged and no retry queued.
void ZelTq::Initialize(std::shared_ptr<ZelTqConfig> config) {
  if (IsInitialized()) {
    Log.Error("Already initialized!", "Initialize");
    return;
  }
  _config = std::move(config);
  if (!_config || _config->GameId() == 0) {
    Log.Error("Please change default gameId to a valid value!");
    return;
  }
  if (!InternetConnectionController::HasConnection())
    SetStatus(InitializationStatus::WaitingToConnectInternet);
  InternetConnectionController::DoAfterConnectionAvailable([] {
    Log.Debug("Initialization is started");
    SetStatus(InitializationStatus::Initializing);
    CoroutineController::StartCoroutine(InitializeRoutine());
  });
}

void ZelTq::DoAfterInitialized(
    std::function<void(const JsonObject&, const ZelTqGameSettings&)> action) {
  // The answer and the settings are read when the action runs: the gate passes no arguments.
  _initializedGate.DoAfterReady([action = std::move(action)] {
    // Stands in when no answer is held, so the action always gets a valid object. Both choices are
    // existing objects, so the answer is passed by reference and not copied.
    static const JsonObject kNoAnswer;
    action(_parameters ? *_parameters : kNoAnswer, _gameSettings);
  });
}

void ZelTq::DoAfterInitialized(std::function<void()> action) {
  _initializedGate.DoAfterReady(std::move(action));
}

// Usable before Initialize: with no configuration the secret key is empty and the game id is "0".
HttpForm ZelTq::CreateRequest() {
  HttpForm form;
  form.AddField("clientApiVersion", InvariantText(_clientApiVersion));
  form.AddField("secretKey", _config ? _config->SecretKey() : std::string());
  form.AddField("gameId", std::to_string(_config ? _config->GameId() : 0));
  return form;
}

void ZelTq::OpenStorePage() {
  // The kit runs as the Android build, so the store is Google Play.
  const std::string url = "https://play.google.com/store/apps/details?id=" +
                          HttpForm::Escape(_gameSettings.AppStoreId());
  if (!Engine::Current().GetDevice().OpenUrl(url))
    Log.Error("The store page cannot be opened: " + url, "OpenStorePage");
}

// Yields once, for the answer. The local `config` reference is used only before that yield; later
// steps go through _config, since another Initialize call can replace the configuration during the
// wait.
Routine ZelTq::InitializeRoutine() {
  // Asked again because an earlier handshake may have succeeded while this one was waiting for a
  // connection.
  if (IsInitialized()) {
    Log.Error("Already initialized!", "InitializeRoutine");
    co_return;
  }
  // The wait for the advertising identifier belongs to iOS; this build is Android's.
  const ZelTqConfig& config = *_config;
  const std::optional<std::string> advertisingId = config.AdvertisingId();
  Log.Debug("GameId: " + std::to_string(config.GameId()) +
            "\nPlatform: " + std::to_string(config.PlatformId()) +
            "\nDeviceId: " + config.DeviceId() + "\nAdvertisingId: " + advertisingId.value_or("") +
            "\nUserAge: " + std::to_string(config.UserAge()) + "\nLanguage: " + config.Language() +
            "\nDeviceModel: " + config.DeviceModel() + "\nDeviceOs: " + config.DeviceOs());

  HttpRequest request;
  request.form = CreateRequest();
  request.form.AddField("platform", std::to_string(config.PlatformId()));
  request.form.AddField("environment", std::to_string(config.Environment()));
  request.form.AddField("deviceId", config.DeviceId());
  request.form.AddField("userAge", std::to_string(config.UserAge()));
  request.form.AddField("lang", config.Language());
  request.form.AddField("deviceModel", config.DeviceModel());
  request.form.AddField("deviceOs", config.DeviceOs());
  request.form.AddField("clientVersion", InvariantText(config.ClientVersion()));
  // Remembered across the wait, because the identifier may be marked as delivered only once the
  // backend has accepted this very request.
  const bool advertiserIdSent = advertisingId && !advertisingId->empty();
  if (advertiserIdSent) request.form.AddField("advertiserId", *advertisingId);

  request.url = ZelTqTrackerUrl + "/initialize";
  request.chunkedTransfer = false;
  Log.Debug("Sending INITIALIZATION request to server: " + ZelTqTrackerUrl);
  request.timeoutSeconds = 5;
  // Nothing but Reset clears _failedOnce. A retry therefore passes through Initializing and then
  // this status before its request goes out.
  if (_failedOnce) {
    SetStatus(InitializationStatus::RetryingToSolveConnectionProblems);
    request.timeoutSeconds = 10;
  }

  // Kept in the routine's own frame, so the operation and the response read from it last through
  // the yield.
  const auto operation = Engine::Current().Http().Send(std::move(request));
  // Made before the yield: GCC 12 destroys a temporary with a capturing lambda twice when it is
  // built inside the co_yield expression.
  WaitInstruction answered = UntilAnswered(operation);
  co_yield std::move(answered);
  Log.Debug("Received initialization response.");

  const HttpResponse& response = operation->Response();
  std::optional<JsonObject> answer;
  // GetServerResult runs only for status 200; otherwise `answer` stays empty, and the next line
  // then drops the answer of the attempt before.
  bool accepted = response.status == 200 && ZelTqHelper::GetServerResult(response.body, answer);
  _parameters = answer;
  std::optional<HandshakeAnswer> read;
  std::string problem;
  if (accepted) {
    read = ReadHandshakeAnswer(*answer, problem);
    if (!read) {
      Log.Error("Initialization answer refused: " + problem, "InitializeRoutine");
      accepted = false;
    }
  }
  if (!accepted) {
    Log.Error("Initialization FAILED!\nresponseCode: " + std::to_string(response.status) +
              "\nerror: " + response.error + "\ntext: " + response.body);
    _lastFailure = FailureReason(response, answer, problem);
    OnInitializationFailed();
    co_return;
  }
  _lastFailure.clear();

  // From here on the shared state changes. The id comes first because ServerTimeNow, which
  // SetServerTime logs below, applies the clock difference only once it is set.
  _playerId = read->playerId;
  // Without "abTestId" the stored test and group stay as they are; with it, a group that is
  // missing or not an integer becomes 0.
  if (const JsonValue* abTestId = JsonValue::Find(*answer, "abTestId")) {
    const JsonValue* abTestGroup = JsonValue::Find(*answer, "abTestGroup");
    _config->SetAbTestId(static_cast<int>(abTestId->AsInteger().value_or(0)));
    _config->SetAbTestGroup(
        static_cast<int>(abTestGroup ? abTestGroup->AsInteger().value_or(0) : 0));
  }
  if (advertiserIdSent) _config->SetIsAdvertisingIdUpdated(true);
  _gameSettings.CopyFrom(read->gameSettings);
  // Opened only after the id, the configuration and the settings are filled, since waiting actions
  // read them when they run.
  _initializedGate.SetReady(true);
  // Optional: a missing or non-integer time leaves the clock difference alone and does not fail
  // the handshake.
  if (const JsonValue* serverTime = JsonValue::Find(*answer, ServerTimeKey))
    if (const auto milliseconds = serverTime->AsInteger())
      SetServerTime(DateTimeExtensions::FromUnixTimestamp(*milliseconds));
  Initialized.Raise(*_parameters, _gameSettings);
  SetStatus(InitializationStatus::Initialized);
  Log.Debug("Initialization to TQ server completed! PlayerId: " + std::to_string(_playerId),
            "InitializeRoutine");
}

void ZelTq::OnInitializationFailed() {
  _failedOnce = true;
  // _config is read when the retry fires, so a configuration given in the meantime is the one
  // used. Going through Initialize also makes a retry wait for a connection, and ends it if a
  // handshake has succeeded by then.
  CoroutineController::DoAfterGivenTime(
      RetryIntervalInSeconds, [] { Initialize(_config); }, std::nullopt, false, true);
  // Comes after the retry is queued, so listeners to Failed run with the next attempt already
  // waiting.
  SetStatus(InitializationStatus::Failed);
}

}  // namespace makiru
