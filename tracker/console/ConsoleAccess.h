#pragma once
// Who is asking, checked in one place for every API route: the session behind the cookie (live
// or not), the anti-forgery token of a change, the role the route needs and the game it names.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tracker/Store.h"
#include "tracker/console/ConsoleService.h"

namespace makiru::tracker {

// The value of one cookie in a Cookie header, if it is there.
std::optional<std::string> CookieValue(std::string_view header, std::string_view name);

// The Set-Cookie value that gives the browser a session, and the one that takes it away.
std::string SessionCookie(const std::string& token);
std::string EndedSessionCookie();

struct LiveSession {
  std::string token;  // the cookie's value
  ConsoleAccount account;
};

// The session of the request's cookie when it is live: it then counts as used now. A session
// found expired (idle too long, too old, or its account removed) is ended in the store.
std::optional<LiveSession> OpenSession(Store& store, const ConsoleRequest& request);

enum class Need { Viewer, Editor };

// The refusal of a request by a live session, if any: 403 for a change without the session's
// token or by a viewer where an editor is needed, 404 for a game not granted.
std::optional<ConsoleAnswer> Refusal(const LiveSession& session, const ConsoleRequest& request,
                                     Need need, std::optional<std::int64_t> game);

// A JSON answer {"message": ...} with the status.
ConsoleAnswer JsonMessage(int status, const std::string& message, std::string note = "");

}  // namespace makiru::tracker
