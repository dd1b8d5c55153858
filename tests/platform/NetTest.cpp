/*
 * Checks form encoding, the verdict on a certificate chain and a scripted HTTP client, all without
 * a network. The client's time moves only through Poll, so delays and timeouts are tested without
 * waiting.
 */
#include <gtest/gtest.h>

#include <openssl/x509_vfy.h>

#include "platform/net/CertificateCheck.h"
#include "platform/net/HttpForm.h"
#include "platform/net/ScriptedHttpClient.h"

namespace makiru {
namespace {

TEST(HttpForm, EncodesFieldsInOrderAsUtf8Escapes) {
  HttpForm form;
  form.AddField("secretKey", "a b&c=d");
  // The literal is split because a hex escape takes every hex digit that follows: "\xA7e" would be
  // read as one escape.
  form.AddField("lang",
                "T\xC3\xBCrk\xC3\xA7"
                "e");
  form.AddField("deviceOs", "Linux 6.1 (x86_64) ~ok-_.");
  form.AddField("empty", "");
  EXPECT_EQ(form.Encode(),
            "secretKey=a+b%26c%3Dd&lang=T%C3%BCrk%C3%A7e&deviceOs=Linux+6.1+%28x86_64%29+~ok-_."
            "&empty=");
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
  // The last row pairs a failed verification with X509_V_OK: the error code alone must not be
  // enough to accept a chain.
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
  // Answers go to requests in sending order, so the third request finds none left. The polls bring
  // the clock to 0.5, 1.5 and 6.5 seconds: the first answer is due at 1, while the second request
  // reaches its limit of 5 before its answer at 9.
  http.Answer(200, "first", 1);
  http.Answer(200, "late", 9);
  const auto first = http.Send(HttpRequest{.url = "u", .timeoutSeconds = 5});
  const auto second = http.Send(HttpRequest{.url = "u", .timeoutSeconds = 5});
  const auto third = http.Send(HttpRequest{.url = "u"});
  http.Poll(0.5);
  EXPECT_FALSE(first->IsDone());
  EXPECT_TRUE(third->IsDone());
  EXPECT_EQ(third->Response().error, "No scripted answer");
  http.Poll(1);
  EXPECT_EQ(first->Response().body, "first");
  EXPECT_FALSE(second->IsDone());
  http.Poll(5);
  EXPECT_EQ(second->Response().error, "Timeout was reached");
  EXPECT_EQ(second->Response().status, 0);
  EXPECT_FALSE(http.HasInFlight());
}

}  // namespace
}  // namespace makiru
