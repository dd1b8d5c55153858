#pragma once
// Opening a web address with the platform (the store page, a privacy policy).
//
//   UrlOpener::Open("https://example.com/privacy");
//   UrlOpener::SetHandler([](const std::string& url) { SDL_OpenURL(url.c_str()); });  // window
//
// Only http and https addresses are opened; anything else (a file, a command) is refused with
// a Warning on the console, so data that names a link can never start a program. Without a
// handler (headless runs, tests) the address is only logged and remembered. Class-wide; the
// handler and the record are cleared when an engine ends. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "platform/ClassWideReset.h"

namespace makiru {

class UrlOpener {
 public:
  using Handler = std::function<void(const std::string& url)>;

  UrlOpener() = delete;

  // False when the address was refused.
  static bool Open(const std::string& url);
  static void SetHandler(Handler handler) { _handler = std::move(handler); }
  static bool IsWebAddress(const std::string& url);

  // The addresses opened since the engine began, in order.
  static const std::vector<std::string>& Opened() { return _opened; }

 private:
  static Handler _handler;
  static std::vector<std::string> _opened;
  static const ClassWideReset _reset;
};

}  // namespace makiru
