/*
 * Drives the client's startup handshake against a scripted transport and checks the request, the
 * sequence of statuses, what the answer changes and how failures are retried. A typical test
 * queues answers in the order the requests will use them, starts the client, then advances the
 * engine far enough for attempts and waits to play out. The client's state is class-wide, so it is
 * read through ZelTq itself, while the fixture's subscription gathers the statuses. A
 * parameterised test runs one failure script over a table of bad answers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "BackendFixture.h"
#include "kit/DateTimeExtensions.h"

namespace makiru::backend_test {
namespace {

using Status = InitializationStatus;

class ZelTqHandshake : public BackendFixture {};

TEST_F(ZelTqHandshake, OnlineStartSendsOneRequestAndRunsTheWaitersInOrder) {
  http->Answer(200, AcceptedAnswer());
  std::vector<std::string> ran;
  int raised = 0;
  const ScopedConnection counting =
      ZelTq::Initialized.Add([&](const kit::JsonObject&, const ZelTqGameSettings&) {
        ++raised;
        // IsInitialized() turns true before the event and Status() only after it, so a handler
        // that tested Status() here would still see the earlier value.
        EXPECT_TRUE(ZelTq::IsInitialized());
        EXPECT_NE(ZelTq::Status(), Status::Initialized) << "the status follows the event";
      });
  // Both forms of waiter, with and without the answer as arguments, share one queue and run in the
  // order they were added.
  ZelTq::DoAfterInitialized([&] { ran.push_back("first"); });
  ZelTq::DoAfterInitialized([&](const kit::JsonObject& answer, const ZelTqGameSettings& settings) {
    ran.push_back("second");
    EXPECT_TRUE(answer.contains("playerId"));
    EXPECT_TRUE(settings.TrackProgress());
  });

  StartClient();
  Run(2);

  EXPECT_EQ(statuses, (std::vector<Status>{Status::Initializing, Status::Initialized}));
  ASSERT_EQ(http->Sent().size(), 1u);
  EXPECT_EQ(http->Sent()[0].url, std::string(kBaseUrl) + "/initialize");
  EXPECT_EQ(http->Sent()[0].timeoutSeconds, 5);
  EXPECT_FALSE(http->Sent()[0].chunkedTransfer);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(ZelTq::PlayerId(), 77);
  EXPECT_FLOAT_EQ(ZelTq::GameSettings().MinClientVersion(), 1.5f);

  // There is no Run() before the check, so the waiter must have run inside this very call.
  ZelTq::DoAfterInitialized([&] { ran.push_back("late"); });
  EXPECT_EQ(ran.back(), "late") << "a waiter after the handshake runs at once";
  EXPECT_TRUE(Logged(ConsoleChannel::Warning,
                     "[DEBUG] [ZelTq] [InitializeRoutine]: Initialization to TQ server "
                     "completed! PlayerId: 77"));

  // Starting again after success is refused, and the refusal is reported through the log.
  ZelTq::Initialize(std::make_shared<ZelTqConfig>(42, kSecret));
  EXPECT_TRUE(Logged(ConsoleChannel::Error, "[ZelTq] [Initialize]: Already initialized!"));
}

TEST_F(ZelTqHandshake, TheFormCarriesTheCommonFieldsThenTheHandshakeFieldsInOrder) {
  http->Answer(200, AcceptedAnswer());
  // The device is set up before StartClient(), because the form is filled from it during the
  // handshake.
  device->uniqueId = "device-1";
  device->model = "Pixel 7";
  device->operatingSystem = "Android OS 14 / API-34";
  device->systemLanguage = "Turkish";
  device->applicationVersion = "1.4";
  StartClient();
  Run(1);

  ASSERT_EQ(http->Sent().size(), 1u);
  // Fields are compared as a sequence, so moving one fails the test just as changing one does. The
  // game id 42 is StartClient()'s default, and the age is 0 because the store is fresh.
  const std::vector<HttpForm::Field> expected{
      {"clientApiVersion", "1.2"},
      {"secretKey", kSecret},
      {"gameId", "42"},
      {"platform", "2"},
      {"environment", "3"},
      {"deviceId", "device-1"},
      {"userAge", "0"},
      {"lang", "Turkish"},
      {"deviceModel", "Pixel 7"},
      {"deviceOs", "Android OS 14 / API-34"},
      {"clientVersion", "1.4"},
  };
  EXPECT_EQ(http->Sent()[0].form.Fields(), expected)
      << "no advertising identifier was stored, so there is no \"advertiserId\"";
  EXPECT_FALSE(engine.Store().HasKey("tqAdvertisingIdUpdated"));
  EXPECT_FALSE(AnyLineHolds(kSecret)) << "the secret key is never logged";
}

TEST_F(ZelTqHandshake, AStoredAdvertisingIdIsSentAndMarkedAsUpdated) {
  // Stored before the client starts, so that the first request can carry it. The field comes after
  // all the others, which is why the check below looks at the last one.
  engine.Store().SetString("tqAdvertisingId", "ad-id-1");
  http->Answer(200, AcceptedAnswer());
  StartClient();
  Run(1);
  ASSERT_EQ(http->Sent().size(), 1u);
  EXPECT_EQ(http->Sent()[0].form.Fields().back(), (HttpForm::Field{"advertiserId", "ad-id-1"}));
  EXPECT_EQ(engine.Store().GetInt("tqAdvertisingIdUpdated"), 1);
}

TEST_F(ZelTqHandshake, OfflineStartWaitsAndStartsWhenTheConnectionReturnsWithoutATimer) {
  network->Set(NetworkReachability::NotReachable);
  http->Answer(200, AcceptedAnswer());
  StartClient();
  // No frame has run yet, so this status is set during Initialize() itself.
  EXPECT_EQ(statuses, (std::vector<Status>{Status::WaitingToConnectInternet}));
  // 30 s would hold several of the 10 s retry waits, so a retry timer running while offline would
  // have sent something by now.
  Run(30);
  EXPECT_TRUE(http->Sent().empty()) << "nothing is tried while offline";

  network->Set(NetworkReachability::ReachableViaCarrierDataNetwork);
  Run(1.1);  // the monitor polls once a second
  ASSERT_EQ(http->Sent().size(), 1u);
  Run(0.5);
  EXPECT_EQ(statuses, (std::vector<Status>{Status::WaitingToConnectInternet, Status::Initializing,
                                           Status::Initialized}));
}

TEST_F(ZelTqHandshake, AFailedAttemptIsRetriedTenSecondsLaterWithALongerTimeOut) {
  // The HTTP status is fine here; the refusal lies in the return code alone.
  http->Answer(200, R"({"ServerReturnCode":3})");
  http->Answer(200, AcceptedAnswer());
  StartClient();
  Run(1);
  EXPECT_EQ(statuses, (std::vector<Status>{Status::Initializing, Status::Failed}));
  EXPECT_TRUE(Logged(ConsoleChannel::Error,
                     "[ZelTqHelper] : Server Error! ServerReturnCode: 3 "
                     "result[\"ServerReturnCode\"] = 3"));
  EXPECT_TRUE(Logged(ConsoleChannel::Error,
                     "[ZelTq] : Initialization FAILED!\nresponseCode: 200\nerror: \ntext: "
                     "{\"ServerReturnCode\":3}"));
  ASSERT_EQ(http->Sent().size(), 1u);

  // This brings the total to 9.5 s, still short of the 10 s wait. The next 1.5 s makes 11 s, which
  // is past it even if the failure came late in the first second.
  Run(8.5);
  EXPECT_EQ(http->Sent().size(), 1u) << "not before 10 s";
  Run(1.5);
  ASSERT_EQ(http->Sent().size(), 2u);
  // The time-out was 5 s for the first attempt and is 10 s for the second.
  EXPECT_EQ(http->Sent()[1].timeoutSeconds, 10);
  Run(0.5);
  // A second attempt passes through Initializing and then the retrying status before it succeeds,
  // whereas a first attempt has no retrying status.
  EXPECT_EQ(statuses,
            (std::vector<Status>{Status::Initializing, Status::Failed, Status::Initializing,
                                 Status::RetryingToSolveConnectionProblems, Status::Initialized}));
}

// Every way an attempt can fail: it is logged, the status is Failed with the reason a person
// reads, the client stays as it was and another attempt follows 10 s later.
struct FailedAnswer {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // characters GoogleTest accepts there.
  const char* name;
  long status;
  std::string body;
  // When this is not empty the request fails with it, and the status and body of the row are not
  // used.
  std::string error;
  // Seconds until the scripted transport answers.
  double delay;
  // The exact text expected from ZelTq::LastFailure().
  std::string reason;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside the struct. It
// keeps reports short, since one row's body is over a megabyte.
void PrintTo(const FailedAnswer& answer, std::ostream* out) {
  *out << answer.name;
}

class ZelTqFailedAnswer : public BackendFixture,
                          public ::testing::WithParamInterface<FailedAnswer> {};

TEST_P(ZelTqFailedAnswer, FailsTheAttemptChangesNothingAndIsRetried) {
  const FailedAnswer& c = GetParam();
  if (c.error.empty())
    http->Answer(c.status, c.body, c.delay);
  else
    http->Fail(c.error, c.delay);
  http->Answer(200, AcceptedAnswer());
  StartClient();
  // Long enough for the slowest row, where the 5 s time-out passes before the answer due at 6 s,
  // and too short for any retry, the earliest of which comes at about 10 s.
  Run(7);
  EXPECT_EQ(statuses, (std::vector<Status>{Status::Initializing, Status::Failed}));
  EXPECT_FALSE(ZelTq::IsInitialized());
  // Some rows carry a complete accepted answer with trackProgress on, such as the one with HTTP
  // status 500. The flag staying off shows that nothing from a failed attempt was merged.
  EXPECT_FALSE(ZelTq::GameSettings().TrackProgress());
  EXPECT_TRUE(AnyLineHolds("Initialization FAILED!"));
  EXPECT_EQ(ZelTq::LastFailure(), c.reason);
  // The total is now 19 s. A row that failed at once retries at about 10 s and the timed-out row
  // at about 15 s, so each has sent its second request.
  Run(12);
  EXPECT_EQ(http->Sent().size(), 2u);
  EXPECT_EQ(ZelTq::Status(), Status::Initialized) << "the retry succeeds";
  EXPECT_EQ(ZelTq::LastFailure(), "");
}

// For example, 3 levels give "[[[]]]". The brackets balance, so the text is valid JSON at any
// depth, but a great depth could exhaust the stack of a parser that recurses without a limit.
std::string NestedArrays(int levels) {
  return std::string(static_cast<std::size_t>(levels), '[') +
         std::string(static_cast<std::size_t>(levels), ']');
}

// The padding in TooLarge is 1 << 20, or 1048576, characters, so the rest of the answer takes the
// body over the limit. A backend's message is tidied before it joins the reason: a line break
// becomes "?", and a message of 500 characters is cut to 160 plus "...". A playerId of 0 is turned
// down like a missing one. The last row's answer is good but comes after 6 s, when the first
// attempt has given up at 5 s.
INSTANTIATE_TEST_SUITE_P(
    Answers, ZelTqFailedAnswer,
    ::testing::Values(
        FailedAnswer{"NoConnection", 0, "", "Could not connect to server", 0,
                     "Could not connect to server"},
        FailedAnswer{"Http500", 500, AcceptedAnswer(), "", 0, "HTTP status 500"},
        FailedAnswer{"Http500WithAMessage", 500,
                     R"({"ServerReturnCode":-1,"message":"the store failed"})", "", 0,
                     "HTTP status 500: the store failed"},
        FailedAnswer{"NotJson", 200, "<html>hello</html>", "", 0,
                     "the answer is not a JSON object"},
        FailedAnswer{"NestedTooDeep", 200, NestedArrays(100'000), "", 0,
                     "the answer is not a JSON object"},
        FailedAnswer{"TooLarge", 200,
                     AcceptedAnswer(",\"pad\":\"" + std::string(1 << 20, 'x') + "\""), "", 0,
                     "The answer is larger than 1048576 bytes"},
        FailedAnswer{"NoReturnCode", 200, R"({"playerId":5})", "", 0,
                     "the backend refused the request (ServerReturnCode missing)"},
        FailedAnswer{"ReturnCodeNotANumber", 200, R"({"ServerReturnCode":"x","playerId":5})", "", 0,
                     "the backend refused the request (ServerReturnCode x)"},
        FailedAnswer{"RefusedWithAMessage", 200,
                     "{\"ServerReturnCode\":1,\"message\":\"wrong game id\\nor secret key\"}", "",
                     0,
                     "the backend refused the request (ServerReturnCode 1): wrong game id?or "
                     "secret key"},
        FailedAnswer{
            "RefusedWithALongMessage", 200,
            R"({"ServerReturnCode":2,"message":")" + std::string(500, 'm') + R"("})", "", 0,
            "the backend refused the request (ServerReturnCode 2): " + std::string(160, 'm') +
                "..."},
        FailedAnswer{"NoPlayerId", 200, R"({"ServerReturnCode":0,"gameSettings":"{}"})", "", 0,
                     "the answer has no integer \"playerId\""},
        FailedAnswer{"PlayerIdNotAnInteger", 200,
                     R"({"ServerReturnCode":0,"playerId":"12","gameSettings":"{}"})", "", 0,
                     "the answer has no integer \"playerId\""},
        FailedAnswer{"PlayerIdZero", 200,
                     R"({"ServerReturnCode":0,"playerId":0,"gameSettings":"{}"})", "", 0,
                     "the answer has no integer \"playerId\""},
        FailedAnswer{"NoGameSettings", 200, R"({"ServerReturnCode":0,"playerId":5})", "", 0,
                     "the answer has no readable \"gameSettings\""},
        FailedAnswer{"UnreadableGameSettings", 200,
                     R"({"ServerReturnCode":0,"playerId":5,"gameSettings":"not json"})", "", 0,
                     "the answer has no readable \"gameSettings\""},
        FailedAnswer{"AnswerAfterTheTimeOut", 200, AcceptedAnswer(), "", 6, "Timeout was reached"}),
    [](const ::testing::TestParamInfo<FailedAnswer>& param) { return param.param.name; });

TEST_F(ZelTqHandshake, AbTestAssignmentIsTakenOnlyWhenTheAnswerHasOne) {
  // The extra members begin with a comma because they are spliced in after the last member of the
  // standard answer.
  http->Answer(200, AcceptedAnswer(R"(,"abTestId":7,"abTestGroup":2)"));
  StartClient();
  Run(1);
  ASSERT_TRUE(ZelTq::IsInitialized());
  EXPECT_EQ(ZelTq::Config()->AbTestId(), 7);
  EXPECT_EQ(ZelTq::Config()->AbTestGroup(), 2);
}

TEST_F(ZelTqHandshake, WithoutAbTestOrServerTimeTheDefaultsStay) {
  http->Answer(200, AcceptedAnswer());
  StartClient();
  Run(1);
  ASSERT_TRUE(ZelTq::IsInitialized());
  EXPECT_EQ(ZelTq::Config()->AbTestId(), 0);
  EXPECT_EQ(ZelTq::Config()->AbTestGroup(), 0);
  // With no server time the client should apply no correction, so its clock must fall between two
  // local readings taken around it. This needs no tolerance.
  const auto before = DateTimeExtensions::UtcNow();
  const auto now = ZelTq::ServerTimeNow();
  const auto after = DateTimeExtensions::UtcNow();
  EXPECT_LE(before, now);
  EXPECT_LE(now, after);
}

TEST_F(ZelTqHandshake, TheServerClockCorrectsServerTimeNow) {
  // The count below is in the ticks of the date type itself, the unit in which serverTime is read
  // back, so the later comparison can be exact.
  const auto hourAgo = DateTimeExtensions::UtcNow() - std::chrono::hours(1);
  http->Answer(
      200, AcceptedAnswer(",\"serverTime\":" + std::to_string(hourAgo.time_since_epoch().count())));
  StartClient();
  Run(1);
  ASSERT_TRUE(ZelTq::IsInitialized());
  EXPECT_EQ(ZelTq::ServerTime(), hourAgo);
  // Local time minus server time is positive when the server is behind, here by 3600 s. The 5 s of
  // tolerance covers the time the test itself takes.
  const auto offset = DateTimeExtensions::UtcNow() - ZelTq::ServerTimeNow();
  EXPECT_NEAR(std::chrono::duration<double>(offset).count(), 3600, 5);
}

TEST_F(ZelTqHandshake, ServerGameSettingsMergeIntoTheEditorValues) {
  // The start is written out by hand because StartClient() would replace these settings with its
  // own. The temporary object is enough, since building it sets the class-wide settings.
  ZelTq{ZelTqGameSettings("com.example.game", false, false, true)};
  ZelTq::GameSettings().minClientVersion = 1.2f;
  ZelTq::GameSettings().trackProgress = true;
  http->Answer(200,
               R"({"ServerReturnCode":0,"playerId":3,"gameSettings":"{\"pushEnabled\":true}"})");
  InternetConnectionController::Initialize();
  ZelTq::ZelTqTrackerUrl = kBaseUrl;
  ZelTq::Initialize(std::make_shared<ZelTqConfig>(42, kSecret));
  Run(1);
  ASSERT_TRUE(ZelTq::IsInitialized());
  // The answer names only pushEnabled. A missing version keeps the earlier 1.2, but a missing flag
  // is read as false and overrides the earlier true. The store id and the persistent progress flag
  // are left as they were.
  EXPECT_FLOAT_EQ(ZelTq::GameSettings().MinClientVersion(), 1.2f) << "no minClientVersion";
  EXPECT_FALSE(ZelTq::GameSettings().TrackProgress()) << "a flag left out turns off";
  EXPECT_TRUE(ZelTq::GameSettings().PushEnabled());
  EXPECT_EQ(ZelTq::GameSettings().AppStoreId(), "com.example.game");
  EXPECT_TRUE(ZelTq::GameSettings().PersistentProgressEnabled());
}

TEST_F(ZelTqHandshake, AGameIdOfZeroStopsForGood) {
  // A game id of 0 ends the start before any status is raised, and the 30 s show that no retry
  // follows, unlike after a failed attempt.
  StartClient(0);
  Run(30);
  EXPECT_TRUE(http->Sent().empty());
  EXPECT_TRUE(statuses.empty());
  EXPECT_TRUE(
      Logged(ConsoleChannel::Error, "[ZelTq] : Please change default gameId to a valid value!"));
}

TEST_F(ZelTqHandshake, OpenStorePageOpensTheGooglePlayPageOfTheStoreId) {
  ZelTq{ZelTqGameSettings("com.example.game", false, false, false)};
  // No handshake has run: the page needs only the store id from the settings, which becomes the id
  // in the address.
  ZelTq::OpenStorePage();
  EXPECT_EQ(
      device->openedUrls,
      (std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.example.game"}));
}

TEST_F(ZelTqHandshake, RequestsStillRunningWhenTheEngineEndsAreCancelled) {
  // The scripted failure is 100 s away, so the request is certain to be still running when it is
  // cancelled.
  http->Fail("late", 100);
  auto operation = engine.Http().Send(HttpRequest{.url = "https://backend.test/x"});
  engine.Http().CancelAll();
  // No frame runs after CancelAll(), so the operation must be finished within that call. The
  // engine is still alive here, and the held operation lets its response be read.
  EXPECT_TRUE(operation->IsDone());
  EXPECT_EQ(operation->Response().error, "Request cancelled");
}

}  // namespace
}  // namespace makiru::backend_test
