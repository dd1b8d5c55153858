#pragma once
// A tagged logger with its own level threshold and one process-wide master switch.
//
//   ZelLog log("ZelTq", DebugLevels::Warning);
//   log.Error("Already initialized!", "Initialize");   // [ZelTq] [Initialize]: Already
//   initialized!
//
// Lines go to the platform console: Debug lines on the warning channel with "[DEBUG] " in
// front, Info on the information channel, Warning on the warning channel, Error on the error
// channel. While `IsDebugModeOn` is false (as it is when the process starts) no logger prints
// anything, whatever its threshold; only a developer tool turns it on. Logging never throws.
// Main thread only.

#include <string>

#include "kit/DebugLevels.h"
#include "platform/ClassWideReset.h"

namespace makiru {

class ZelLog {
 public:
  static bool IsDebugModeOn;

  explicit ZelLog(std::string componentName = "", DebugLevels debugLevel = DebugLevels::None);

  DebugLevels DebugLevel() const { return _debugLevel; }
  void SetDebugLevel(DebugLevels level) { _debugLevel = level; }

  // "" for an empty tag, otherwise "[tag] " (the trailing blank stays before the colon).
  std::string ComponentName() const;
  void SetComponentName(std::string componentName) { _componentName = std::move(componentName); }

  // By convention `prefix` names the calling operation ("Initialize", "Close").
  void Debug(const std::string& log, const std::string& prefix = "") const;
  void Info(const std::string& log, const std::string& prefix = "") const;
  void Warning(const std::string& log, const std::string& prefix = "") const;
  void Error(const std::string& log, const std::string& prefix = "") const;

 private:
  void ShowLog(const std::string& log, DebugLevels level, const std::string& prefix) const;

  std::string _componentName;
  DebugLevels _debugLevel;
  static const ClassWideReset _reset;
};

}  // namespace makiru
