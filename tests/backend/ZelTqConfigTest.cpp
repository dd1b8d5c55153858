/*
 * Checks what building a ZelTqConfig reads from and writes to the engine's key-value store, and
 * how its getters and setters behave afterwards. Tests arrange the fake device and the store
 * before building a config when they want to steer what it finds. A second config built over the
 * same store plays the part of a later run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BackendFixture.h"
#include "backend/StoredTextLimit.h"
#include "kit/DateTimeExtensions.h"

namespace makiru::backend_test {
namespace {

class ZelTqConfigTest : public BackendFixture {};

TEST_F(ZelTqConfigTest, AFreshInstallationIsAFirstSessionWithTheDevicesIdentity) {
  device->uniqueId = "platform-id";
  const ZelTqConfig config(42, kSecret);
  EXPECT_TRUE(config.IsFirstSession());
  EXPECT_TRUE(engine.Store().HasKey("tqIsFirstTime"));
  // The default of -1 tells a stored 0 from a missing key. The store already holds 0 while
  // IsFirstSession() still answers true, so the config keeps what it found when it was built.
  EXPECT_EQ(engine.Store().GetInt("tqIsFirstTime", -1), 0);
  EXPECT_EQ(engine.Store().GetString("tqInitialLaunchTime"),
            DateTimeExtensions::ToLongDateEnGb(DateTimeExtensions::UtcNow()));
  EXPECT_EQ(config.UserAge(), 0);
  EXPECT_EQ(config.DeviceId(), "platform-id");
  EXPECT_EQ(engine.Store().GetString("tqDeviceId"), "platform-id");
  EXPECT_FALSE(engine.Store().HasKey("secretKey"));
  for (const char* key : {"tqDeviceId", "tqInitialLaunchTime", "tqIsFirstTime"})
    EXPECT_EQ(engine.Store().GetString(key).find(kSecret), std::string::npos);
}

TEST_F(ZelTqConfigTest, ALaterRunKeepsTheStoredDeviceIdAndCountsDaysSinceTheFirstLaunch) {
  { const ZelTqConfig first(42, kSecret); }
  // The first config has already stored the fake device's default identifier. Changing the device
  // afterwards shows that the stored value wins over the device's current one.
  device->uniqueId = "another-id";
  engine.Store().SetString("tqInitialLaunchTime", "05 March 2024");
  const ZelTqConfig second(42, kSecret);
  EXPECT_FALSE(second.IsFirstSession());
  EXPECT_EQ(second.DeviceId(), "fake-device-id");
  // The cast drops the part of a day: 36 hours since midnight on 5 March 2024 would count as 1.
  const auto days = std::chrono::duration_cast<std::chrono::days>(
      DateTimeExtensions::UtcNow() -
      UtcDateTime(std::chrono::sys_days(std::chrono::year{2024} / 3 / 5)));
  EXPECT_EQ(second.UserAge(), days.count());
}

TEST_F(ZelTqConfigTest, AnUnreadableFirstLaunchDateReadsAsNow) {
  // With this key present the run counts as a later one, so the planted date is read as the first
  // launch and not replaced by today's.
  engine.Store().SetString("tqIsFirstTime", "0");
  engine.Store().SetString("tqInitialLaunchTime", "yesterday-ish");
  const ZelTqConfig config(42, kSecret);
  EXPECT_EQ(config.UserAge(), 0);
}

TEST_F(ZelTqConfigTest, TheWithheldAdvertisingIdIsClearedAndRaisesNothing) {
  int raised = 0;
  const ScopedConnection counting = ZelTqConfig::AdvertisingIdReceived.Add([&] { ++raised; });
  // The old identifier is planted to show that a withheld answer empties it. The answer still
  // counts as received, but the event stays silent.
  engine.Store().SetString("tqAdvertisingId", "old");
  device->advertisingId = AdvertisingIdAnswer{"00000000-0000-0000-0000-000000000000", false, ""};
  const ZelTqConfig withheld(42, kSecret);
  EXPECT_TRUE(withheld.IsAdvertisingIdReceived());
  EXPECT_EQ(withheld.AdvertisingId(), "");
  EXPECT_EQ(raised, 0);

  // The event is class-wide, so the same counter covers both configs and its final 1 comes from
  // this one alone. An error text next to a usable identifier does not spoil it.
  device->advertisingId = AdvertisingIdAnswer{"ad-1", true, "ignored error"};
  const ZelTqConfig given(42, kSecret);
  EXPECT_EQ(given.AdvertisingId(), "ad-1");
  EXPECT_EQ(raised, 1);
}

TEST_F(ZelTqConfigTest, ADesktopWithoutAdvertisingIdNeverAnswers) {
  const ZelTqConfig config(42, kSecret);
  EXPECT_FALSE(config.IsAdvertisingIdReceived());
  // No value at all means the device has not answered, unlike the empty text that a withheld
  // identifier leaves.
  EXPECT_FALSE(config.AdvertisingId().has_value());
}

TEST_F(ZelTqConfigTest, StoredFlagsReadTrueOnlyForOne) {
  const ZelTqConfig config(42, kSecret);
  // The flag is changed after the config was built, so the getter has to read the store at each
  // call. A 2 must not pass as true.
  engine.Store().SetInt("tqIsPushTokenSent", 2);
  EXPECT_FALSE(config.IsPushTokenSent());
  // The first result is dropped on purpose: the second call shows that asking again still gives
  // the same fallback.
  config.GetNonEmptyRefSource();
  EXPECT_EQ(config.GetNonEmptyRefSource(), "Organic");
  engine.Store().SetInt("tqIsPushTokenSent", 1);
  EXPECT_TRUE(config.IsPushTokenSent());
}

TEST_F(ZelTqConfigTest, TextsFromOutsideOverTheLimitAreNotStoredAndTheEarlierOnesStay) {
  ZelTqConfig config(42, kSecret);
  struct Setter {
    const char* key;
    std::function<void(const std::string&)> set;
  };
  // Each store key is paired with the setter that should write it. The lambdas hold the config by
  // reference, so it must outlive this list.
  const std::vector<Setter> setters{
      {"tqConversionData", [&](const std::string& v) { config.SetConversionData(v); }},
      {"tqRefSource", [&](const std::string& v) { config.SetRefSource(v); }},
      {"tqRefCampaign", [&](const std::string& v) { config.SetRefCampaign(v); }},
      {"tqRefAdGroup", [&](const std::string& v) { config.SetRefAdGroup(v); }},
      {"tqRefCreative", [&](const std::string& v) { config.SetRefCreative(v); }},
      {"tqPushToken", [&](const std::string& v) { config.SetPushToken(v); }},
      {"tqAdvertisingId", [&](const std::string& v) { config.SetAdvertisingId(v); }},
  };
  const std::string atLimit(kMaxStoredTextBytes, 'a');
  // One byte too many, in another letter, so that even a shortened copy of the rejected text would
  // differ from the one stored before it.
  const std::string over(kMaxStoredTextBytes + 1, 'b');
  for (const Setter& setter : setters) {
    setter.set(atLimit);
    EXPECT_EQ(engine.Store().GetString(setter.key), atLimit) << setter.key;
    setter.set(over);
    EXPECT_EQ(engine.Store().GetString(setter.key), atLimit) << setter.key;
    EXPECT_TRUE(Logged(ConsoleChannel::Warning,
                       "makiru: the text for \"" + std::string(setter.key) + "\" is " +
                           std::to_string(over.size()) + " bytes, more than the " +
                           std::to_string(kMaxStoredTextBytes) +
                           " the save data keeps; it is not stored"))
        << setter.key;
  }
}

TEST_F(ZelTqConfigTest, TheClientVersionReadsTheVersionAsADecimal) {
  // Reading stops where the decimal number ends, so "0.1.0" gives 0.1, and a text with no leading
  // number gives 0.
  for (const auto& [text, expected] : std::vector<std::pair<std::string, float>>{
           {"1.4", 1.4f}, {"2", 2.0f}, {"0.1.0", 0.1f}, {"beta", 0.0f}}) {
    device->applicationVersion = text;
    EXPECT_FLOAT_EQ(ZelTqConfig(42, kSecret).ClientVersion(), expected) << text;
  }
}

}  // namespace
}  // namespace makiru::backend_test
