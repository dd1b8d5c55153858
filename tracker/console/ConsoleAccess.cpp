/*
 * Decides who is asking and what they may do. OpenSession goes from the cookie to the stored
 * session and on to its account, and Refusal then holds that live session against the route's
 * needs. The store is asked by the token's digest, while the token itself stays in LiveSession,
 * where the anti-forgery check needs it.
 */
#include "tracker/console/ConsoleAccess.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "tracker/console/SessionToken.h"

namespace makiru::tracker {
namespace {

// Both the cookie that starts a session and the one that ends it use these flags: a browser
// replaces a cookie only when the path is the same too.
constexpr const char* kCookieFlags = "; Path=/console; Secure; HttpOnly; SameSite=Strict";

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool IsChange(const std::string& method) {
  return method != "GET" && method != "HEAD";
}

}  // namespace

std::optional<std::string> CookieValue(std::string_view header, std::string_view name) {
  while (!header.empty()) {
    std::size_t end = header.find(';');
    std::string_view pair = Trim(header.substr(0, end));
    header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
    // The split is at the first "=", so a value may contain more of them: "a=b=c" gives "b=c" for
    // "a".
    std::size_t equals = pair.find('=');
    if (equals != std::string_view::npos && Trim(pair.substr(0, equals)) == name) {
      return std::string(Trim(pair.substr(equals + 1)));
    }
  }
  return std::nullopt;
}

std::string SessionCookie(const std::string& token) {
  // Max-Age is in seconds, the limit in milliseconds.
  return std::string(kSessionCookie) + "=" + token + kCookieFlags +
         "; Max-Age=" + std::to_string(kSessionMaxMs / 1000);
}

std::string EndedSessionCookie() {
  return std::string(kSessionCookie) + "=" + kCookieFlags + "; Max-Age=0";
}

std::optional<LiveSession> OpenSession(Store& store, const ConsoleRequest& request) {
  auto token = CookieValue(request.cookies, kSessionCookie);
  if (!token || token->empty()) return std::nullopt;
  std::string digest = SessionDigest(*token);
  auto session = store.FindConsoleSession(digest);
  if (!session) return std::nullopt;
  // Both limits are still live when met exactly; one millisecond more ends the session.
  bool idle = request.nowMs - session->lastSeenMs > kSessionIdleMs;
  bool old = request.nowMs - session->createdMs > kSessionMaxMs;
  // The account is read anew for each request, so a changed role or grant counts from the next
  // request on. An expired session skips the lookup and ends like one whose account is gone.
  auto account = idle || old ? std::nullopt : store.FindAccount(session->user);
  if (!account) {
    store.EndConsoleSession(digest);
    return std::nullopt;
  }
  // This comes after the checks, or an idle session would be renewed by the very request that
  // should find it expired.
  store.TouchConsoleSession(digest, request.nowMs);
  return LiveSession{*token, std::move(*account)};
}

std::optional<ConsoleAnswer> Refusal(const LiveSession& session, const ConsoleRequest& request,
                                     Need need, std::optional<std::int64_t> game) {
  const std::string& user = session.account.user;
  if (IsChange(request.method) && !CsrfTokenMatches(session.token, request.csrfToken)) {
    return JsonMessage(403, "the anti-forgery token is missing or wrong",
                       "user=" + user + " refused=csrf");
  }
  if (need == Need::Editor && session.account.role != ConsoleRole::Editor) {
    return JsonMessage(403, "a viewer may not change this", "user=" + user + " refused=role");
  }
  // The binary search needs the account's games in ascending order; in an unsorted list a granted
  // game could be missed. The answer is 404 and not 403, so it does not tell whether the game
  // exists.
  if (game && !std::ranges::binary_search(session.account.games, *game)) {
    return JsonMessage(404, "there is no such game",
                       "user=" + user + " refused=game " + std::to_string(*game));
  }
  return std::nullopt;
}

ConsoleAnswer JsonMessage(int status, const std::string& message, std::string note) {
  nlohmann::json body = {{"message", message}};
  return {status, body.dump(), "application/json", {}, std::move(note)};
}

}  // namespace makiru::tracker
