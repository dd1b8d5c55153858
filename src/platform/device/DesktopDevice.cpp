/*
 * Describes a Linux desktop to the game and opens addresses with the desktop's own opener. The
 * constructor settles the device id once, from the machine id, the application id and, where it
 * can be stored, an id kept in the data folder. Model, system and language are read afresh on each
 * call, and a source that can't be read is left out or replaced by a fixed word. Started openers
 * are remembered by process id until they are reaped, on the next OpenUrl or in the destructor.
 */
#include "platform/device/DesktopDevice.h"

#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

// POSIX leaves this declaration to the program; OpenUrl passes it on so that the opener inherits
// the session's environment.
extern char** environ;

namespace makiru {
namespace {

std::string FirstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  // A file that can't be opened leaves the line empty, so callers treat missing and empty alike.
  std::getline(in, line);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
  return line;
}

std::string Hex(const unsigned char* bytes, std::size_t count) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    // High half first, so the byte 0xA7 gives "a7" and 16 bytes give 32 characters.
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 0x0F];
  }
  return out;
}

std::string PrettyName() {
  std::ifstream in("/etc/os-release");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    // 12 is the length of "PRETTY_NAME=". The value may be quoted, and "Example OS" in quotes
    // comes out without them.
    std::string value = line.substr(12);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\''))
      value = value.substr(1, value.size() - 2);
    return value;
  }
  return {};
}

}  // namespace

DesktopDevice::DesktopDevice(std::string applicationId, std::string applicationVersion,
                             const std::filesystem::path& dataFolder)
    : _applicationId(std::move(applicationId)), _applicationVersion(std::move(applicationVersion)) {
  std::string machineId = FirstLine("/etc/machine-id");
  if (machineId.empty()) machineId = FirstLine("/var/lib/dbus/machine-id");
  if (machineId.empty()) {
    // With no machine id to derive from, the id is random and is not written anywhere, so it lasts
    // only as long as this object.
    unsigned char random[16];
    if (RAND_bytes(random, sizeof random) == 1) _uniqueId = Hex(random, sizeof random);
    return;
  }
  // The installation id tells apart two data folders on one machine. If it can't be kept, the id
  // rests on machine and application alone, which give the same result on the next run.
  const auto installation = dataFolder.empty() ? std::nullopt : InstallationId(dataFolder);
  _uniqueId = installation ? DeriveDeviceId(machineId, _applicationId, *installation)
                           : DeriveDeviceId(machineId, _applicationId);
}

std::optional<std::string> DesktopDevice::InstallationId(const std::filesystem::path& dataFolder) {
  const std::filesystem::path file = dataFolder / "installation-id";
  const auto isId = [](const std::string& text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
             return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
  };
  // Only the form Hex writes for 16 bytes is accepted; a missing, cut or edited file is replaced
  // by a new id.
  if (std::string kept = FirstLine(file.c_str()); isId(kept)) return kept;
  unsigned char random[16];
  if (RAND_bytes(random, sizeof random) != 1) return std::nullopt;
  const std::string id = Hex(random, sizeof random);
  // Written beside and renamed into place, so a crash never leaves half an id that a later
  // run would replace with another (another player).
  std::error_code error;
  // A failure here is not checked at once: the partial file then can't be written, and the
  // read-back below notices.
  std::filesystem::create_directories(dataFolder, error);
  const std::filesystem::path partial = dataFolder / "installation-id.partial";
  {
    std::ofstream out(partial, std::ios::trunc);
    out << id << "\n";
    out.flush();
  }
  // Read back after the block above has closed the stream, so that a failed write, as on a full
  // disk, is caught before the rename.
  std::ifstream check(partial);
  std::string written;
  std::getline(check, written);
  if (written == id) std::filesystem::rename(partial, file, error);
  // When the text matches, the error is that of the rename. Either failure gives no id, since one
  // that isn't stored would differ on the next run.
  if (written != id || error) {
    std::filesystem::remove(partial, error);
    return std::nullopt;
  }
  return id;
}

DesktopDevice::~DesktopDevice() {
  // Doesn't wait for openers still running, so closing the game is not held up by them.
  ReapFinishedOpeners();
}

