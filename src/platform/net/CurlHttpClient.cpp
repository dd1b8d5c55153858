/*
 * Posts forms over HTTPS through one libcurl multi handle. Send prepares a request and keeps it in
 * a map under its easy handle; its bytes move while Poll or AwaitInFlight runs. Both note the
 * result of a transfer that ended on the wire, but only Poll goes on to Finish, which builds the
 * response, drops the transfer and completes its operation. After AwaitInFlight a Poll is
 * therefore still needed to deliver the answers.
 */
#include "platform/net/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/net/AnswerBody.h"
#include "platform/net/CertificateCheck.h"

namespace makiru {
namespace {

using Clock = std::chrono::steady_clock;

// A failed start throws out of call_once, which leaves the flag unset, so the next client tries
// again.
void GlobalInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
      throw std::runtime_error("libcurl cannot be initialised");
  });
}

// Empty when the address does not parse; the part then stays null, which curl_free accepts.
std::string HostOf(const std::string& url) {
  CURLU* parsed = curl_url();
  std::string host;
  char* part = nullptr;
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
    host = part;
    // An IPv6 address comes in brackets.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
      host = host.substr(1, host.size() - 2);
  }
  curl_free(part);
  curl_url_cleanup(parsed);
  return host;
}

}  // namespace

// libcurl holds raw pointers to this object and into its buffers, so it must stay at one address
// until its easy handle is cleaned up; the map therefore owns it through a pointer.
struct CurlHttpClient::Transfer {
  explicit Transfer(std::size_t maxAnswerBytes) : body(maxAnswerBytes) {}

  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::shared_ptr<HttpOperation> operation;
  std::string url;
  std::string host;  // read by the TLS context hook
  std::string upload;
  std::size_t uploaded = 0;
  AnswerBody body;
  int timeoutSeconds = 0;
  Clock::time_point sent;
  std::optional<CURLcode> result;  // set once the transfer has ended on the wire
  char errorText[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    // The handle goes before the header list it still refers to.
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }

  // Returning less than was given ends the transfer with a write error.
  static size_t AppendBody(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Transfer*>(user);
    return self->body.Append({data, size * count}) ? size * count : 0;
  }

  // Hands out the next piece of the form: with 100 bytes left and room for 64 it copies 64, then
  // 36, then returns 0, which ends the upload.
  static size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
    auto* self = static_cast<Transfer*>(user);
    const std::size_t n = std::min(size * count, self->upload.size() - self->uploaded);
    std::memcpy(buffer, self->upload.data() + self->uploaded, n);
    self->uploaded += n;
    return n;
  }

  static CURLcode ContextHook(CURL*, void* sslContext, void* user) {
    InstallCertificateCheck(static_cast<SSL_CTX*>(sslContext),
                            static_cast<const Transfer*>(user)->host);
    return CURLE_OK;
  }
};

CurlHttpClient::CurlHttpClient(CurlHttpClientOptions options) : _options(std::move(options)) {
  GlobalInitOnce();
  _multi = curl_multi_init();
  if (!_multi) throw std::runtime_error("libcurl cannot create its transfer handle");
}

CurlHttpClient::~CurlHttpClient() {
  // Easy handles must leave the multi handle before it is cleaned up.
  CancelAll();
  curl_multi_cleanup(_multi);
}

// A request that libcurl cannot take comes back as an operation already completed with status 0
// and an error, and does not enter the map.
std::shared_ptr<const HttpOperation> CurlHttpClient::Send(HttpRequest request) {
  auto transfer = std::make_unique<Transfer>(_options.maxAnswerBytes);
  transfer->operation = std::make_shared<HttpOperation>();
  transfer->url = request.url;
  transfer->host = HostOf(request.url);
  transfer->timeoutSeconds = std::max(0, request.timeoutSeconds);
  transfer->sent = Clock::now();
  transfer->upload = request.form.Encode();
  CURL* easy = curl_easy_init();
  if (!easy) {
    transfer->operation->Complete({0, "libcurl cannot create a request", {}});
    return transfer->operation;
  }
  transfer->easy = easy;
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::AppendBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  // An answer that announces its length is refused before its body arrives.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(_options.maxAnswerBytes));
  // Zero, which negative values were raised to above, means no time limit.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(transfer->timeoutSeconds));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!_options.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, _options.caFile.c_str());
  curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &Transfer::ContextHook);
  curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, transfer.get());

  // An empty Expect header stops libcurl from announcing a larger body and waiting for leave to
  // send it.
  transfer->headers = curl_slist_append(transfer->headers, "Expect:");
  transfer->headers =
      curl_slist_append(transfer->headers, "Content-Type: application/x-www-form-urlencoded");
  curl_easy_setopt(easy, CURLOPT_POST, 1L);
  if (request.chunkedTransfer) {
    transfer->headers = curl_slist_append(transfer->headers, "Transfer-Encoding: chunked");
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, &Transfer::ReadUpload);
    curl_easy_setopt(easy, CURLOPT_READDATA, transfer.get());
  } else {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(transfer->upload.size()));
    // libcurl does not copy the form, so it points into the transfer, which outlives the handle.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->upload.c_str());
  }
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

  if (curl_multi_add_handle(_multi, easy) != CURLM_OK) {
    transfer->operation->Complete({0, "libcurl cannot start the request", {}});
    return transfer->operation;
  }
  auto operation = transfer->operation;
  _transfers.emplace(easy, std::move(transfer));
  return operation;
}

