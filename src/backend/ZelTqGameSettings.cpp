/*
 * Reads the game's backend settings from JSON and merges one copy into another. FromJson starts
 * from defaults and overwrites only members of a usable type, so a partial answer still gives a
 * complete object. CopyFrom then decides by kind of field whether the other copy's value wins:
 * strings and the version need a real value, flags do not.
 */
#include "backend/ZelTqGameSettings.h"

#include <cmath>
#include <limits>

#include "kit/Json.h"

namespace makiru {
namespace {

using kit::JsonObject;
using kit::JsonValue;

// A missing member, or one that is not a string, leaves the field as it was, so CopyFrom later
// treats it as not supplied.
void ReadString(const JsonObject& members, const char* name, std::optional<std::string>& field) {
  if (const JsonValue* value = JsonValue::Find(members, name))
    if (const std::string* text = value->AsString()) field = *text;
}

// Accepts numbers as well as JSON booleans: 1 reads as true and 0 as false. Other types, such as a
// string, leave the field unchanged.
void ReadBool(const JsonObject& members, const char* name, bool& field) {
  const JsonValue* value = JsonValue::Find(members, name);
  if (!value) return;
  if (const bool* flag = value->AsBool())
    field = *flag;
  else if (const auto number = value->AsDouble())
    field = *number != 0;
}

}  // namespace

ZelTqGameSettings::ZelTqGameSettings(std::string appStoreId_, bool legacyMarketingEnabled_,
                                     bool subscriptionEnabled_, bool persistentProgressEnabled)
    : appStoreId(std::move(appStoreId_)),
      subscriptionEnabled(subscriptionEnabled_),
      legacyMarketingEnabled(legacyMarketingEnabled_),
      _persistentProgressEnabled(persistentProgressEnabled) {}

std::optional<ZelTqGameSettings> ZelTqGameSettings::FromJson(const std::string& text) {
  const JsonValue parsed = kit::Json::Deserialize(std::string_view(text));
  // The pointer refers into parsed, which therefore has to live until the last member is read.
  const JsonObject* members = parsed.AsObject();
  if (!members) return std::nullopt;
  // The persistent-progress flag is not read from the text and stays false in the result.
  ZelTqGameSettings settings;
  ReadString(*members, "adjustFirstOpenEvent", settings.adjustFirstOpenEvent);
  ReadString(*members, "adjustFirstLevelCompletedEvent", settings.adjustFirstLevelCompletedEvent);
  ReadString(*members, "adjustInterstitialAttemptEvent", settings.adjustInterstitialAttemptEvent);
  ReadString(*members, "adjustInterstitialShowEvent", settings.adjustInterstitialShowEvent);
  ReadString(*members, "adjustRewardedShowEvent", settings.adjustRewardedShowEvent);
  ReadString(*members, "adjustPaymentInitEvent", settings.adjustPaymentInitEvent);
  ReadString(*members, "adjustGiftEvent", settings.adjustGiftEvent);
  if (const JsonValue* value = JsonValue::Find(*members, "minClientVersion"))
    if (const auto number = value->AsDouble())
      settings.minClientVersion = static_cast<float>(*number);
  ReadString(*members, "appStoreId", settings.appStoreId);
  ReadBool(*members, "trackProgress", settings.trackProgress);
  ReadBool(*members, "pushEnabled", settings.pushEnabled);
  ReadBool(*members, "liveTuneEnabled", settings.liveTuneEnabled);
  ReadBool(*members, "subscriptionEnabled", settings.subscriptionEnabled);
  ReadBool(*members, "leaderboardEnabled", settings.leaderboardEnabled);
  ReadBool(*members, "legacyMarketingEnabled", settings.legacyMarketingEnabled);
  return settings;
}

void ZelTqGameSettings::CopyFrom(const ZelTqGameSettings& other) {
  // Walks the optional strings through member pointers, so they share one rule. A new optional
  // string has to be added to this list or the merge will ignore it.
  for (auto field :
       {&ZelTqGameSettings::adjustFirstOpenEvent,
        &ZelTqGameSettings::adjustFirstLevelCompletedEvent,
        &ZelTqGameSettings::adjustInterstitialAttemptEvent,
        &ZelTqGameSettings::adjustInterstitialShowEvent,
        &ZelTqGameSettings::adjustRewardedShowEvent, &ZelTqGameSettings::adjustPaymentInitEvent,
        &ZelTqGameSettings::adjustGiftEvent, &ZelTqGameSettings::appStoreId})
    if (other.*field) this->*field = other.*field;
  // Any magnitude above the smallest positive float counts as set. A version of 0, as after a
  // missing member, keeps the current minimum.
  if (std::fabs(other.minClientVersion) > std::numeric_limits<float>::denorm_min())
    minClientVersion = other.minClientVersion;
  // A plain bool cannot tell "false" from "not supplied", so the flags are overwritten
  // unconditionally: a local true becomes false if the other copy has false.
  trackProgress = other.trackProgress;
  pushEnabled = other.pushEnabled;
  liveTuneEnabled = other.liveTuneEnabled;
  subscriptionEnabled = other.subscriptionEnabled;
  leaderboardEnabled = other.leaderboardEnabled;
  legacyMarketingEnabled = other.legacyMarketingEnabled;
}

}  // namespace makiru
