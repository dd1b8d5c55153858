#pragma once
// The secrets of a console session. The cookie holds 256 random bits as hex; the store keeps
// only their SHA-256 digest, so a copy of the store opens no session. The anti-forgery token
// is derived from the cookie (a digest under its own label), so it needs no storing, differs
// from the cookie, and is worth nothing without the session it belongs to.
//
//   std::string cookie = NewSessionToken();
//   store.AddConsoleSession(SessionDigest(cookie), user, nowMs);
//   std::string csrf = CsrfTokenFor(cookie);       // handed to the page by the API
//   bool ok = CsrfTokenMatches(cookie, header);    // constant time

#include <string>
#include <string_view>

namespace makiru::tracker {

std::string NewSessionToken();
std::string SessionDigest(std::string_view token);
std::string CsrfTokenFor(std::string_view sessionToken);
bool CsrfTokenMatches(std::string_view sessionToken, std::string_view offered);

}  // namespace makiru::tracker
