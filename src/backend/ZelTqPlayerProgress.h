#pragma once
// The progress tracker: measures named steps of the game (a one-time "GameStart", the level
// steps "L001", "L002", … and any other name), merges the stopped ones by name and result,
// keeps them in the save data until the backend has taken them, and uploads them in batches
// to ZelTqTrackerUrl + "/updatePlayerProgress".
//
//   ZelTq::PlayerProgress().StartProgress();    // the step of the stored progress level
//   ZelTq::PlayerProgress().StopProgress(1);    // succeeded: uploaded, level + 1
//
// Stored keys: "tqPlayerProgress" (the stopped steps, as {"m_keys":[…],"m_values":[…]}),
// "tqNonFinalizedPlayerProgress" (running steps, only when persistent), "tqProgressGameStart"
// (1 once "GameStart" was stopped), "tqProgressLevel" (default 1), for a batch that was sent
// but not yet answered, "tqProgressUploadId" and "tqWaitingPlayerProgress", and the account of
// every step this installation has stopped, "tqStoppedProgressSteps" and
// "tqStoppedProgressSeconds" (saved together with the stopped step, so a device's account can be
// set against what the backend counted).
//
// An upload without an answer (or answered with "ServerReturnCode" -1) is kept and sent again
// every 10 s of real time; any other answer ends it (a refusal drops the steps). A batch that
// was sent once is sent again unchanged, with the same trailing "uploadId" field, so that a
// server that received it before (its answer lost) counts it once; steps stopped meanwhile
// wait in their own list and form the next batch. Unreadable stored texts are reported on the
// console (whatever the logger's mode) and read as empty. The whole set pauses while the
// application is paused or unfocused.
//
// Created by ZelTq for the life of the engine; main thread only.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/PlayerProgress.h"
#include "kit/ZelLog.h"
#include "platform/Event.h"
#include "platform/Routine.h"

namespace makiru {

class ZelTqPlayerProgress {
 public:
  explicit ZelTqPlayerProgress(bool persistentProgressEnabled);
  ZelTqPlayerProgress(const ZelTqPlayerProgress&) = delete;
  ZelTqPlayerProgress& operator=(const ZelTqPlayerProgress&) = delete;

  void StartProgress(const std::string& stepName);
  void StartProgress();
  void StartProgress(int level);
  void StopProgress(const std::string& stepName, int status);
  void StopProgress(int status);
  void StopProgress(int level, int status);
  void PauseProgress(const std::string& stepName);
  void PauseProgress();
  void PauseProgress(int level);
  void ResumeProgress(const std::string& stepName);
  void ResumeProgress();
  void ResumeProgress(int level);
  void SendProgress();

  // The steps stopped since this tracker was made, and their seconds.
  long long StoppedSteps() const { return _stoppedSteps; }
  long long StoppedSeconds() const { return _stoppedSeconds; }

  // The stored progress level (default 1).
  static int ProgressLevel();
  static std::string LevelStepName(int level);

  static constexpr float RetryInterval = 10.0f;
  ZelLog Log{"ZelTq", DebugLevels::Debug};

 private:
  using Steps = std::vector<std::pair<std::string, PlayerProgress>>;

  static PlayerProgress* Find(Steps& steps, const std::string& key);
  PlayerProgress* GetNonFinalizedProgress(const std::string& stepName, const char* operation);
  void AddNonFinalized(PlayerProgress progress);
  static void AddFinalized(Steps& steps, PlayerProgress progress);
  bool CheckLevel(int level);
  void PauseAll();
  void ResumeAll();
  void OnPauseStateChanged(bool paused);
  void OnFocusStateChanged(bool hasFocus);
  void StoreFinalized();
  void DeleteStoredProgress();
  Routine SendProgressRoutine();

  static std::string ToStoredText(const Steps& steps);
  Steps ReadStored(const char* key);

  Steps _nonFinalizedProgressDictionary;
  Steps _finalizedPlayerProgressDictionary;
  Steps _waitingToBeSentProgressList;
  bool _isTrackProgressActive = false;
  bool _isPersistent = false;
  // One send waits for the backend client, however many steps stop before it is ready.
  bool _sendWaitsForInitialization = false;
  // The identity of the batch in the finalized dictionary once it has been sent; empty while
  // the batch has never been sent (and may still grow).
  std::string _uploadId;
  long long _stoppedSteps = 0;
  long long _stoppedSeconds = 0;
  ScopedConnections _subscriptions;
};

}  // namespace makiru
