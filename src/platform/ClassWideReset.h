#pragma once
// Class-wide state that lives no longer than its engine.
//
// A class-wide member (a static event, a singleton's instance, a table, a flag) registers how
// it goes back to its first value, next to its definition:
//
//   Event<> Nav::QuitRequested;
//   double Nav::_lastQuitRequested = 0;
//   const ClassWideReset navReset([] {
//     Nav::QuitRequested.Clear();
//     Nav::_lastQuitRequested = 0;
//   });
//
// Every registered reset runs when an engine ends (Engine's destructor), so the next engine in
// the same process starts from nothing the last one left. A subscription that belongs to the
// program rather than to an engine (one layer listening to another's class-wide event) is a
// ClassWideWiring: made at once, ended before the resets and made again after them.
//
// Registration happens during static initialisation or at the latest before the first engine
// ends; the registry itself is a function-local static, so the order of units does not matter.
// Main thread only.

#include <functional>

#include "platform/Event.h"

namespace makiru {

class ClassWideReset {
 public:
  explicit ClassWideReset(std::function<void()> reset);
  ClassWideReset(const ClassWideReset&) = delete;
  ClassWideReset& operator=(const ClassWideReset&) = delete;

  // Ends the wirings, runs every reset in the order of registration, then wires again.
  static void RunAll();
};

class ClassWideWiring {
 public:
  explicit ClassWideWiring(std::function<Connection()> connect);
  ClassWideWiring(const ClassWideWiring&) = delete;
  ClassWideWiring& operator=(const ClassWideWiring&) = delete;
};

}  // namespace makiru
