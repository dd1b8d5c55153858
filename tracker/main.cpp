// makiru-tracker: the reference backend server the game's client is tested against, and the
// admin commands that set up what it answers. See tracker/README.md.

#include <iostream>
#include <string>
#include <vector>

#include "tracker/CommandLine.h"

int main(int argc, char** argv) {
  return makiru::tracker::RunTracker({argv + 1, argv + argc}, std::cout, std::cerr);
}