std::string DesktopDevice::DeriveDeviceId(const std::string& machineId,
                                          const std::string& applicationId) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // The machine id is the key and the application id the message, so each application gets its own
  // id and the machine id can't be read back from it.
  HMAC(EVP_sha256(), machineId.data(), static_cast<int>(machineId.size()),
       reinterpret_cast<const unsigned char*>(applicationId.data()), applicationId.size(), digest,
       &length);
  // Keeps the first 16 of the digest's 32 bytes, which is 32 hex characters.
  return Hex(digest, std::min<unsigned int>(length, 16));
}

std::string DesktopDevice::DeriveDeviceId(const std::string& machineId,
                                          const std::string& applicationId,
                                          const std::string& installationId) {
  // The line break marks where one id ends: joined bare, "ab" with "c" and "a" with "bc" would
  // give the same message.
  return DeriveDeviceId(machineId, applicationId + "\n" + installationId);
}

std::string DesktopDevice::LanguageOfLocale(const std::string& locale) {
  static const std::map<std::string, std::string> kNames{
      {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},    {"be", "Belarusian"},
      {"bg", "Bulgarian"},     {"ca", "Catalan"},       {"cs", "Czech"},     {"da", "Danish"},
      {"nl", "Dutch"},         {"en", "English"},       {"et", "Estonian"},  {"fo", "Faroese"},
      {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},    {"el", "Greek"},
      {"he", "Hebrew"},        {"hu", "Hungarian"},     {"is", "Icelandic"}, {"id", "Indonesian"},
      {"it", "Italian"},       {"ja", "Japanese"},      {"ko", "Korean"},    {"lv", "Latvian"},
      {"lt", "Lithuanian"},    {"nb", "Norwegian"},     {"nn", "Norwegian"}, {"no", "Norwegian"},
      {"pl", "Polish"},        {"pt", "Portuguese"},    {"ro", "Romanian"},  {"ru", "Russian"},
      {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"sk", "Slovak"},    {"sl", "Slovenian"},
      {"es", "Spanish"},       {"sv", "Swedish"},       {"th", "Thai"},      {"tr", "Turkish"},
      {"uk", "Ukrainian"},     {"vi", "Vietnamese"},    {"hi", "Hindi"},
  };
  // "de_DE.UTF-8" and "de@euro" both give "de"; a locale with none of these marks is taken whole,
  // so "C" ends as "Unknown".
  const std::string code = locale.substr(0, locale.find_first_of("_.@"));
  if (code == "zh") {
    // Searches the whole locale, as the region is already cut from the code: "zh_TW.UTF-8" is
    // traditional, "zh_CN.UTF-8" simplified.
    const bool traditional = locale.find("_TW") != std::string::npos ||
                             locale.find("_HK") != std::string::npos ||
                             locale.find("Hant") != std::string::npos;
    return traditional ? "ChineseTraditional" : "ChineseSimplified";
  }
  const auto it = kNames.find(code);
  return it == kNames.end() ? "Unknown" : it->second;
}

std::string DesktopDevice::Model() const {
  const std::string vendor = FirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
  const std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
  std::string model = vendor;
  // The space goes in only between two known parts; a product without a vendor stands alone.
  if (!product.empty()) model += (model.empty() ? "" : " ") + product;
  return model.empty() ? "PC" : model;
}

std::string DesktopDevice::OperatingSystem() const {
  std::string text = "Linux";
  utsname names{};
  if (uname(&names) == 0) text += std::string(" ") + names.release;
  if (const std::string pretty = PrettyName(); !pretty.empty()) text += " " + pretty;
  return text;
}

std::string DesktopDevice::SystemLanguage() const {
  // In the order of precedence POSIX gives them, with an empty variable counted as unset. The
  // first one set decides, even if its language is "Unknown".
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* value = std::getenv(name); value && *value) return LanguageOfLocale(value);
  return "Unknown";
}

bool DesktopDevice::OpenUrl(const std::string& url) {
  ReapFinishedOpeners();
  // The address is one argument of its own, never seen by a shell; one that starts with a
  // dash would read as an option.
  if (url.empty() || url.front() == '-') return false;
  std::string program = "xdg-open";
  // A copy, because argv takes pointers to writable characters.
  std::string address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  // The call returns its error number directly, 0 for success. Success means that the opener was
  // started, not that a page was shown.
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
  _openers.push_back(pid);
  return true;
}

void DesktopDevice::ReapFinishedOpeners() {
  // waitpid gives 0 while the opener runs, which keeps it listed. Its process id (finished, now
  // reaped) or -1 (no such child) drops it.
  std::erase_if(_openers, [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace makiru
