/*
 * Fixes the exact bytes and field order of the forms the load generator sends. The handshake and
 * the confirmation are compared as whole encoded strings, while the two uploads are checked field
 * by field before encoding, so that their JSON text stays readable.
 */
#include "tools/loadgen/RequestForm.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace makiru::loadgen {
namespace {

// The key contains a space and the characters &, = and +, which would split or change the form if
// they were sent unescaped.
const GameCredentials kGame{"s3cret &=+ key", 41};

TEST(RequestFormTest, EncodingEscapesEverythingButUnreservedBytes) {
  EXPECT_EQ(PercentEncoded("aZ09-._~"), "aZ09-._~");
  // A space becomes %20 rather than +, and a literal + becomes %2B, so the two stay distinct.
  EXPECT_EQ(PercentEncoded("a b&c=d+e/f"), "a%20b%26c%3Dd%2Be%2Ff");
  EXPECT_EQ(PercentEncoded("{\"k\":\"1_2\"}"), "%7B%22k%22%3A%221_2%22%7D");
  EXPECT_EQ(PercentEncoded("\xC3\xA9"), "%C3%A9");  // UTF-8 bytes one by one
  EXPECT_EQ(PercentEncoded(""), "");
}

TEST(RequestFormTest, HandshakeStartsWithTheCommonFieldsAndHasNoPlayer) {
  RequestForm form = HandshakeForm(kGame, "loadgen-ab-3");
  EXPECT_EQ(form.Encoded(),
            "clientApiVersion=1.2&secretKey=s3cret%20%26%3D%2B%20key&gameId=41&platform=2&"
            "environment=3&deviceId=loadgen-ab-3&userAge=0&lang=English&"
            "deviceModel=makiru-loadgen&deviceOs=Linux&clientVersion=1.4");
}

TEST(RequestFormTest, SessionUploadCarriesThePlayerAndTheRecordsAsTheGameWritesThem) {
  // The player id is 2^53 - 1, long enough to show a loss of digits if it were written in
  // floating-point notation.
  RequestForm form = SessionDataForm(
      kGame, 9007199254740991,
      {{"9007199254740991_1700000030", 30, "{}"}, {"9007199254740991_1700000060", 4, "{}"}});
  const auto& fields = form.Fields();
  // An ASSERT stops the test here, because the indexing below would run past the end of a shorter
  // list.
  ASSERT_EQ(fields.size(), 5u);
  EXPECT_EQ(fields[0].first, "clientApiVersion");
  EXPECT_EQ(fields[3], (std::pair<std::string, std::string>{"playerId", "9007199254740991"}));
  EXPECT_EQ(fields[4].first, "sessionData");
  // "k", "d", "i" in that order, the impressions as JSON text.
  EXPECT_EQ(fields[4].second,
            R"({"impressionDataList":[{"k":"9007199254740991_1700000030","d":30,"i":"{}"},)"
            R"({"k":"9007199254740991_1700000060","d":4,"i":"{}"}]})");
}

TEST(RequestFormTest, ProgressUploadEndsWithItsUploadId) {
  RequestForm form = ProgressForm(kGame, 7, {{"L001", 2, 50, 1}, {"L002", 1, 9, 0}}, "7-12");
  const auto& fields = form.Fields();
  ASSERT_EQ(fields.size(), 6u);
  EXPECT_EQ(fields[3], (std::pair<std::string, std::string>{"playerId", "7"}));
  EXPECT_EQ(fields[4].first, "progress");
  EXPECT_EQ(fields[4].second, R"([{"stepName":"L001","stepCount":2,"stepDuration":50,"status":1},)"
                              R"({"stepName":"L002","stepCount":1,"stepDuration":9,"status":0}])");
  EXPECT_EQ(fields[5], (std::pair<std::string, std::string>{"uploadId", "7-12"}));
}

TEST(RequestFormTest, ConfirmationJoinsTheKeysAndHasNoPlayer) {
  RequestForm form = ConfirmationForm(kGame, {"5_100", "5_130"});
  // The keys are joined with a comma first and encoded afterwards, hence the %2C between them.
  EXPECT_EQ(form.Encoded(),
            "clientApiVersion=1.2&secretKey=s3cret%20%26%3D%2B%20key&gameId=41&keys=5_100%2C5_130");
}

}  // namespace
}  // namespace makiru::loadgen
