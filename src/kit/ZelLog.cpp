/*
 * Formats a tagged line and sends it to the console channel chosen by its level. A message must
 * pass two gates: the logger's own threshold in the public method, then the process-wide switch in
 * ShowLog. The switch is read on every call, so flipping it also affects loggers that already
 * exist.
 */
#include "kit/ZelLog.h"

#include "platform/Console.h"

namespace makiru {

bool ZelLog::IsDebugModeOn = false;
// Resets the shared switch only; tags and thresholds belong to each logger and stay as they are.
const ClassWideReset ZelLog::_reset([] { IsDebugModeOn = false; });

ZelLog::ZelLog(std::string componentName, DebugLevels debugLevel)
    : _componentName(std::move(componentName)), _debugLevel(debugLevel) {}

std::string ZelLog::ComponentName() const {
  return _componentName.empty() ? std::string() : "[" + _componentName + "] ";
}

void ZelLog::Debug(const std::string& log, const std::string& prefix) const {
  // The test rests on the order of the enumerators: a level passes when it is not below the
  // threshold.
  if (_debugLevel <= DebugLevels::Debug) ShowLog(log, DebugLevels::Debug, prefix);
}

void ZelLog::Info(const std::string& log, const std::string& prefix) const {
  if (_debugLevel <= DebugLevels::Info) ShowLog(log, DebugLevels::Info, prefix);
}

void ZelLog::Warning(const std::string& log, const std::string& prefix) const {
  if (_debugLevel <= DebugLevels::Warning) ShowLog(log, DebugLevels::Warning, prefix);
}

void ZelLog::Error(const std::string& log, const std::string& prefix) const {
  if (_debugLevel <= DebugLevels::Error) ShowLog(log, DebugLevels::Error, prefix);
}

void ZelLog::ShowLog(const std::string& log, DebugLevels level, const std::string& prefix) const {
  // With tag "ZelTq" and no prefix the line starts "[ZelTq] : "; with neither it starts ": ".
  const std::string line =
      ComponentName() + (prefix.empty() ? std::string() : "[" + prefix + "]") + ": " + log;
  if (!IsDebugModeOn) return;
  switch (level) {
    case DebugLevels::Debug:
      Console::Warning("[DEBUG] " + line);
      break;
    case DebugLevels::Info:
      Console::Info(line);
      break;
    case DebugLevels::Warning:
      Console::Warning(line);
      break;
    case DebugLevels::Exception:
      Console::Exception(line);
      break;
    case DebugLevels::Error:
    case DebugLevels::Special:
      Console::Error(line);
      break;
    case DebugLevels::None:
      break;
  }
}

}  // namespace makiru
