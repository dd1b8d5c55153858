/*
 * Follows remote settings from their source to the game code that reads them. Their text comes
 * from the handshake answer or, when that brings none, from the copy saved under "settings"; the
 * provider parses it, raises RemoteSettingsReceived and, one fixed step later, Initialized.
 * Readings then convert single values, and remote variables take theirs when settings arrive or,
 * if made later, at construction. Text that is no JSON object or exceeds the size limit is neither
 * used nor saved, so the copy saved earlier stays as the fallback.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BackendFixture.h"
#include "backend/RemoteVariable.h"
#include "backend/StoredTextLimit.h"
#include "backend/ZelRemoteSettingsProvider.h"
#include "backend/ZelTqRemoteSettings.h"

namespace makiru::backend_test {
namespace {

using kit::JsonObject;

// The handshake answer's "settings" member holds the object's text, escaped as a JSON string.
std::string WithSettings(const std::string& settingsText) {
  std::string escaped;
  // Turns {"lives":4} into {\"lives\":4}. Only quotes and backslashes are escaped, so the text
  // must hold no raw control characters such as line breaks, which a JSON string does not allow.
  for (char c : settingsText) {
    if (c == '"' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return AcceptedAnswer(",\"settings\":\"" + escaped + "\"");
}

class RemoteSettings : public BackendFixture {
 protected:
  // The handlers are added before the client starts, so the first arrival is seen too. Both events
  // go into one list, which lets the tests check their order as well as their arguments.
  RemoteSettings() {
    _subscriptions += Provider().RemoteSettingsReceived.Add(
        [this](bool ok) { events.push_back(std::string("received ") + (ok ? "true" : "false")); });
    _subscriptions += Provider().Initialized.Add([this](bool ok) {
      events.push_back(std::string("initialized ") + (ok ? "true" : "false"));
    });
  }
  static ZelRemoteSettingsProvider& Provider() { return ZelTq::RemoteSettings(); }
  // Settings held as if received from the handshake.
  void Receive(const std::string& settingsText) {
    // Half a second covers the frame that brings the answer and the fixed step before Initialized,
    // so on return the settings are ready to read.
    http->Answer(200, WithSettings(settingsText));
    StartClient();
    Run(0.5);
  }

  std::vector<std::string> events;

 private:
  ScopedConnections _subscriptions;
};

// A value is first turned into text and then parsed as the type asked for. That is why the JSON
// value true, whose text is "True", reads as true for a bool but as 0 for an int.
TEST_F(RemoteSettings, ReadingsConvertThroughTheValuesTextForm) {
  Receive(R"({"int":7,"frac":1.5,"intText":"12","yes":"yes","boolText":"TRUE","bool":true,)"
          R"("float":2.25,"floatText":"0.5","text":"hello","null":null,"obj":{"a":1},"neg":-3})");
  ASSERT_TRUE(Provider().IsRemoteSettingsReceived());
  const ZelRemoteSettingsProvider& s = Provider();

  struct IntCase {
    const char* key;
    int expected;
  };
  // The default of 99 stands in only for a missing or null value. One that is present but is no
  // whole number reads as 0: 1.5 is not cut to 1, because the text "1.5" does not parse as an int.
  for (const IntCase& c :
       {IntCase{"int", 7}, IntCase{"frac", 0}, IntCase{"intText", 12}, IntCase{"bool", 0},
        IntCase{"text", 0}, IntCase{"neg", -3}, IntCase{"missing", 99}, IntCase{"null", 99}})
    EXPECT_EQ(s.GetInt(c.key, 99), c.expected) << c.key;

  struct FloatCase {
    const char* key;
    float expected;
  };
  for (const FloatCase& c :
       {FloatCase{"float", 2.25f}, FloatCase{"int", 7}, FloatCase{"floatText", 0.5f},
        FloatCase{"text", 0}, FloatCase{"bool", 0}, FloatCase{"missing", 9.5f}})
    EXPECT_FLOAT_EQ(s.GetFloat(c.key, 9.5f), c.expected) << c.key;

  struct BoolCase {
    const char* key;
    bool expected;
  };
  // The default is true here, so a false result shows that a present value was read and did not
  // parse. "TRUE" counts whatever its case, while "yes" and 7 do not.
  for (const BoolCase& c :
       {BoolCase{"bool", true}, BoolCase{"boolText", true}, BoolCase{"yes", false},
        BoolCase{"int", false}, BoolCase{"missing", true}, BoolCase{"null", true}})
    EXPECT_EQ(s.GetBool(c.key, true), c.expected) << c.key;

  EXPECT_EQ(s.GetString("text", "d"), "hello");
  EXPECT_EQ(s.GetString("int", "d"), "7");
  EXPECT_EQ(s.GetString("bool", "d"), "True");
  EXPECT_EQ(s.GetString("missing", "d"), "d");
  EXPECT_TRUE(s.HasKey("text"));
  EXPECT_FALSE(s.HasKey("null")) << "a null value counts as a missing key";
  EXPECT_FALSE(s.HasKey("missing"));
  const std::vector<std::string> keys = s.Keys();
  // The text has twelve members, and the null one is not counted.
  EXPECT_EQ(keys.size(), 11u);
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "null"), 0) << "null values are no keys";

  // An object is not built from other kinds of value: a number gives the whole fallback, just as a
  // missing key does.
  const JsonObject fallback{{"fallback", 1}};
  EXPECT_EQ(s.GetObject("obj", fallback), (JsonObject{{"a", 1}}));
  EXPECT_EQ(s.GetObject("int", fallback), fallback);
  EXPECT_EQ(s.GetObject("missing", fallback), fallback);
}

TEST_F(RemoteSettings, ArraysKeepTheElementsThatConvert) {
  Receive(R"({"mixed":[1,"x",3],"none":["x"],"five":5,"names":["a",2,true]})");
  const std::vector<int> fallback{42};
  // An element that does not convert is left out and not turned into 0, unlike a single value read
  // with GetInt: [1,"x",3] gives {1, 3}. If nothing remains, as with ["x"], the fallback is
  // returned.
  EXPECT_EQ(Provider().GetArray<int>("mixed", fallback), (std::vector<int>{1, 3}));
  EXPECT_EQ(Provider().GetArray<int>("none", fallback), fallback);
  EXPECT_EQ(Provider().GetArray<int>("missing", fallback), fallback);
  EXPECT_EQ(Provider().GetArray<std::string>("names", {}),
            (std::vector<std::string>{"a", "2", "True"}));
  // Checked before "five" is read, to show that a missing key and a list with no usable element
  // fall back without this error; only a value that is no list logs it.
  EXPECT_FALSE(Logged(ConsoleChannel::Error, "Incoming object is NOT list!!!!"));
  EXPECT_EQ(Provider().GetArray<int>("five", fallback), fallback);
  EXPECT_TRUE(Logged(ConsoleChannel::Error,
                     "[ZelRemoteSettingsProvider] : Incoming object is NOT list!!!!"));
}

TEST_F(RemoteSettings, OnlineSettingsAreStoredAndInitializeOneFixedStepLater) {
  http->Answer(200, WithSettings(R"({"lives":4})"));
  StartClient();
  engine.Step(0.001);  // the handshake's answer arrives in the frame after the request
  engine.Step(0.001);
  ASSERT_EQ(events, (std::vector<std::string>{"received true"}));
  // Only two steps of a millisecond have passed, less than a fixed step, so the settings are
  // received but not yet announced as ready.
  EXPECT_FALSE(Provider().IsInitialized());
  // The copy is the inner text with its escapes removed, exactly as the provider parses it.
  EXPECT_EQ(engine.Store().GetString("settings"), R"({"lives":4})");
  Run(0.2);
  EXPECT_EQ(events, (std::vector<std::string>{"received true", "initialized true"}));
  EXPECT_TRUE(Provider().IsInitialized());
  EXPECT_EQ(Provider().GetInt("lives", 0), 4);
}

TEST_F(RemoteSettings, AFirstRunOfflineInitializesWithNoSettingsAndEveryDefault) {
  network->Set(NetworkReachability::NotReachable);
  StartClient();
  // Both variables exist before any settings do, and they keep their defaults when the arrival
  // reports false.
  RemoteBool flag("flag", true);
  RemoteInt number("number", 3);
  Run(0.5);
  // Initialized is raised even when there is nothing to read, with false, so code that waits for
  // it still goes on.
  EXPECT_EQ(events, (std::vector<std::string>{"received false", "initialized false"}));
  EXPECT_TRUE(Provider().IsInitialized());
  EXPECT_TRUE(flag);
  EXPECT_EQ(static_cast<int>(number), 3);
  // IsUpdated tells a default from a received value where the two might be equal.
  EXPECT_FALSE(flag.IsUpdated());
  EXPECT_FALSE(Provider().HasKey("flag"));
  EXPECT_TRUE(Logged(ConsoleChannel::Error,
                     "[ZelRemoteSettingsProvider] : VekRemoteSettings did NOT received!"));
  EXPECT_EQ(Provider().GetInt("number", 8), 8);
}

TEST_F(RemoteSettings, AnOfflineRunTakesTheStoredCopyAndAConnectionLaterRefreshesIt) {
  engine.Store().SetString("settings", R"({"flag":false,"number":5})");
  network->Set(NetworkReachability::NotReachable);
  // The default is true and the stored value false, so the reading below can only come from the
  // stored copy.
  RemoteBool flag("flag", true);
  int updates = 0;
  // Counts how often the variable takes a new value: once from the stored copy and once from the
  // server.
  const ScopedConnection counting = flag.ValueUpdated().Add([&] { ++updates; });
  StartClient();
  Run(0.5);
  EXPECT_FALSE(flag) << "the stored value";
  EXPECT_EQ(updates, 1);

  // Queued before the network returns, because the new connection brings on the handshake that
  // takes this answer.
  http->Answer(200, WithSettings(R"({"flag":true})"));
  network->Set(NetworkReachability::ReachableViaLocalAreaNetwork);
  Run(2);
  EXPECT_EQ(events, (std::vector<std::string>{"received true", "initialized true", "received true",
                                              "initialized true"}));
  EXPECT_TRUE(flag) << "the fresh value";
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(engine.Store().GetString("settings"), R"({"flag":true})");
}

TEST_F(RemoteSettings, EachArrivalWaitsItsStepWithoutAnErrorAndANewerOneRestartsTheWait) {
  engine.Store().SetString("settings", R"({"number":5})");
  network->Set(NetworkReachability::NotReachable);
  StartClient();
  Run(0.5);
  ASSERT_EQ(events, (std::vector<std::string>{"received true", "initialized true"}));
  // Arrivals after the wait has ended, one by one and then two in one frame.
  Provider().InitializeInOfflineMode();
  Run(0.5);
  // Two arrivals in one frame: each raises RemoteSettingsReceived at once, but they share a single
  // Initialized.
  Provider().InitializeInOfflineMode();
  Provider().InitializeInOfflineMode();
  Run(0.5);
  EXPECT_EQ(events, (std::vector<std::string>{"received true", "initialized true", "received true",
                                              "initialized true", "received true", "received true",
                                              "initialized true"}))
      << "the second of two close arrivals restarts the wait: one Initialized";
  // The earlier waits have run out by the time the later arrivals come, and starting a new wait
  // must not raise an error over one that is already over.
  EXPECT_FALSE(AnyLineHolds("Coroutine does NOT exist!"));
}

TEST_F(RemoteSettings, AFailedHandshakeFallsBackToTheStoredCopy) {
  engine.Store().SetString("settings", R"({"number":6})");
  // The network counts as reachable but the request itself fails, which has to lead to the same
  // stored copy as being offline.
  http->Fail("connection refused");
  StartClient();
  Run(0.5);
  EXPECT_EQ(events, (std::vector<std::string>{"received true", "initialized true"}));
  EXPECT_EQ(Provider().GetInt("number", 0), 6);
}

TEST_F(RemoteSettings, AnAnswerWithoutSettingsOpensWithTheStoredCopy) {
  engine.Store().SetString("settings", R"({"number":6})");
  // The handshake succeeds but has no "settings" member. That is not read as empty settings, so
  // the stored copy is used and left as it was.
  http->Answer(200, AcceptedAnswer());
  StartClient();
  Run(0.5);
  EXPECT_EQ(events, (std::vector<std::string>{"received true", "initialized true"}));
  EXPECT_EQ(Provider().GetInt("number", 0), 6);
  EXPECT_EQ(engine.Store().GetString("settings"), R"({"number":6})") << "the copy is kept";
}

TEST_F(RemoteSettings, SettingsThatAreNoObjectCountAsNone) {
  // Both sources are unusable in different ways: the server's text is no JSON at all, and the
  // stored one is valid JSON but an array. With neither left, both events carry false.
  engine.Store().SetString("settings", "[1,2]");
  http->Answer(200, AcceptedAnswer(R"(,"settings":"not json")"));
  StartClient();
  Run(0.5);
  EXPECT_EQ(events, (std::vector<std::string>{"received false", "initialized false"}));
  EXPECT_EQ(engine.Store().GetString("settings"), "[1,2]") << "nothing unreadable is stored";
}

// A settings text with `padding` bytes of filler in a member beside "number".
std::string PaddedSettings(int number, std::size_t padding) {
  // Each filler byte adds exactly one byte to the text, as 'x' needs no escaping. With no padding
  // and a one-digit number the text is {"number":7,"pad":""}, which is 21 bytes.
  return R"({"number":)" + std::to_string(number) + R"(,"pad":")" + std::string(padding, 'x') +
         R"("})";
}

struct ReceivedText {
  const char* name;
  std::string text;
  int number;  // what the game plays with
  bool stored;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter, so a
// failure shows the short name and not up to a megabyte of text.
void PrintTo(const ReceivedText& received, std::ostream* out) {
  *out << received.name;
}

class RemoteSettingsLimit : public RemoteSettings,
                            public ::testing::WithParamInterface<ReceivedText> {};

TEST_P(RemoteSettingsLimit, ATextOverTheLimitIsRefusedWithOneLineAndTheStoredCopyStays) {
  const ReceivedText& c = GetParam();
  // The stored copy holds 6 and the texts that fit hold 7, so the number read tells which of the
  // two is in use.
  engine.Store().SetString("settings", R"({"number":6})");
  Receive(c.text);
  EXPECT_EQ(Provider().GetInt("number", 0), c.number);
  EXPECT_EQ(engine.Store().GetString("settings"), c.stored ? c.text : R"({"number":6})");
  const std::string refusal = "makiru: the text for \"settings\" is " +
                              std::to_string(c.text.size()) + " bytes, more than the " +
                              std::to_string(kMaxStoredTextBytes) +
                              " the save data keeps; it is not stored";
  // An equality and not a plain check: the refusal line must appear for a text over the limit and
  // must be absent for one that fits.
  EXPECT_EQ(Logged(ConsoleChannel::Warning, refusal), c.text.size() > kMaxStoredTextBytes);
}

// Padding of the limit minus this gives a text of exactly the limit, and one byte more goes over.
// It stands before the suite because objects at namespace scope in one file are initialized in the
// order of their definitions.
const std::size_t kFrame = PaddedSettings(7, 0).size();

// The first two texts differ by one byte, and the result flips between them from 7 and stored to 6
// and refused. The nested one is 200,000 bytes of brackets, and even if parsed it would be an
// array and not an object. The names become parts of test names, so they may hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Texts, RemoteSettingsLimit,
    ::testing::Values(
        ReceivedText{"AtTheLimit", PaddedSettings(7, kMaxStoredTextBytes - kFrame), 7, true},
        ReceivedText{"OneByteOver", PaddedSettings(7, kMaxStoredTextBytes - kFrame + 1), 6, false},
        ReceivedText{"OneMegabyte", PaddedSettings(7, 1'000'000), 6, false},
        ReceivedText{"NestedTooDeep", std::string(100'000, '[') + std::string(100'000, ']'), 6,
                     false}),
    [](const ::testing::TestParamInfo<ReceivedText>& param) { return param.param.name; });

TEST_F(RemoteSettings, AStoredCopyOverTheLimitIsNotRead) {
  // The padding alone is as long as the limit, so the whole text is 21 bytes over. Being offline
  // leaves this copy as the only source, and the limit is checked on reading as well as on
  // storing, so the default of 1 comes back.
  engine.Store().SetString("settings", PaddedSettings(6, kMaxStoredTextBytes));
  network->Set(NetworkReachability::NotReachable);
  StartClient();
  Run(0.5);
  EXPECT_EQ(events, (std::vector<std::string>{"received false", "initialized false"}));
  EXPECT_EQ(Provider().GetInt("number", 1), 1);
  EXPECT_TRUE(AnyLineHolds("the save data keeps; it is not stored"));
}

TEST_F(RemoteSettings, AVariableMadeAfterTheSettingsTakesItsValueAtOnce) {
  Receive(R"({"title":"Sushi","ratio":0.75})");
  // No further arrival follows, so each variable has to look up its value while it is being
  // constructed.
  RemoteString title("title", "default");
  RemoteFloat ratio("ratio", 1);
  RemoteInt absent("absent", 5);
  RemoteInt keyless("", 9);
  EXPECT_EQ(title.Value(), "Sushi");
  EXPECT_TRUE(title.IsUpdated());
  EXPECT_EQ(title.DefaultValue(), "default");
  // 0.75 has an exact float form, so its text comes out without rounding digits.
  EXPECT_EQ(ratio.ToString(), "0.75");
  EXPECT_EQ(static_cast<std::string>(ratio), "0.75");
  EXPECT_EQ(absent.ConvertToString(), "5");
  // A key that the settings lack is logged as an error, but the variable stays usable with its
  // default of 5.
  EXPECT_FALSE(absent.IsUpdated());
  EXPECT_TRUE(Logged(ConsoleChannel::Error,
                     "[RemoteVariable] : Key: 'absent' does not exist in VekRemoteSettings."));
  EXPECT_EQ(static_cast<int>(keyless), 9);
  EXPECT_FALSE(keyless.IsUpdated());
}

}  // namespace
}  // namespace makiru::backend_test
