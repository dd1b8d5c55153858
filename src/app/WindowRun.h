#pragma once
// A run in a window: the game on the real clock, drawn every frame, played with the mouse,
// until the window is closed (or the process is asked to end), then quit the way the
// application quits so that the stats are saved.
//
// Frames follow the game's display settings: with vertical sync on (VSyncCount above 0) each
// frame waits for the display; with it off, a positive TargetFrameRate caps the frame rate and
// -1 leaves it free. Every 5 s of real time a line on `err` gives the frame rate the window
// really reached and the resolution it drew at: "makiru: 58.2 frames a second (291 frames in
// 5.0 s of real time), drawn at 420x910".

#include <ostream>

#include "app/CommandLine.h"

namespace makiru {

// Returns the process exit code; problems (no display, no fonts, a bad replay) go to `err`.
int RunWindow(const CommandLine& options, std::ostream& err);

}  // namespace makiru
