/*
 * Keeps tunable values in step with the shared remote settings. Connect tries the settings already
 * held and then subscribes; both ways lead to TryUpdateValue, which has the concrete kind fetch
 * its own type and raises the event last, so that listeners find the new value in place.
 */
#include "backend/RemoteVariable.h"

#include <charconv>

#include "backend/ZelRemoteSettingsProvider.h"
#include "backend/ZelTq.h"

namespace makiru {

RemoteVariable::RemoteVariable(std::string remoteKey)
    : _remoteKey(std::move(remoteKey)), _log("RemoteVariable", DebugLevels::Info) {}

void RemoteVariable::Connect() {
  if (_remoteKey.empty()) return;
  // Runs during construction, before a listener can have been added, so a value taken here shows
  // in IsUpdated and not through the event.
  TryUpdateValue(false);
  _subscription =
      ZelTq::RemoteSettings().RemoteSettingsReceived.Add([this](bool ok) { TryUpdateValue(ok); });
}

void RemoteVariable::TryUpdateValue(bool) {
  const ZelRemoteSettingsProvider& settings = ZelTq::RemoteSettings();
  if (!settings.IsRemoteSettingsReceived()) return;
  if (!settings.HasKey(_remoteKey)) {
    _log.Error("Key: '" + _remoteKey + "' does not exist in VekRemoteSettings.");
    return;
  }
  UpdateValue();
  _isUpdated = true;
  _valueUpdated.Raise();
}

std::string RemoteInt::ConvertToString() const {
  return std::to_string(Value());
}

void RemoteInt::UpdateValue() {
  // The key is known to exist by now, so this 0 does not stand in for DefaultValue().
  SetValue(ZelTq::RemoteSettings().GetInt(RemoteKey(), 0));
}

std::string RemoteFloat::ConvertToString() const {
  char text[32];
  // to_chars writes the shortest text that reads back as the same float, 0.1 for 0.1f, and no
  // terminator, hence the end pointer.
  const auto end = std::to_chars(text, text + sizeof text, Value()).ptr;
  return std::string(text, end);
}

void RemoteFloat::UpdateValue() {
  SetValue(ZelTq::RemoteSettings().GetFloat(RemoteKey(), 0));
}

std::string RemoteBool::ConvertToString() const {
  return Value() ? "True" : "False";
}

void RemoteBool::UpdateValue() {
  SetValue(ZelTq::RemoteSettings().GetBool(RemoteKey(), false));
}

std::string RemoteString::ConvertToString() const {
  return Value();
}

void RemoteString::UpdateValue() {
  SetValue(ZelTq::RemoteSettings().GetString(RemoteKey(), ""));
}

}  // namespace makiru
