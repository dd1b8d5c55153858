/*
 * Serves the console: login, logout, the API and the web files. Handle first refuses changes sent
 * from another site, then picks one branch, turns exceptions into a 500 answer and adds the common
 * headers to whatever came out. Login creates the session that OpenSession later finds by its
 * cookie; the API, logout and all but the public files depend on it. The service itself keeps only
 * the decoy hash between requests, and sessions and failed logins live in the store.
 */
#include "tracker/console/ConsoleService.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <system_error>

#include "tracker/Form.h"
#include "tracker/console/AccountCommands.h"
#include "tracker/console/ConsoleAccess.h"
#include "tracker/console/ConsoleApi.h"
#include "tracker/console/Password.h"
#include "tracker/console/SessionToken.h"

#ifndef MAKIRU_TRACKER_BUILD_DIR
#define MAKIRU_TRACKER_BUILD_DIR ""
#endif
#ifndef MAKIRU_TRACKER_WEB_DIR
#define MAKIRU_TRACKER_WEB_DIR ""
#endif
#ifndef MAKIRU_TRACKER_INSTALLED_WEB
// Relative to the folder of the executable, see DefaultWebRoot.
#define MAKIRU_TRACKER_INSTALLED_WEB "../share/makiru-tracker/web"
#endif

namespace makiru::tracker {
namespace {

// Scripts and styles load only from the console's own files: an inline script or style in a page
// would be blocked by the browser.
constexpr const char* kPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
    "connect-src 'self'; font-src 'self'; form-action 'self'; base-uri 'none'; "
    "frame-ancestors 'none'";

// The files anyone may fetch: the login page and what it uses. Everything else of the console
// needs a session.
bool IsPublicFile(const std::string& name) {
  // Names are compared whole, so a new file for the login page must be added here or it will
  // redirect to the login.
  return name == "login.html" || name == "login.css" || name == "console.css";
}

std::string TypeOf(const std::string& name) {
  if (name.ends_with(".html")) return "text/html; charset=utf-8";
  if (name.ends_with(".css")) return "text/css; charset=utf-8";
  if (name.ends_with(".js")) return "text/javascript; charset=utf-8";
  return "application/octet-stream";
}

// With 303 the browser fetches the new location by GET, even after the POST of the login form.
ConsoleAnswer Redirect(const std::string& location, std::string note = "") {
  ConsoleAnswer answer{303, "", "text/plain", {{"Location", location}}, std::move(note)};
  return answer;
}

ConsoleAnswer FileAnswer(const std::filesystem::path& root, const std::string& name) {
  // The name is not checked here: callers pass fixed names or ones matched by kFile, which allows
  // no slash.
  std::ifstream file(root / name, std::ios::binary);
  if (!file) return {404, "not found\n", "text/plain", {}, "no web file " + name};
  std::ostringstream text;
  text << file.rdbuf();
  return {200, text.str(), TypeOf(name), {}, ""};
}

void AddCommonHeaders(ConsoleAnswer& answer, bool isApi) {
  answer.headers.emplace_back("Content-Security-Policy", kPolicy);
  answer.headers.emplace_back("X-Content-Type-Options", "nosniff");
  // The console's own requests carry their origin (with "no-referrer" a browser sends
  // "Origin: null", which the origin check refuses); other sites learn nothing of its paths.
  answer.headers.emplace_back("Referrer-Policy", "same-origin");
  // API answers are never kept by the browser; files may be kept but must be checked with the
  // server before use.
  answer.headers.emplace_back("Cache-Control", isApi ? "no-store" : "no-cache");
}

}  // namespace

// Origin decides when it is there, and Referer only when it is not. A request with neither passes
// this test; logout and the API's changes still need the anti-forgery token afterwards. The slash
// after the host matters, since a longer host name can begin with this one.
bool ComesFromThisSite(const ConsoleRequest& request) {
  std::string self = "https://" + request.host;
  if (!request.origin.empty()) return !request.host.empty() && request.origin == self;
  if (request.referer.empty()) return true;
  return !request.host.empty() &&
         (request.referer == self || request.referer.starts_with(self + "/"));
}

ConsoleService::ConsoleService(Store& store, std::filesystem::path webRoot)
    : _store(store), _webRoot(std::move(webRoot)) {}

const std::string& ConsoleService::DecoyHash() {
  // The hash is made at the first login that needs it, and call_once lets simultaneous requests
  // share that one.
  std::call_once(_decoyMade, [this] { _decoyHash = DecoyPasswordHash(); });
  return _decoyHash;
}

ConsoleAnswer ConsoleService::Handle(const ConsoleRequest& request) {
  bool isApi = request.path.starts_with("/console/api/") || request.path == "/console/api";
  ConsoleAnswer answer;
  bool isChange = request.method != "GET" && request.method != "HEAD";
  try {
    // This comes before every branch, so the login, which has no session and no token yet, is
    // covered too.
    if (isChange && !ComesFromThisSite(request)) {
      answer = JsonMessage(403, "the request comes from a page of another site", "refused=origin");
    } else if (request.path == "/console/login" && request.method == "POST") {
      answer = Login(request);
    } else if (request.path == "/console/logout" && request.method == "POST") {
      answer = Logout(request);
    } else if (isApi) {
      auto session = OpenSession(_store, request);
      answer = session ? HandleApi(_store, *session, request)
                       : JsonMessage(401, "log in first", "refused=no session");
    } else {
      answer = Page(request);
    }
  } catch (const StoreError& error) {
    // The cause goes only into the note; the client gets a fixed text.
    answer = JsonMessage(500, "the store failed", std::string("store: ") + error.what());
  } catch (const std::exception& error) {
    answer = JsonMessage(500, "internal error", std::string("error: ") + error.what());
  }
  // Placed after the try block so that error answers carry the headers as well. JSON from outside
  // the API, such as a throttled login, is not stored either.
  AddCommonHeaders(answer, isApi || answer.contentType == "application/json");
  return answer;
}

ConsoleAnswer ConsoleService::Login(const ConsoleRequest& request) {
  std::string user, password;
  try {
    Form form = Form::Parse(request.body);
    user = form.Text("user");
    password = form.Text("password");
  } catch (const FormError&) {
    return JsonMessage(400, "the login needs the fields \"user\" and \"password\"",
                       "login refused=form");
  }
  // A name that is no account is kept and logged as "?": it may be a password typed into the
  // wrong field.
  auto account = IsValidUserName(user) ? _store.FindAccount(user) : std::nullopt;
  std::string known = account ? user : "?";
  // Failures are counted per name and per peer, within the window that ends now.
  auto [byUser, byPeer] =
      _store.LoginFailuresSince(known, request.peer, request.nowMs - kLoginFailureWindowMs);
  // All unknown names share the count of "?", so the limit by name holds only for a real account;
  // otherwise strangers' mistakes would add up against each other. A throttled try returns before
  // AddLoginFailure, so it does not lengthen the wait.
  if ((account && byUser >= kLoginFailuresAllowed) || byPeer >= kLoginFailuresAllowed) {
    ConsoleAnswer answer =
        JsonMessage(429, "too many failed logins: wait a minute", "login throttled user=" + known);
    answer.headers.emplace_back("Retry-After", std::to_string(kLoginFailureWindowMs / 1000));
    return answer;
  }
  // An unknown name is checked against the decoy hash, so that it costs the work of a real check
  // and the time taken does not show whether the account exists. The result is computed ahead of
  // the test below, where a missing account would skip the call.
  bool matches = VerifyPassword(account ? account->passwordHash : DecoyHash(), password);
  if (!account || !matches) {
    _store.AddLoginFailure(known, request.peer, request.nowMs);
    ConsoleAnswer answer = FileAnswer(_webRoot, "login.html");
    answer.status = 401;
    answer.note = "login failed user=" + known;
    // If login.html cannot be read, FileAnswer returns plain text and the failure is told as JSON
    // instead.
    if (answer.contentType.starts_with("text/html")) {
      // Only an empty paragraph with this id is replaced: text inside it in login.html, or another
      // attribute before the id, would leave the page without the message.
      answer.body =
          std::regex_replace(answer.body, std::regex("<p id=\"message\"[^>]*></p>"),
                             "<p id=\"message\" role=\"alert\">Wrong user or password.</p>");
    } else {
      answer = JsonMessage(401, "wrong user or password", answer.note);
    }
    return answer;
  }
  std::string token = NewSessionToken();
  // The store gets the digest only; the token itself goes to the browser in the cookie.
  _store.AddConsoleSession(SessionDigest(token), user, request.nowMs);
  ConsoleAnswer answer = Redirect("/console/", "login user=" + user);
  answer.headers.emplace_back("Set-Cookie", SessionCookie(token));
  return answer;
}

ConsoleAnswer ConsoleService::Logout(const ConsoleRequest& request) {
  auto session = OpenSession(_store, request);
  if (!session) return JsonMessage(401, "log in first", "refused=no session");
  // With Need::Viewer and no game, only the anti-forgery check can refuse here.
  if (auto refusal = Refusal(*session, request, Need::Viewer, std::nullopt)) return *refusal;
  _store.EndConsoleSession(SessionDigest(session->token));
  ConsoleAnswer answer = JsonMessage(200, "logged out", "logout user=" + session->account.user);
  answer.headers.emplace_back("Set-Cookie", EndedSessionCookie());
  return answer;
}

ConsoleAnswer ConsoleService::Page(const ConsoleRequest& request) {
  if (request.method != "GET" && request.method != "HEAD") {
    return JsonMessage(405, "the method is not allowed here");
  }
  // One folder level, lower case and a single dot: "app.js" matches, "app.min.js" does not.
  static const std::regex kFile("/console/([a-z0-9_-]{1,64}\\.(html|css|js))");
  std::string name;
  std::smatch match;
  if (request.path == "/console/login") {
    name = "login.html";
  } else if (request.path == "/console" || request.path == "/console/") {
    name = "index.html";
  } else if (std::regex_match(request.path, match, kFile)) {
    name = match[1].str();
  } else if (request.path == "/console/vendor/uplot.js") {
    name = "node_modules/uplot/dist/uPlot.iife.min.js";
  } else if (request.path == "/console/vendor/uplot.css") {
    name = "node_modules/uplot/dist/uPlot.min.css";
  }
  // This must come before the session check, or the login page would redirect to itself.
  if (IsPublicFile(name)) return FileAnswer(_webRoot, name);
  auto session = OpenSession(_store, request);
  // A path that leads to no file redirects too, so without a session nobody learns which names
  // exist.
  if (!session) return Redirect("/console/login", "refused=no session");
  if (name.empty()) return {404, "not found\n", "text/plain", {}, "user=" + session->account.user};
  ConsoleAnswer answer = FileAnswer(_webRoot, name);
  if (answer.note.empty()) answer.note = "user=" + session->account.user;
  return answer;
}

// Finds the web files by where the program runs from: a program inside the build folder uses
// MAKIRU_TRACKER_WEB_DIR, any other the installed folder next to it. When the link to the
// executable cannot be read, the former is used.
std::filesystem::path DefaultWebRoot() {
  std::error_code error;
  std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return MAKIRU_TRACKER_WEB_DIR;
  std::filesystem::path folder = executable.parent_path();
  std::filesystem::path build = std::filesystem::weakly_canonical(MAKIRU_TRACKER_BUILD_DIR, error);
  // An empty build folder would count as the start of every path, so it is left out.
  if (!error && !build.empty()) {
    // The paths are compared part by part, not as text: "/a/build" contains "/a/build/bin" but not
    // "/a/build2".
    auto [buildEnd, folderEnd] =
        std::mismatch(build.begin(), build.end(), folder.begin(), folder.end());
    // The second case is a build folder written with a slash at its end, which gives an empty last
    // part.
    if (buildEnd == build.end() || (std::next(buildEnd) == build.end() && buildEnd->empty())) {
      return MAKIRU_TRACKER_WEB_DIR;
    }
  }
  // Normalizing works on the text alone: "/usr/bin" with the default gives
  // "/usr/share/makiru-tracker/web".
  return (folder / MAKIRU_TRACKER_INSTALLED_WEB).lexically_normal();
}

}  // namespace makiru::tracker
