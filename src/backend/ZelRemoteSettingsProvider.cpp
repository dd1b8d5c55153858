#include "backend/ZelRemoteSettingsProvider.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>

#include "kit/CoroutineController.h"

namespace makiru {
namespace remote_detail {
namespace {

template <typename Number>
std::optional<Number> ParseWhole(const std::string& text) {
  Number number{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  // The whole text has to be used up: "12" gives 12, while "12abc", "3.5" read as an int, an empty
  // text or a number out of range gives none.
  if (error != std::errc() || stop != end) return std::nullopt;
  return number;
}

}  // namespace

std::optional<int> ReadInt(const kit::JsonValue& value) {
  if (value.IsNull()) return std::nullopt;
  std::string text = value.ToText();
  // A leading plus sign is a number's sign, not a failure.
  if (!text.empty() && text.front() == '+') text.erase(0, 1);
  return ParseWhole<int>(text);
}

std::optional<float> ReadFloat(const kit::JsonValue& value) {
  if (value.IsNull() || value.IsBool()) return std::nullopt;
  std::string text = value.ToText();
  if (!text.empty() && text.front() == '+') text.erase(0, 1);
  return ParseWhole<float>(text);
}

std::optional<bool> ReadBool(const kit::JsonValue& value) {
  if (value.IsNull()) return std::nullopt;
  std::string text = value.ToText();
  // "True" and "TRUE" therefore read as true, but "1" gives none. The lambda takes an unsigned
  // char because std::tolower is undefined for negative values.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

}  // namespace remote_detail

ZelRemoteSettingsProvider::ZelRemoteSettingsProvider()
    : Log("ZelRemoteSettingsProvider", DebugLevels::Info) {}

void ZelRemoteSettingsProvider::DoAfterInitialized(std::function<void()> action) {
  if (_isInitialized) {
    action();
    return;
  }
  // The handler ends its own subscription; the connection it holds outlives the raise.
  auto connection = std::make_shared<Connection>();
  *connection = Initialized.Add([connection, action = std::move(action)](bool) {
    connection->Disconnect();
    action();
  });
}

void ZelRemoteSettingsProvider::SetRemoteSettingsReceived(bool isSuccess) {
  _isRemoteSettingsReceived = isSuccess;
  RemoteSettingsReceived.Raise(isSuccess);
  static constexpr const char* kKey = "tqRemoteSettingsInitialization";
  // Settings that arrive while the last arrival's wait runs restart it: one Initialized, after
  // the newest settings. A wait that has already ended is not stopped (that would be a stop of
  // nothing, which the runner reports as an error).
  if (CoroutineController::IsCoroutineRunning(kKey)) CoroutineController::StopCoroutine(kKey);
  CoroutineController::DoAfterFixedUpdate(
      [this, isSuccess] {
        _isInitialized = true;
        Initialized.Raise(isSuccess);
      },
      kKey, false);
}

}  // namespace makiru
