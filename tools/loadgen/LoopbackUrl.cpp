#include "tools/loadgen/LoopbackUrl.h"

#include <algorithm>
#include <cctype>

namespace makiru::loadgen {

namespace {

constexpr const char* kScheme = "https://";

bool IsLoopbackHost(const std::string& host) {
  std::string lower = host;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower == "127.0.0.1" || lower == "localhost" || lower == "::1";
}

int ParsePort(const std::string& text, const std::string& url) {
  if (text.empty() || text.size() > 5 ||
      !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
    throw UrlError("the port of " + url + " is not a number");
  }
  int port = std::stoi(text);
  if (port < 1 || port > 65535) throw UrlError("the port of " + url + " is out of range");
  return port;
}

}  // namespace

LoopbackUrl ParseLoopbackUrl(const std::string& url) {
  if (url.rfind(kScheme, 0) != 0) throw UrlError(url + " is not an https:// address");
  std::string rest = url.substr(std::char_traits<char>::length(kScheme));
  std::size_t slash = rest.find('/');
  std::string authority = rest.substr(0, slash);
  std::string path = slash == std::string::npos ? "" : rest.substr(slash);
  if (path.find_first_of("?#") != std::string::npos) {
    throw UrlError(url + " has a query or fragment");
  }
  if (authority.find('@') != std::string::npos) throw UrlError(url + " has user information");

  LoopbackUrl parsed;
  std::string portText;
  if (!authority.empty() && authority.front() == '[') {
    std::size_t close = authority.find(']');
    if (close == std::string::npos) throw UrlError(url + " has an unclosed [ in its host");
    parsed.host = authority.substr(1, close - 1);
    std::string after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') throw UrlError(url + " has text after its host");
      portText = after.substr(1);
      parsed.port = ParsePort(portText, url);
    }
  } else {
    std::size_t colon = authority.find(':');
    parsed.host = authority.substr(0, colon);
    if (colon != std::string::npos) parsed.port = ParsePort(authority.substr(colon + 1), url);
  }
  if (!IsLoopbackHost(parsed.host)) {
    throw UrlError("refusing " + url +
                   ": the load generator only loads this machine (127.0.0.1, localhost, [::1])");
  }
  while (!path.empty() && path.back() == '/') path.pop_back();
  parsed.basePath = path;
  return parsed;
}

}  // namespace makiru::loadgen