void CurlHttpClient::Finish(void* easy, int result) {
  const auto it = _transfers.find(easy);
  if (it == _transfers.end()) return;
  Transfer& transfer = *it->second;
  HttpResponse response;
  // Checked first, because a refused part ends the transfer as a plain write error, whose text
  // would hide the real cause.
  if (transfer.body.Refused() || result == CURLE_FILESIZE_EXCEEDED) {
    response.error = AnswerBody::TooLargeError(transfer.body.Limit());
    AnswerBody::ReportTooLarge(transfer.url, transfer.body.Limit());
  } else if (result == CURLE_OK) {
    // Any HTTP status counts as an answer here, so a 404 arrives with its body and no error.
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = transfer.body.Take();
  } else {
    response.error = transfer.errorText[0] ? transfer.errorText
                                           : curl_easy_strerror(static_cast<CURLcode>(result));
  }
  long connects = 0;
  if (curl_easy_getinfo(transfer.easy, CURLINFO_NUM_CONNECTS, &connects) == CURLE_OK)
    _connectionsOpened += connects;
  curl_multi_remove_handle(_multi, transfer.easy);
  // Keeps the operation alive past the erase, which destroys the transfer. Completing comes last,
  // when the map no longer holds this request.
  const auto operation = transfer.operation;
  _transfers.erase(it);
  operation->Complete(std::move(response));
}

// libcurl hands out each message once, so the result is stored in the transfer for a later Poll.
void CurlHttpClient::NoteEnded() {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(_multi, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    const auto it = _transfers.find(message->easy_handle);
    if (it != _transfers.end()) it->second->result = message->data.result;
  }
}

void CurlHttpClient::Poll(double) {
  if (_transfers.empty()) return;
  int running = 0;
  curl_multi_perform(_multi, &running);
  NoteEnded();
  // Collected first, because Finish erases from the map being walked.
  std::vector<void*> ended;
  for (const auto& [easy, transfer] : _transfers)
    if (transfer->result) ended.push_back(easy);
  for (void* easy : ended) Finish(easy, *_transfers.at(easy)->result);
}

// The latest deadline among the running transfers, or now when there is none. With a longest wait
// of 5, a request sent 4 seconds ago allows 1 second more; with a time-out of 10 it allows 10 + 1
// - 4 = 7.
Clock::time_point CurlHttpClient::WaitDeadline(double longestWaitSeconds) const {
  // A request with a time-out ends by it on the wire; one without is waited for until
  // `longestWaitSeconds` after it was sent, and then no more, however many calls follow.
  Clock::time_point deadline = Clock::now();
  for (const auto& [easy, transfer] : _transfers) {
    if (transfer->result) continue;
    const double seconds =
        transfer->timeoutSeconds > 0 ? transfer->timeoutSeconds + 1.0 : longestWaitSeconds;
    deadline = std::max(deadline, transfer->sent + std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<double>(seconds)));
  }
  return deadline;
}

// Ended transfers stay in the map, so the loop leaves through its two returns, not by emptying it.
void CurlHttpClient::AwaitInFlight(double longestWaitSeconds) {
  while (!_transfers.empty()) {
    int running = 0;
    curl_multi_perform(_multi, &running);
    NoteEnded();
    if (running == 0) return;
    // Requests may have ended in the perform; the deadline is that of those still running.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        WaitDeadline(longestWaitSeconds) - Clock::now());
    if (left.count() <= 0) return;
    // Wakes on socket activity or after a second at most, then works out the deadline again.
    curl_multi_poll(_multi, nullptr, 0, static_cast<int>(std::min<long long>(left.count(), 1000)),
                    nullptr);
  }
}

void CurlHttpClient::CancelAll() {
  // The map is emptied before any operation completes. A transfer that ended but has not been
  // through Poll is reported as cancelled too.
  auto transfers = std::move(_transfers);
  _transfers.clear();
  for (auto& [easy, transfer] : transfers) {
    curl_multi_remove_handle(_multi, easy);
    transfer->operation->Complete({0, "Request cancelled", {}});
  }
}

}  // namespace makiru
