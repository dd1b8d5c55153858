#pragma once
// A value that the backend can tune: a default given in code, replaced by the remote settings'
// value under its key whenever settings arrive (from the handshake or from the stored copy).
//
//   RemoteBool enabled("idfaAuthorizationEnabled", true);
//   if (enabled) ...;                        // the default until settings with the key arrive
//   scope += enabled.ValueUpdated().Add([] { ... });
//
// A variable takes the settings already held at construction and listens to the shared
// provider (ZelTq::RemoteSettings()) for as long as it lives. An empty key keeps the default
// for ever. When settings arrive without the key, "Key: '<key>' does not exist in
// VekRemoteSettings." is logged and the value stays as it was. Not copyable (the subscription
// is its own); main thread only, with a live engine.

#include <string>

#include "kit/ZelLog.h"
#include "platform/Event.h"

namespace makiru {

class RemoteVariable {
 public:
  virtual ~RemoteVariable() = default;
  RemoteVariable(const RemoteVariable&) = delete;
  RemoteVariable& operator=(const RemoteVariable&) = delete;

  const std::string& RemoteKey() const { return _remoteKey; }
  bool IsUpdated() const { return _isUpdated; }
  Event<>& ValueUpdated() { return _valueUpdated; }

  virtual std::string ToString() const { return ConvertToString(); }
  virtual std::string ConvertToString() const = 0;
  explicit operator std::string() const { return ConvertToString(); }

  // Takes the settings' value when settings are held and have the key; the flag is not read.
  void TryUpdateValue(bool isSuccess);

 protected:
  explicit RemoteVariable(std::string remoteKey);
  // Takes the value already there and subscribes; called by each kind's constructor, once
  // UpdateValue can run.
  void Connect();
  virtual void UpdateValue() = 0;

 private:
  std::string _remoteKey;
  bool _isUpdated = false;
  Event<> _valueUpdated;
  ZelLog _log;
  ScopedConnection _subscription;
};

template <typename T>
class RemoteValue : public RemoteVariable {
 public:
  const T& DefaultValue() const { return _defaultValue; }
  const T& Default() const { return _defaultValue; }
  const T& Value() const { return _value; }
  operator T() const { return _value; }

 protected:
  RemoteValue(std::string remoteKey, T defaultValue)
      : RemoteVariable(std::move(remoteKey)), _defaultValue(defaultValue), _value(defaultValue) {}
  void SetValue(T value) { _value = std::move(value); }

 private:
  T _defaultValue;
  T _value;
};

class RemoteInt final : public RemoteValue<int> {
 public:
  RemoteInt(std::string remoteKey, int defaultValue)
      : RemoteValue(std::move(remoteKey), defaultValue) {
    Connect();
  }
  std::string ConvertToString() const override;

 protected:
  void UpdateValue() override;
};

class RemoteFloat final : public RemoteValue<float> {
 public:
  RemoteFloat(std::string remoteKey, float defaultValue)
      : RemoteValue(std::move(remoteKey), defaultValue) {
    Connect();
  }
  std::string ConvertToString() const override;

 protected:
  void UpdateValue() override;
};

class RemoteBool final : public RemoteValue<bool> {
 public:
  RemoteBool(std::string remoteKey, bool defaultValue)
      : RemoteValue(std::move(remoteKey), defaultValue) {
    Connect();
  }
  std::string ConvertToString() const override;

 protected:
  void UpdateValue() override;
};

class RemoteString final : public RemoteValue<std::string> {
 public:
  RemoteString(std::string remoteKey, std::string defaultValue)
      : RemoteValue(std::move(remoteKey), std::move(defaultValue)) {
    Connect();
  }
  std::string ConvertToString() const override;

 protected:
  void UpdateValue() override;
};

}  // namespace makiru
