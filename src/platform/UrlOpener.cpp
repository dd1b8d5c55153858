/*
 * Vets an address by its leading characters and its character range, then records it and hands it
 * to the handler, or logs it when none is set.
 */
#include "platform/UrlOpener.h"

#include <algorithm>
#include <cctype>

#include "platform/Console.h"

namespace makiru {

UrlOpener::Handler UrlOpener::_handler;
std::vector<std::string> UrlOpener::_opened;
const ClassWideReset UrlOpener::_reset([] {
  _handler = nullptr;
  _opened.clear();
});

bool UrlOpener::IsWebAddress(const std::string& url) {
  std::string lower(url.substr(0, 8));
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const bool scheme = lower.rfind("https://", 0) == 0 || lower.rfind("http://", 0) == 0;
  const bool printable =
      std::all_of(url.begin(), url.end(), [](unsigned char c) { return c > 0x20 && c < 0x7f; });
  return scheme && printable && url.size() > lower.find("//") + 2;
}

bool UrlOpener::Open(const std::string& url) {
  if (!IsWebAddress(url)) {
    Console::Warning("UrlOpener: refused to open \"" + url + "\": not an http or https address");
    return false;
  }
  _opened.push_back(url);
  if (_handler)
    _handler(url);
  else
    Console::Info("UrlOpener: " + url);
  return true;
}

}  // namespace makiru
