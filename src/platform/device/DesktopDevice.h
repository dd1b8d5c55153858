#pragma once
// The device services of a Linux desktop.
//
// - The identifier is a keyed hash (HMAC-SHA256) of /etc/machine-id under the application id
//   and the installation id, so it is stable across runs, differs between applications and
//   between installations (data folders) on one machine, and never reveals the machine id
//   itself. The installation id is made at random once and kept in the data folder's
//   "installation-id" file; without a data folder, or when the file cannot be kept, the
//   identifier is the machine's alone. Without a machine id it is a random one, which the
//   backend client keeps.
// - The model is the DMI vendor and product name, the operating system "Linux", the kernel
//   release and the distribution's PRETTY_NAME, the language that of LC_ALL, LC_MESSAGES or
//   LANG.
// - Addresses open with xdg-open, started directly (no shell), the address its only argument.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/device/Device.h"

namespace makiru {

class DesktopDevice final : public Device {
 public:
  DesktopDevice(std::string applicationId, std::string applicationVersion,
                const std::filesystem::path& dataFolder = {});
  ~DesktopDevice() override;
  DesktopDevice(const DesktopDevice&) = delete;
  DesktopDevice& operator=(const DesktopDevice&) = delete;

  std::string ApplicationId() const override { return _applicationId; }
  std::string ApplicationVersion() const override { return _applicationVersion; }
  std::string UniqueId() const override { return _uniqueId; }
  std::string Model() const override;
  std::string OperatingSystem() const override;
  std::string SystemLanguage() const override;
  std::optional<AdvertisingIdAnswer> AdvertisingId() const override { return std::nullopt; }
  bool OpenUrl(const std::string& url) override;

  // 32 hexadecimal digits: the first half of HMAC-SHA256 of `applicationId` keyed with
  // `machineId`.
  static std::string DeriveDeviceId(const std::string& machineId, const std::string& applicationId);
  // The same keyed with `machineId` over `applicationId`, a line break and `installationId`.
  static std::string DeriveDeviceId(const std::string& machineId, const std::string& applicationId,
                                    const std::string& installationId);
  // The installation id kept in `dataFolder` (32 hexadecimal digits), made and kept there when
  // there is none yet; nothing when it can be neither read nor kept.
  static std::optional<std::string> InstallationId(const std::filesystem::path& dataFolder);
  // The language name for a POSIX locale text such as "tr_TR.UTF-8"; "Unknown" when unknown.
  static std::string LanguageOfLocale(const std::string& locale);

 private:
  void ReapFinishedOpeners();

  std::string _applicationId;
  std::string _applicationVersion;
  std::string _uniqueId;
  std::vector<int> _openers;
};

}  // namespace makiru
