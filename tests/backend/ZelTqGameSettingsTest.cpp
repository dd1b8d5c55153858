/*
 * Checks how settings from the server are laid over those already held. FromJson turns an object
 * text into settings, with members left out at their defaults, and CopyFrom then merges them by
 * kind: strings only when present, the version only when not zero, flags regardless.
 */
#include "backend/ZelTqGameSettings.h"

#include <gtest/gtest.h>

namespace makiru {
namespace {

TEST(ZelTqGameSettings, CopyFromTakesPresentStringsNonZeroVersionAndEveryFlag) {
  ZelTqGameSettings mine("store.id", true, true, true);
  mine.adjustGiftEvent = "gift-token";
  mine.minClientVersion = 1.3f;
  mine.trackProgress = true;

  const auto server = ZelTqGameSettings::FromJson(
      R"({"adjustFirstOpenEvent":"open","minClientVersion":0,"leaderboardEnabled":true})");
  ASSERT_TRUE(server);
  // A flag missing from the server's text reads as false and is copied as such, so trackProgress
  // turns off although the server did not mention it.
  mine.CopyFrom(*server);

  EXPECT_EQ(mine.AdjustFirstOpenEventToken(), "open");
  EXPECT_EQ(mine.AdjustGiftEventToken(), "gift-token") << "absent on the server: kept";
  EXPECT_EQ(mine.AppStoreId(), "store.id");
  EXPECT_FLOAT_EQ(mine.MinClientVersion(), 1.3f) << "0 keeps the earlier value";
  EXPECT_FALSE(mine.TrackProgress());
  EXPECT_FALSE(mine.LegacyMarketingEnabled());
  EXPECT_FALSE(mine.SubscriptionEnabled());
  EXPECT_TRUE(mine.LeaderboardEnabled());
  EXPECT_TRUE(mine.PersistentProgressEnabled()) << "never merged";

  const auto newer = ZelTqGameSettings::FromJson(R"({"minClientVersion":2,"appStoreId":"x"})");
  ASSERT_TRUE(newer);
  mine.CopyFrom(*newer);
  EXPECT_FLOAT_EQ(mine.MinClientVersion(), 2.0f) << "an integer is read as a number";
  EXPECT_EQ(mine.AppStoreId(), "x");
}

// An empty object is valid and gives defaults; an array is valid JSON but is refused.
TEST(ZelTqGameSettings, OnlyAnObjectTextReads) {
  EXPECT_FALSE(ZelTqGameSettings::FromJson("not json"));
  EXPECT_FALSE(ZelTqGameSettings::FromJson("[1]"));
  EXPECT_FALSE(ZelTqGameSettings::FromJson(""));
  EXPECT_TRUE(ZelTqGameSettings::FromJson("{}"));
}

}  // namespace
}  // namespace makiru
