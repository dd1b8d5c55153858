/*
 * Sends form bodies to the tracker service in process and checks the status, the JSON members, the
 * log note and what the store holds afterwards. Tests that need the hold time, the note, the
 * content type or the raw text call service.Handle themselves; the others go through the fixture's
 * Call and look at parsed JSON. Together they pin the order of a request's checks: the endpoint
 * and the form come first, then the game with its secret, then a fault that may be set, and only
 * then is a player made. That is why refusals are followed by a look for player 1, the id the
 * first handshake gets.
 */
#include "tracker/TrackerService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "TrackerFixture.h"

namespace makiru::tracker_test {
namespace {

using tracker::AbTest;
using tracker::Answer;

TEST_F(TrackerServiceTest, AHandshakeAnswersWithThePlayerAndTheGamesSettings) {
  Json answer = Call("initialize", Hello("device-1"));
  EXPECT_EQ(answer["ServerReturnCode"], 0);
  EXPECT_TRUE(answer["playerId"].is_number_integer());
  EXPECT_NE(answer["playerId"], 0);
  EXPECT_EQ(answer["gameSettings"], "{}");
  EXPECT_EQ(answer["serverTime"], kNow);
  // Unset optional members are left out of the object altogether; a null would fail here, since
  // contains is true for a null member.
  for (const char* absent : {"settings", "qualitySetting", "abTestId", "abTestGroup"}) {
    EXPECT_FALSE(answer.contains(absent)) << absent;
  }
  // The player belongs to the device id: the same device gets its old id back, another device a
  // new one.
  EXPECT_EQ(Call("initialize", Hello("device-1"))["playerId"], answer["playerId"]);
  EXPECT_NE(Call("initialize", Hello("device-2"))["playerId"], answer["playerId"]);
}

TEST_F(TrackerServiceTest, TheOptionalMembersComeWhenTheyAreSet) {
  tracker::GameChange change;
  change.gameSettings = R"({"minClientVersion":1.5,"trackProgress":true})";
  change.remoteSettings = R"({"levels":[1,2]})";
  // The id comes first, then the group, as the two answers below show.
  change.abTest = AbTest{7, 2};
  store->ChangeGame(5, change);
  store->SetQualityLevel(5, "Pixel 7", 4, "test", 0);
  Answer raw = service.Handle("initialize", Hello("device-1", "&advertiserId=ad-1"), kNow);
  Json answer = Json::parse(raw.body);
  EXPECT_EQ(answer["abTestId"], 7);
  EXPECT_EQ(answer["abTestGroup"], 2);
  EXPECT_EQ(answer["gameSettings"], R"({"minClientVersion":1.5,"trackProgress":true})");
  EXPECT_EQ(answer["settings"], R"({"levels":[1,2]})");
  EXPECT_EQ(answer["qualitySetting"], 4);
  // The members in the order the client's table lists them.
  std::vector<std::string> order;
  // Plain nlohmann::json sorts its keys by name, so only ordered_json can show the order in which
  // the members were written.
  nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(raw.body);
  for (auto member = ordered.begin(); member != ordered.end(); ++member) {
    order.push_back(member.key());
  }
  EXPECT_EQ(order,
            (std::vector<std::string>{"ServerReturnCode", "playerId", "abTestId", "abTestGroup",
                                      "gameSettings", "serverTime", "settings", "qualitySetting"}));
}

TEST_F(TrackerServiceTest, AWrongGameOrSecretGetsTheSameNonZeroCodeAndNoPlayer) {
  // Each body swaps the leading kCommon part of a good form, so this relies on Hello starting with
  // kCommon. The bodies try another secret, another game and an empty secret; all get code 1,
  // which does not tell the caller which part was wrong.
  for (const std::string& body :
       {Hello("d").replace(0, kCommon.size(), "clientApiVersion=1.2&secretKey=k&gameId=5"),
        Hello("d").replace(0, kCommon.size(), "clientApiVersion=1.2&secretKey=k%26y&gameId=6"),
        Hello("d").replace(0, kCommon.size(), "clientApiVersion=1.2&secretKey=&gameId=5")}) {
    Json answer = Call("initialize", body);
    EXPECT_EQ(answer["ServerReturnCode"], 1) << body;
    EXPECT_FALSE(answer.contains("playerId"));
  }
  EXPECT_FALSE(store->HasPlayer(5, 1));
}

TEST_F(TrackerServiceTest, MalformedFormsAreHttp400WithTheFieldNamed) {
  struct Case {
    std::string body;
    std::string message;
  };
  // Each replace takes the length of the old text, such as 9 for "userAge=3" and 17 for
  // "clientVersion=1.4". If Hello stops sending one of these texts, find gives npos and replace
  // throws.
  const std::vector<Case> cases{
      {"garbage", "the body is not a form: part 1 is not a name=value pair"},
      {"clientApiVersion=1.2&gameId=5", "the field \"secretKey\" is missing"},
      {kCommon, "the field \"platform\" is missing"},
      {Hello(""), "the field \"deviceId\" is empty"},
      {Hello("d").replace(Hello("d").find("userAge=3"), 9, "userAge=x"),
       "the field \"userAge\" is not a whole number"},
      {Hello("d").replace(Hello("d").find("clientVersion=1.4"), 17, "clientVersion=new"),
       "the field \"clientVersion\" is not a number"},
      {Hello("d").replace(Hello("d").find("clientVersion=1.4"), 17, "clientVersion=-1.4"),
       "the field \"clientVersion\" is negative"},
      {Hello("d").replace(Hello("d").find("userAge=3"), 9, "userAge=-1"),
       "the field \"userAge\" is out of range (0 to 100000)"},
      {Hello("d").replace(Hello("d").find("platform=2"), 10, "platform=3"),
       "the field \"platform\" is out of range (1 to 2)"},
  };
  for (const Case& c : cases) {
    Json answer = Call("initialize", c.body, 400);
    EXPECT_EQ(answer["message"], c.message) << c.body;
    EXPECT_NE(answer["ServerReturnCode"], 0);
  }
  EXPECT_FALSE(store->HasPlayer(5, 1)) << "a refused handshake made a player";
}

TEST_F(TrackerServiceTest, AFaultMeetsOnlyRequestsOfTheGameWithItsSecret) {
  tracker::Fault once = *tracker::Fault::Parse("500");
  // Good for one request only, so any request that wrongly used it up would show at once.
  once.remaining = 1;
  store->SetFault(once);
  const std::string wrongSecret =
      Hello("d").replace(0, kCommon.size(), "clientApiVersion=1.2&secretKey=k&gameId=5");
  EXPECT_EQ(Call("initialize", wrongSecret)["ServerReturnCode"], 1);
  // A game id that is no number fails in the form check, before any secret is compared.
  Call("initialize", "clientApiVersion=1.2&secretKey=k%26y&gameId=x", 400);
  Call("nothing", Hello("d"), 404);
  EXPECT_EQ(store->CurrentFault(), once) << "a request refused before the check took the fault";

  Json failed = Call("initialize", Hello("d"), 500);
  // The code of a fault, -1, differs from the 1 of a wrong game or secret.
  EXPECT_EQ(failed["ServerReturnCode"], -1);
  // The one use is spent, so the store is back to the default fault, which stands for none.
  EXPECT_EQ(store->CurrentFault(), tracker::Fault{});
  EXPECT_FALSE(store->HasPlayer(5, 1)) << "a faulted handshake made a player";

  store->SetFault(*tracker::Fault::Parse("garbage"));
  Answer garbage = service.Handle("initialize", Hello("d"), kNow);
  // The status alone looks like success here; only the body and its content type are spoiled.
  EXPECT_EQ(garbage.status, 200);
  EXPECT_EQ(garbage.contentType, "text/html");
  EXPECT_EQ(garbage.note, "game=5 fault=garbage");
  EXPECT_FALSE(store->HasPlayer(5, 1));

  store->SetFault(*tracker::Fault::Parse("delay:7"));
  Answer delayed = service.Handle("initialize", Hello("d"), kNow);
  EXPECT_EQ(delayed.holdSeconds, 7);
  // The id is still 1, so neither faulted handshake before this one used up a player id.
  EXPECT_EQ(delayed.note, "game=5 player=1 fault=delay:7");
  EXPECT_TRUE(store->HasPlayer(5, 1)) << "a delayed request is served before it is held";
  // The delay is not applied to a request with the wrong secret.
  EXPECT_EQ(service.Handle("initialize", wrongSecret, kNow).holdSeconds, 0);
}

TEST_F(TrackerServiceTest, AnUnknownEndpointIs404) {
  Json answer = Call("nothing", Hello("d"), 404);
  EXPECT_EQ(answer["message"], "there is no endpoint \"nothing\"");
}

TEST_F(TrackerServiceTest, TheLogNoteNamesTheIdsAndNeverTheSecret) {
  Answer answer = service.Handle("initialize", Hello("device-1"), kNow);
  EXPECT_EQ(answer.note, "game=5 player=1");
  // The second body has a broken escape, a percent sign without two hex digits, so the note is
  // also checked for a form that cannot be decoded.
  for (const std::string& body : {Hello("device-1"), std::string("secretKey=k%zzy")}) {
    EXPECT_EQ(service.Handle("initialize", body, kNow).note.find("k&y"), std::string::npos);
  }
}

}  // namespace
}  // namespace makiru::tracker_test
