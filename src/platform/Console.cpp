/*
 * Sends each written line to one place: the newest live capture if there is one, otherwise stderr,
 * subject to the minimum channel. Captures form a linked list through _previous, with _capture as
 * its head.
 */
#include "platform/Console.h"

#include <cstdio>

namespace makiru {

Console::Capture* Console::_capture = nullptr;
ConsoleChannel Console::_minimum = ConsoleChannel::Info;
// Leaves _capture alone, since each capture unlinks itself when destroyed.
const ClassWideReset Console::_reset([] { _minimum = ConsoleChannel::Info; });

const char* ChannelName(ConsoleChannel channel) {
  switch (channel) {
    case ConsoleChannel::Info:
      return "info";
    case ConsoleChannel::Warning:
      return "warning";
    case ConsoleChannel::Error:
      return "error";
    case ConsoleChannel::Exception:
      return "exception";
  }
  return "?";
}

void Console::Write(ConsoleChannel channel, const std::string& text) {
  if (_capture) {
    // Captured before the minimum is checked, so a capture also records lines that would not be
    // printed.
    _capture->_lines.push_back({channel, text});
    return;
  }
  if (static_cast<int>(channel) < static_cast<int>(_minimum)) return;
  std::fprintf(stderr, "[%s] %s\n", ChannelName(channel), text.c_str());
}

void Console::SetMinimumPrinted(ConsoleChannel channel) {
  _minimum = channel;
}

Console::Capture::Capture() : _previous(Console::_capture) {
  Console::_capture = this;
}
Console::Capture::~Capture() {
  // Unlinked wherever it sits, so captures may end in any order without leaving a dangling one.
  for (Capture** link = &Console::_capture; *link; link = &(*link)->_previous) {
    // With A made before B, ending A first finds it at B's _previous and sets that to null, while
    // B stays the head.
    if (*link == this) {
      *link = _previous;
      return;
    }
  }
}

bool Console::Capture::Contains(ConsoleChannel channel, const std::string& text) const {
  for (const auto& line : _lines)
    if (line.channel == channel && line.text == text) return true;
  return false;
}

}  // namespace makiru
