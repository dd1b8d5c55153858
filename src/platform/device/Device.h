#pragma once
// The device the game runs on, as the kit sees it: a per-installation identifier, the model
// and operating-system texts, the system language, the advertising identifier where the
// platform has one, and opening an address in the platform's browser or store.
//
//   engine.GetDevice().SystemLanguage();   // "English", "Turkish", … or "Unknown"
//
// FakeDevice is the test double: every answer is a field to set, and the addresses it was
// asked to open are recorded.

#include <optional>
#include <string>
#include <vector>

namespace makiru {

struct AdvertisingIdAnswer {
  std::string advertisingId;
  bool trackingEnabled = false;
  std::string error;
};

class Device {
 public:
  virtual ~Device() = default;
  virtual std::string ApplicationId() const = 0;
  // The application's version as the store shows it, for example "1.4".
  virtual std::string ApplicationVersion() const = 0;
  // Stable for the installation; never a raw hardware or system identifier.
  virtual std::string UniqueId() const = 0;
  virtual std::string Model() const = 0;
  virtual std::string OperatingSystem() const = 0;
  // The language's name as the engine's language list spells it.
  virtual std::string SystemLanguage() const = 0;
  // The platform's answer to the advertising-identifier request; none where the platform has
  // no such identifier (the desktop).
  virtual std::optional<AdvertisingIdAnswer> AdvertisingId() const = 0;
  // False when the address could not be handed to the platform.
  virtual bool OpenUrl(const std::string& url) = 0;
};

class FakeDevice final : public Device {
 public:
  std::string applicationId = "com.example.game";
  std::string applicationVersion = "1.4";
  std::string uniqueId = "fake-device-id";
  std::string model = "Fake Model";
  std::string operatingSystem = "Fake OS 1.0";
  std::string systemLanguage = "English";
  std::optional<AdvertisingIdAnswer> advertisingId;
  std::vector<std::string> openedUrls;

  std::string ApplicationId() const override { return applicationId; }
  std::string ApplicationVersion() const override { return applicationVersion; }
  std::string UniqueId() const override { return uniqueId; }
  std::string Model() const override { return model; }
  std::string OperatingSystem() const override { return operatingSystem; }
  std::string SystemLanguage() const override { return systemLanguage; }
  std::optional<AdvertisingIdAnswer> AdvertisingId() const override { return advertisingId; }
  bool OpenUrl(const std::string& url) override {
    openedUrls.push_back(url);
    return true;
  }
};

}  // namespace makiru
