/*
 * Times named steps and uploads the stopped ones in batches. Starting a step puts it in the
 * running list; stopping moves it to the finalized list and sends at once, or to the waiting list
 * while a batch is under way or still unanswered. SendProgressRoutine gives a batch its upload id
 * just before the first request, and a non-empty id freezes the finalized list until an answer
 * settles it. The waiting list then becomes the next batch. Changes to these lists are mirrored in
 * the key-value store, from which the constructor picks up an unfinished upload.
 */
#include "backend/ZelTqPlayerProgress.h"

#include <cstdio>

#include "backend/ZelTq.h"
#include "backend/ZelTqControllerBase.h"
#include "backend/ZelTqHelper.h"
#include "kit/CoroutineController.h"
#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/JsonReading.h"
#include "platform/net/HttpWait.h"
#include "platform/store/KeyValueStore.h"

namespace makiru {

namespace {

constexpr const char* kFinalizedKey = "tqPlayerProgress";
constexpr const char* kNonFinalizedKey = "tqNonFinalizedPlayerProgress";
constexpr const char* kGameStartKey = "tqProgressGameStart";
constexpr const char* kLevelKey = "tqProgressLevel";
constexpr const char* kUploadIdKey = "tqProgressUploadId";
constexpr const char* kWaitingKey = "tqWaitingPlayerProgress";
constexpr const char* kSendKey = "tqSendProgress";
constexpr const char* kRetryKey = "tqRetrySendProgress";
constexpr const char* kStoppedStepsKey = "tqStoppedProgressSteps";
constexpr const char* kStoppedSecondsKey = "tqStoppedProgressSeconds";
constexpr const char* kGameStart = "GameStart";

constexpr const char* kStatusHelp =
    "Stop progress could not be initiated. Please send one of the following options as status "
    "parameter:\n- 0: Player failed the level.\n- 1: Player succeeded the level.\n- 2: Player "
    "failed the level, but still increase the player's level in TQ.";

KeyValueStore& Store() {
  return Engine::Current().Store();
}

// Whether the backend asked for the batch again: no answer object at all, or code -1.
bool AsksForRetry(const std::optional<kit::JsonObject>& answer) {
  if (!answer) return true;
  const kit::JsonValue* code = kit::JsonValue::Find(*answer, "ServerReturnCode");
  // An answer object without a code is final: it ends the batch just as a code other than -1 does.
  if (!code) return false;
  // The code is accepted as a number or as text, so -1 and "-1" both ask for a resend.
  if (const auto number = code->AsInteger()) return *number == -1;
  if (const std::string* text = code->AsString()) return *text == "-1";
  return false;
}

}  // namespace

// The order here matters: the stored upload id and both stopped lists are read before the first
// send, because that send must reuse the id if the batch has already gone out once.
ZelTqPlayerProgress::ZelTqPlayerProgress(bool persistentProgressEnabled)
    : _isPersistent(persistentProgressEnabled) {
  // The flag stays false until the client is initialized. This callback is registered ahead of the
  // one a send below may add, since a send that finds the flag false after initialization throws
  // all steps away.
  ZelTq::DoAfterInitialized(
      [this] { _isTrackProgressActive = ZelTq::GameSettings().TrackProgress(); });
  _subscriptions += ZelTqControllerBase::PauseStateChanged.Add(
      EventHandler<bool>::Bind<&ZelTqPlayerProgress::OnPauseStateChanged>(this));
  _subscriptions += ZelTqControllerBase::FocusStateChanged.Add(
      EventHandler<bool>::Bind<&ZelTqPlayerProgress::OnFocusStateChanged>(this));

  // "GameStart" is measured from here until the first level is started, and only while the stored
  // flag says it has not been stopped before.
  if (!Store().GetBool(kGameStartKey)) StartProgress(kGameStart);
  _uploadId = Store().GetString(kUploadIdKey);
  _waitingToBeSentProgressList = ReadStored(kWaitingKey);
  if (Store().HasKey(kFinalizedKey)) _finalizedPlayerProgressDictionary = ReadStored(kFinalizedKey);
  if (_finalizedPlayerProgressDictionary.empty()) {
    // A batch that is gone cannot be resent: what waited behind it becomes the next batch.
    _uploadId.clear();
    std::swap(_finalizedPlayerProgressDictionary, _waitingToBeSentProgressList);
  }
  // Steps left from an earlier run go out without waiting for another stop.
  if (!_finalizedPlayerProgressDictionary.empty()) SendProgress();
  if (_isPersistent && Store().HasKey(kNonFinalizedKey))
    _nonFinalizedProgressDictionary = ReadStored(kNonFinalizedKey);
}

int ZelTqPlayerProgress::ProgressLevel() {
  return Store().GetInt(kLevelKey, 1);
}

// Pads to three digits but does not cut: 7 gives "L007" and 1234 gives "L1234". The buffer holds
// the longest int with its sign.
std::string ZelTqPlayerProgress::LevelStepName(int level) {
  char name[24];
  std::snprintf(name, sizeof name, "L%03d", level);
  return name;
}

// Linear search that keeps the list's order. The pointer goes into the vector, so adding or
// erasing an entry can leave it dangling.
PlayerProgress* ZelTqPlayerProgress::Find(Steps& steps, const std::string& key) {
  for (auto& [stepKey, step] : steps)
    if (stepKey == key) return &step;
  return nullptr;
}

void ZelTqPlayerProgress::StartProgress(const std::string& stepName) {
  Log.Debug("Progress Started: " + stepName);
  AddNonFinalized(PlayerProgress(stepName));
}

void ZelTqPlayerProgress::StartProgress() {
  StartProgress(ProgressLevel());
}

// The first level started also ends "GameStart". The flag is set before the stop, so the save at
// the end of StopProgress writes both together.
void ZelTqPlayerProgress::StartProgress(int level) {
  if (!CheckLevel(level)) return;
  if (!Store().GetBool(kGameStartKey)) {
    Store().SetBool(kGameStartKey, true);
    StopProgress(kGameStart, 1);
  }
  StartProgress(LevelStepName(level));
}

bool ZelTqPlayerProgress::CheckLevel(int level) {
  if (level >= 1) return true;
  Log.Error("Level can NOT be lower than 1!");
  return false;
}

void ZelTqPlayerProgress::AddNonFinalized(PlayerProgress progress) {
  // A name can run only once. When persistent, the entry may come from an earlier run and is
  // resumed; otherwise the second start is refused and the first measurement goes on.
  if (PlayerProgress* existing = Find(_nonFinalizedProgressDictionary, progress.stepName)) {
    if (_isPersistent)
      existing->Resume();
    else
      Log.Error("Same progress with key: " + progress.stepName + "is ALREADY being tracked!");
    return;
  }
  std::string name = progress.stepName;
  _nonFinalizedProgressDictionary.emplace_back(std::move(name), std::move(progress));
}

// Shared lookup for stop, pause and resume. An unknown name is logged twice, once under this
// method's name and once under the caller's, and gives null, which callers treat as nothing to do.
PlayerProgress* ZelTqPlayerProgress::GetNonFinalizedProgress(const std::string& stepName,
                                                             const char* operation) {
  if (PlayerProgress* step = Find(_nonFinalizedProgressDictionary, stepName)) return step;
  const std::string message = "Player progress with key " + stepName + " does NOT exist!";
  Log.Error(message, "GetNonFinalizedProgress");
  Log.Error(message, operation);
  return nullptr;
}

// Finalizes the running step, takes it out of the running list and files it for upload. Unlike the
// overload with a level, it does not check the status.
void ZelTqPlayerProgress::StopProgress(const std::string& stepName, int status) {
  PlayerProgress* step = GetNonFinalizedProgress(stepName, "StopProgress");
  if (!step) return;
  Log.Debug("Progress Stopped.Name:" + stepName + " Status:" + std::to_string(status));
  // Status 2 is recorded as a failure, like 0, yet still raises the level further down.
  step->Finalize(status == 1 ? 1 : 0);
  // Copied because the erase below destroys the entry that the pointer refers to.
  PlayerProgress stopped = *step;
  ++_stoppedSteps;
  _stoppedSeconds += stopped.stepDuration;
  // Saved with the stopped step below, so that a kill at any moment leaves the two in step.
  Store().SetLong(kStoppedStepsKey, Store().GetLong(kStoppedStepsKey) + stopped.stepCount);
  Store().SetLong(kStoppedSecondsKey, Store().GetLong(kStoppedSecondsKey) + stopped.stepDuration);
  std::erase_if(_nonFinalizedProgressDictionary,
                [&](const auto& entry) { return entry.first == stepName; });

  // A batch under way, or sent and waiting for its resend, must stay as it was sent.
  if (CoroutineController::IsCoroutineRunning(kSendKey) || !_uploadId.empty()) {
    AddFinalized(_waitingToBeSentProgressList, std::move(stopped));
    Store().SetString(kWaitingKey, ToStoredText(_waitingToBeSentProgressList));
  } else {
    // No batch has been sent yet, so this one may still grow, for example while sends wait for the
    // client to initialize.
    AddFinalized(_finalizedPlayerProgressDictionary, std::move(stopped));
    StoreFinalized();
    SendProgress();
  }
  // "GameStart" has no capital L, so stopping it leaves the level alone. With level 4 stored,
  // stopping "L004" with status 1 or 2 stores 5, and status 0 keeps 4.
  if ((status == 1 || status == 2) && stepName.find('L') != std::string::npos)
    Store().SetInt(kLevelKey, ProgressLevel() + 1);
  Store().Save();
}

// The single number is a status here, while in StartProgress, PauseProgress and ResumeProgress it
// is a level.
void ZelTqPlayerProgress::StopProgress(int status) {
  StopProgress(ProgressLevel(), status);
}

void ZelTqPlayerProgress::StopProgress(int level, int status) {
  // Checked before anything changes, so a wrong status leaves the step running and the level as it
  // was.
  if (status < 0 || status > 2) {
    Log.Error(kStatusHelp);
    return;
  }
  if (!CheckLevel(level)) return;
  StopProgress(LevelStepName(level), status);
}

void ZelTqPlayerProgress::PauseProgress(const std::string& stepName) {
  if (PlayerProgress* step = GetNonFinalizedProgress(stepName, "PauseProgress")) step->Pause();
}

void ZelTqPlayerProgress::PauseProgress() {
  PauseProgress(ProgressLevel());
}

void ZelTqPlayerProgress::PauseProgress(int level) {
  if (CheckLevel(level)) PauseProgress(LevelStepName(level));
}

void ZelTqPlayerProgress::ResumeProgress(const std::string& stepName) {
  if (PlayerProgress* step = GetNonFinalizedProgress(stepName, "ResumeProgress")) step->Resume();
}

void ZelTqPlayerProgress::ResumeProgress() {
  ResumeProgress(ProgressLevel());
}

void ZelTqPlayerProgress::ResumeProgress(int level) {
  if (CheckLevel(level)) ResumeProgress(LevelStepName(level));
}

// Merges entries with equal keys by adding them up: 2 runs of 30 s in total and 1 run of 12 s
// become one entry with 3 runs and 42 s. A new key goes to the end.
void ZelTqPlayerProgress::AddFinalized(Steps& steps, PlayerProgress progress) {
  const std::string key = progress.Key();
  if (PlayerProgress* existing = Find(steps, key)) {
    existing->stepCount += progress.stepCount;
    existing->stepDuration += progress.stepDuration;
    return;
  }
  steps.emplace_back(key, std::move(progress));
}

// The running steps are written before they are paused, so the stored text holds them as they were
// before Pause. Without persistence nothing is stored and they are only paused.
void ZelTqPlayerProgress::PauseAll() {
  if (_isPersistent) {
    for (auto& [name, step] : _nonFinalizedProgressDictionary) step.SaveDuration();
    Store().SetString(kNonFinalizedKey, ToStoredText(_nonFinalizedProgressDictionary));
    Store().Save();
  }
  for (auto& [name, step] : _nonFinalizedProgressDictionary) step.Pause();
}

void ZelTqPlayerProgress::ResumeAll() {
  for (auto& [name, step] : _nonFinalizedProgressDictionary) step.Resume();
}

void ZelTqPlayerProgress::OnPauseStateChanged(bool paused) {
  paused ? PauseAll() : ResumeAll();
}

// Losing focus and pausing lead to the same PauseAll, so when both events arrive it runs twice in
// a row.
void ZelTqPlayerProgress::OnFocusStateChanged(bool hasFocus) {
  hasFocus ? ResumeAll() : PauseAll();
}

// The routine runs under one key, which StopProgress looks up to tell whether a send is under way.
void ZelTqPlayerProgress::SendProgress() {
  if (_finalizedPlayerProgressDictionary.empty()) {
    Log.Error("PlayerProgressCollection is EMPTY", "SendProgress");
    return;
  }
  CoroutineController::StartCoroutine(SendProgressRoutine(), kSendKey, false);
}

void ZelTqPlayerProgress::StoreFinalized() {
  Store().SetString(kFinalizedKey, ToStoredText(_finalizedPlayerProgressDictionary));
}

void ZelTqPlayerProgress::DeleteStoredProgress() {
  Store().DeleteKey(kFinalizedKey);
  if (_isPersistent) Store().DeleteKey(kNonFinalizedKey);
}

// One attempt to upload the finalized list. It ends early when the client is not ready or tracking
// is off, and otherwise suspends until the answer, during which stopped steps collect in the
// waiting list.
Routine ZelTqPlayerProgress::SendProgressRoutine() {
  if (!ZelTq::IsInitialized()) {
    Log.Error("ZelTq is NOT Initialized yet!");
    // Each stop before initialization comes through here; the flag lets only the first register a
    // callback, and that one send covers all steps gathered by then.
    if (!_sendWaitsForInitialization) {
      _sendWaitsForInitialization = true;
      ZelTq::DoAfterInitialized([this] {
        _sendWaitsForInitialization = false;
        SendProgress();
      });
    }
    StoreFinalized();
    Store().Save();
    co_return;
  }
  // With tracking off, all three lists and their stored copies are dropped, running steps
  // included. The "GameStart" flag, the level and the stopped totals stay.
  if (!_isTrackProgressActive) {
    Log.Error("Player Progress is disabled in TQ. Please enable it.");
    _waitingToBeSentProgressList.clear();
    _nonFinalizedProgressDictionary.clear();
    _finalizedPlayerProgressDictionary.clear();
    _uploadId.clear();
    DeleteStoredProgress();
    Store().DeleteKey(kWaitingKey);
    Store().DeleteKey(kUploadIdKey);
    Store().Save();
    co_return;
  }

  Json list = Json::array();
  for (const auto& [key, step] : _finalizedPlayerProgressDictionary) list.push_back(step.ToJson());
  // An id that is already there means a resend, so it is kept. A new one joins player id, server
  // time and a random number.
  if (_uploadId.empty()) {
    _uploadId = std::to_string(ZelTq::PlayerId()) + "-" +
                std::to_string(ZelTq::ServerTimeNow().time_since_epoch().count()) + "-" +
                std::to_string(Engine::Current().Random().Range(0, 0x7fffffff));
    // The batch and its id are saved before the request leaves. After a kill in between, the next
    // start finds both and repeats the same upload instead of making a new one.
    StoreFinalized();
    Store().SetString(kUploadIdKey, _uploadId);
    Store().Save();
  }
  HttpRequest request;
  request.url = ZelTq::ZelTqTrackerUrl + "/updatePlayerProgress";
  request.form = ZelTq::CreateRequest();
  request.form.AddField("playerId", std::to_string(ZelTq::PlayerId()));
  request.form.AddField("progress", list.dump());
  request.form.AddField("uploadId", _uploadId);
  request.timeoutSeconds = 30;
  request.chunkedTransfer = false;
  Log.Debug("Sending UpdatePlayerProgress request");
  const auto operation = Engine::Current().Http().Send(std::move(request));
  WaitInstruction answered = UntilAnswered(operation);
  co_yield std::move(answered);

  const HttpResponse& response = operation->Response();
  std::optional<kit::JsonObject> answer;
  ZelTqHelper::GetServerResult(response.body, answer);
  const bool retry = AsksForRetry(answer);
  // Being logged does not mean being retried: status 500 with an answer object whose code is 3 is
  // reported here and then dropped below like an accepted batch.
  if (retry || response.status != 200)
    Log.Error("UpdatePlayerProgress REJECTED! responseCode: " + std::to_string(response.status) +
              " errorCode: " + response.body);
  if (retry) {
    // The list and the id both stay, so the next attempt sends the same content under the same id,
    // and stops until then go to the waiting list.
    StoreFinalized();
    Store().Save();
    CoroutineController::DoAfterGivenTime(
        RetryInterval, [this] { SendProgress(); }, kRetryKey, true);
    co_return;
  }
  // The batch is settled. Clearing the id lets the finalized list grow again.
  _finalizedPlayerProgressDictionary.clear();
  _uploadId.clear();
  DeleteStoredProgress();
  Store().DeleteKey(kUploadIdKey);

  // The waiting steps move over through AddFinalized, so they are merged by key like any others.
  // The id is empty at this point, so the next send gives them a new one.
  for (auto& [key, step] : _waitingToBeSentProgressList) {
    Log.Debug("Adding Waiting Progress: " + key + " to Finalized Dictionary");
    AddFinalized(_finalizedPlayerProgressDictionary, std::move(step));
  }
  _waitingToBeSentProgressList.clear();
  Store().DeleteKey(kWaitingKey);
  if (!_finalizedPlayerProgressDictionary.empty()) {
    StoreFinalized();
    // Deferred because this routine is still running under the send key here.
    CoroutineController::DoAfterFixedUpdate([this] { SendProgress(); });
  }
  Store().Save();
}

// Writes keys and steps as two parallel arrays, where equal positions belong together; this keeps
// the list's order.
std::string ZelTqPlayerProgress::ToStoredText(const Steps& steps) {
  Json keys = Json::array();
  Json values = Json::array();
  for (const auto& [key, step] : steps) {
    keys.push_back(key);
    values.push_back(step.ToJson());
  }
  Json stored = Json::object();
  stored["m_keys"] = std::move(keys);
  stored["m_values"] = std::move(values);
  return stored.dump();
}

// All or nothing: a single bad entry discards the whole text, while a missing key gives an empty
// list without a report.
ZelTqPlayerProgress::Steps ZelTqPlayerProgress::ReadStored(const char* key) {
  const std::optional<std::string> text = Store().FindString(key);
  if (!text) return {};
  const Json stored = ReadJsonText(*text);
  const auto unreadable = [&] {
    Console::Error(std::string("ZelTqPlayerProgress: the stored progress \"") + key +
                   "\" cannot be read and is ignored.");
    return Steps{};
  };
  if (!stored.is_object()) return unreadable();
  const auto keys = stored.find("m_keys");
  const auto values = stored.find("m_values");
  // The sizes must match because the loop below indexes both arrays with the same position.
  if (keys == stored.end() || values == stored.end() || !keys->is_array() || !values->is_array() ||
      keys->size() != values->size())
    return unreadable();
  Steps steps;
  for (std::size_t i = 0; i < keys->size(); ++i) {
    std::optional<PlayerProgress> step = PlayerProgress::FromJson((*values)[i]);
    if (!(*keys)[i].is_string() || !step) return unreadable();
    steps.emplace_back((*keys)[i].get<std::string>(), std::move(*step));
  }
  return steps;
}

}  // namespace makiru
