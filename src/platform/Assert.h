#pragma once
// Assertions for mistakes in using the engine: a broken rule of its own, not a runtime failure.
// They hold in every build, and stop the program with a message that names the mistake and the
// way to avoid it, since carrying on would only move the fault somewhere harder to find.
//
//   MAKIRU_ASSERT(frameSeconds > 0, "Advance: the frame length must be positive");
//
// Runtime failures (a missing file, a malformed template, a hook that throws) are logged or
// returned instead, and the game goes on.

#include <cstdio>
#include <cstdlib>

#define MAKIRU_ASSERT(condition, message)                                                \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: engine misuse: %s\n", __FILE__, __LINE__, (message)); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)
