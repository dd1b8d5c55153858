/*
 * Shapes log lines and writes each one whole. Both request overloads build their text and go
 * through WritePeer, which adds the time and replaces control characters; a line given straight to
 * the one-string Write skips both. That last overload takes the mutex.
 */
#include "tracker/RequestLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace makiru::tracker {
namespace {

std::string Printable(std::string text) {
  for (char& c : text) {
    // Without the cast, bytes from 0x80 up, as in UTF-8 names, would be negative where char is
    // signed and turn into "?".
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return text;
}

}  // namespace

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string UtcStamp(std::int64_t ms) {
  std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  char millis[8];
  // For 1234 ms the seconds are 1 and the rest 234, written ".234Z"; 5 is padded to ".005Z".
  std::snprintf(millis, sizeof millis, ".%03dZ", static_cast<int>(ms % 1000));
  return std::string(text) + millis;
}

void RequestLog::Write(const HttpRequest& request, int status, const std::string& note) {
  Write(request, note.empty() ? std::to_string(status) : std::to_string(status) + " " + note);
}

void RequestLog::Write(const HttpRequest& request, const std::string& outcome) {
  WritePeer(request.peer, request.method + " " + request.path + " " + outcome);
}

void RequestLog::WritePeer(const std::string& peer, const std::string& text) {
  Write(Printable(UtcStamp(NowMs()) + " " + peer + " " + text));
}

void RequestLog::Write(const std::string& line) {
  std::lock_guard lock(_mutex);
  _log << line << std::endl;
}

}  // namespace makiru::tracker
