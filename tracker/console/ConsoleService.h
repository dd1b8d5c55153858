#pragma once
// The maker's console, free of HTTP like TrackerService: the login, the pages under
// "/console/" and their JSON under "/console/api/". The HTTPS server hands each request here
// as a ConsoleRequest and sends the ConsoleAnswer as it stands.
//
//   ConsoleService console(store, DefaultWebRoot());
//   ConsoleAnswer answer = console.Handle({.method = "GET", .path = "/console/api/games",
//                                          .cookies = header, .peer = "127.0.0.1", .nowMs = now});
//
// Access, in one place (ConsoleAccess.h): without a live session every API answers 401 and
// every page sends the browser to the login page; only the login page and its own files answer
// anyone. A session ends at logout, after 30 minutes without a request and 12 hours after the
// login. Every request that changes something carries the session's anti-forgery token in the
// X-CSRF-Token header, else 403; a viewer may only read (403 on a change); a game not granted
// to the account does not exist for it (404). After five failed logins within a minute for one
// user or from one peer, further logins answer 429 until the minute has passed.
//
// Every answer carries a Content-Security-Policy that allows no inline script and no framing;
// the API's answers are never cached. The notes for the log name the user and what happened,
// never a password or a cookie. Thread-safe when the store is.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tracker/Store.h"

namespace makiru::tracker {

struct ConsoleRequest {
  std::string method;     // "GET", "POST", "PUT", ...
  std::string path;       // without the query
  std::string cookies;    // the Cookie header
  std::string csrfToken;  // the X-CSRF-Token header
  std::string body;
  std::string peer;
  std::int64_t nowMs = 0;
  std::vector<std::pair<std::string, std::string>> query;  // the URL's query, decoded
  std::string origin;                                      // the Origin header
  std::string referer;                                     // the Referer header
  std::string host;                                        // the Host header, with its port
};

// Whether a request that changes something (the login too) comes from the console's own pages:
// the Origin header, or without one the Referer, names this server ("https://" and the Host
// header). A request with neither is not from a page of another site (browsers send Origin
// with every cross-site POST and PUT) and passes, so that scripts and curl may log in.
bool ComesFromThisSite(const ConsoleRequest& request);

struct ConsoleAnswer {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string note;  // for the request's log line
};

constexpr const char* kSessionCookie = "makiru_console";
constexpr std::int64_t kSessionIdleMs = 30 * 60 * 1000;
constexpr std::int64_t kSessionMaxMs = 12 * 3600 * 1000;
constexpr std::int64_t kLoginFailureWindowMs = 60 * 1000;
constexpr std::int64_t kLoginFailuresAllowed = 5;

class ConsoleService {
 public:
  ConsoleService(Store& store, std::filesystem::path webRoot);

  ConsoleAnswer Handle(const ConsoleRequest& request);

 private:
  ConsoleAnswer Login(const ConsoleRequest& request);
  ConsoleAnswer Logout(const ConsoleRequest& request);
  ConsoleAnswer Page(const ConsoleRequest& request);
  const std::string& DecoyHash();

  Store& _store;
  std::filesystem::path _webRoot;
  std::once_flag _decoyMade;
  std::string _decoyHash;
};

// The folder of the console's pages: tracker/web of the source tree for a program in the build
// tree, else share/makiru-tracker/web beside the installed program.
std::filesystem::path DefaultWebRoot();

}  // namespace makiru::tracker
