/*
 * Covers the HTTP layer without a network: form encoding, the decision on a certificate, the size
 * limit on an answer, and the scripted client that stands in for a server. Answers are queued
 * first, handed to requests in the order they are sent, and delivered only when Poll is called.
 * The body limit is tested alone and then through the client, where exceeding it becomes a failed
 * request.
 */
#include <gtest/gtest.h>

#include <openssl/x509_vfy.h>

#include <string>
#include <vector>

#include "platform/Console.h"
#include "platform/net/AnswerBody.h"
#include "platform/net/CertificateCheck.h"
#include "platform/net/HttpForm.h"
#include "platform/net/ScriptedHttpClient.h"

namespace makiru {
namespace {

TEST(HttpForm, EncodesFieldsInOrderAsUtf8Escapes) {
  HttpForm form;
  form.AddField("secretKey", "a b&c=d");
  // The literal is split before the e because a hex escape takes every hex digit that follows, so
  // \xA7e would be read as one escape.
  form.AddField("lang",
                "T\xC3\xBCrk\xC3\xA7"
                "e");
  form.AddField("deviceOs", "Linux 6.1 (x86_64) ~ok-_.");
  form.AddField("empty", "");
  EXPECT_EQ(form.Encode(),
            "secretKey=a+b%26c%3Dd&lang=T%C3%BCrk%C3%A7e&deviceOs=Linux+6.1+%28x86_64%29+~ok-_."
            "&empty=");
  // FieldValue gives back the raw text, not the escaped form.
  EXPECT_EQ(form.FieldValue("lang"),
            "T\xC3\xBCrk\xC3\xA7"
            "e");
  EXPECT_FALSE(form.HasField("missing"));
}

TEST(CertificateCheck, AcceptsOnlyVerifiedChainsOrAnUnknownRevocationStatus) {
  struct Case {
    bool preverified;
    int error;
    bool accepted;
  };
  // The two errors about an unobtainable revocation list are forgiven, while a certificate known
  // to be revoked is not. In the last case the failed preverification decides, even though the
  // error code says OK.
  const Case cases[] = {
      {true, X509_V_OK, true},
      {false, X509_V_ERR_UNABLE_TO_GET_CRL, true},
      {false, X509_V_ERR_UNABLE_TO_GET_CRL_ISSUER, true},
      {false, X509_V_ERR_HOSTNAME_MISMATCH, false},
      {false, X509_V_ERR_IP_ADDRESS_MISMATCH, false},
      {false, X509_V_ERR_CERT_HAS_EXPIRED, false},
      {false, X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT, false},
      {false, X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN, false},
      {false, X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY, false},
      {false, X509_V_ERR_CERT_REVOKED, false},
      {false, X509_V_ERR_CERT_SIGNATURE_FAILURE, false},
      {false, X509_V_OK, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CertificateCheckAccepts(c.preverified, c.error), c.accepted)
        << X509_verify_cert_error_string(c.error);
}

TEST(ScriptedHttpClient, AnswersComeInOrderAfterTheirDelayAndTimeOutAsLibcurlDoes) {
  ScriptedHttpClient http;
  http.Answer(200, "first", 1);
  http.Answer(200, "late", 9);
  const auto first = http.Send(HttpRequest{.url = "u", .timeoutSeconds = 5});
  const auto second = http.Send(HttpRequest{.url = "u", .timeoutSeconds = 5});
  // Only two answers were queued, so this third request has none and fails at the first poll.
  const auto third = http.Send(HttpRequest{.url = "u"});
  http.Poll(0.5);
  EXPECT_FALSE(first->IsDone());
  EXPECT_TRUE(third->IsDone());
  EXPECT_EQ(third->Response().error, "No scripted answer");
  http.Poll(1);
  EXPECT_EQ(first->Response().body, "first");
  EXPECT_FALSE(second->IsDone());
  http.Poll(5);
  // The second answer needs 9 seconds but its request allows 5, so it ends with the timeout error
  // and status 0, as a transfer without any HTTP answer does.
  EXPECT_EQ(second->Response().error, "Timeout was reached");
  EXPECT_EQ(second->Response().status, 0);
  EXPECT_FALSE(http.HasInFlight());
}

TEST(AnswerBody, KeepsAnAnswerUpToItsLimitAndNothingOfALongerOne) {
  struct Case {
    const char* name;
    std::vector<std::size_t> parts;
    bool kept;
  };
  // The limit is 100 bytes over all parts together: 40 + 40 + 20 is kept, 40 + 40 + 21 is refused.
  // In the last case the single byte would fit by itself, but a refused body stays refused.
  const std::vector<Case> cases{
      {"empty", {}, true},
      {"one part below", {99}, true},
      {"exactly the limit in parts", {40, 40, 20}, true},
      {"one byte over in the last part", {40, 40, 21}, false},
      {"one part far over", {1u << 20}, false},
      {"over, then small parts again", {101, 1}, false},
  };
  for (const Case& c : cases) {
    AnswerBody body(100);
    bool accepted = true;
    std::size_t total = 0;
    for (std::size_t part : c.parts) {
      // Append stands first so that it still runs after a refusal; the other way round, the short
      // circuit would skip the later parts.
      accepted = body.Append(std::string(part, 'x')) && accepted;
      total += part;
    }
    EXPECT_EQ(accepted, c.kept) << c.name;
    EXPECT_EQ(body.Refused(), !c.kept) << c.name;
    // A refused body keeps nothing; a kept one keeps every byte.
    EXPECT_EQ(body.Size(), c.kept ? total : 0u) << c.name;
  }
  EXPECT_EQ(AnswerBody::TooLargeError(100), "The answer is larger than 100 bytes");
}

TEST(ScriptedHttpClient, AnAnswerOverTheLimitFailsItsRequestWithOneConsoleLine) {
  // Made before the client so that the warning sent during Poll is collected.
  Console::Capture console;
  ScriptedHttpClient http(1000);
  http.Answer(200, std::string(1000, 'a'));
  http.Answer(200, std::string(1001, 'b'));
  const auto atLimit = http.Send(HttpRequest{.url = "https://h/tracker/initialize"});
  // The query is there to show that the warning names the address without it.
  const auto over = http.Send(HttpRequest{.url = "https://h/tracker/initialize?x=1"});
  http.Poll(0);
  EXPECT_EQ(atLimit->Response().status, 200);
  EXPECT_EQ(atLimit->Response().body.size(), 1000u);
  EXPECT_EQ(over->Response().status, 0);
  EXPECT_EQ(over->Response().error, "The answer is larger than 1000 bytes");
  EXPECT_TRUE(over->Response().body.empty());
  // Exactly one line also means that the answer at the limit logged nothing.
  ASSERT_EQ(console.Lines().size(), 1u);
  EXPECT_EQ(console.Lines()[0],
            (ConsoleLine{ConsoleChannel::Warning,
                         "makiru: the answer from https://h/tracker/initialize is larger than "
                         "1000 bytes; the request is refused"}));
}

}  // namespace
}  // namespace makiru
