#pragma once
// The platform console: the engine's log, with one channel per kind of line. Lines go to
// standard error, prefixed by their channel; tests (and the debug tools) can listen in.
//
//   Console::Error("An instance of X is needed in the scene, but there is none.");
//   Console::Capture capture;   // while alive, lines are recorded instead of printed
//
// The printing threshold is class-wide and goes back to Info when an engine ends. A capture
// belongs to its own scope, not to an engine: it records until it is destroyed, and captures
// may end in any order.

#include <string>
#include <vector>

#include "platform/ClassWideReset.h"

namespace makiru {

enum class ConsoleChannel { Info, Warning, Error, Exception };

struct ConsoleLine {
  ConsoleChannel channel;
  std::string text;
  bool operator==(const ConsoleLine&) const = default;
};

class Console {
 public:
  static void Info(const std::string& text) { Write(ConsoleChannel::Info, text); }
  static void Warning(const std::string& text) { Write(ConsoleChannel::Warning, text); }
  static void Error(const std::string& text) { Write(ConsoleChannel::Error, text); }
  static void Exception(const std::string& text) { Write(ConsoleChannel::Exception, text); }
  static void Write(ConsoleChannel channel, const std::string& text);

  // Lines below this channel are not printed (they are still captured). Headless runs keep
  // the information channel quiet so the summary stays readable.
  static void SetMinimumPrinted(ConsoleChannel channel);

  // Records every line written while it lives, and keeps them off standard error.
  class Capture {
   public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    const std::vector<ConsoleLine>& Lines() const { return _lines; }
    bool Contains(ConsoleChannel channel, const std::string& text) const;
    void Clear() { _lines.clear(); }

   private:
    friend class Console;
    std::vector<ConsoleLine> _lines;
    Capture* _previous;
  };

 private:
  static Capture* _capture;
  static ConsoleChannel _minimum;
  static const ClassWideReset _reset;
};

const char* ChannelName(ConsoleChannel channel);

}  // namespace makiru
