#pragma once
// The HTTP client on libcurl: one multi handle, driven from the frame loop on the main thread
// (no threads of ours; libcurl's resolver threads are its own).
//
//   auto http = std::make_shared<CurlHttpClient>(CurlHttpClientOptions{.caFile = ca});
//   EngineOptions options{.http = http};
//
// Only HTTPS is spoken. Peer and host verification are always on, with the certificate check
// of CertificateCheck.h installed on every connection; the trusted authorities are the
// system's, or those of `caFile` when one is named. Connections to one host stay open and are
// reused by the next request. Redirects are not followed. An answer longer than
// `maxAnswerBytes` fails its request with AnswerBody's error text and one console line.
// Destroying the client (or CancelAll) ends every request still running.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>

#include "platform/net/AnswerBody.h"
#include "platform/net/HttpClient.h"

namespace makiru {

struct CurlHttpClientOptions {
  std::filesystem::path caFile;  // empty: the system's certificate authorities
  // A longer answer fails the request (AnswerBody.h); what is kept of an answer never exceeds it.
  std::size_t maxAnswerBytes = kMaxAnswerBytes;
};

class CurlHttpClient final : public HttpClient {
 public:
  explicit CurlHttpClient(CurlHttpClientOptions options = {});
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  std::shared_ptr<const HttpOperation> Send(HttpRequest request) override;
  void Poll(double realtime) override;
  bool HasInFlight() const override { return !_transfers.empty(); }
  void AwaitInFlight(double longestWaitSeconds) override;
  void CancelAll() override;

  // New connections opened by finished requests so far: with keep-alive, one per host.
  long ConnectionsOpened() const { return _connectionsOpened; }

 private:
  struct Transfer;
  // Marks the transfers that have ended on the wire; their operations complete at Poll.
  void NoteEnded();
  void Finish(void* easy, int result);
  // When the last running request stops being worth waiting for (AwaitInFlight).
  std::chrono::steady_clock::time_point WaitDeadline(double longestWaitSeconds) const;

  CurlHttpClientOptions _options;
  void* _multi = nullptr;
  std::map<void*, std::unique_ptr<Transfer>> _transfers;
  long _connectionsOpened = 0;
};

}  // namespace makiru
