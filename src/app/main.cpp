/*
 * Turns the process arguments into one outcome: a parse error on stderr with code 2, the usage or
 * version text on stdout with code 0, or a run whose own result becomes the exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/HeadlessRun.h"
#include "app/WindowRun.h"
#include "platform/Console.h"

#ifndef MAKIRU_VERSION
// Used only when the build defines no version.
#define MAKIRU_VERSION "0"
#endif

int main(int argc, char** argv) {
  using namespace makiru;
  const std::vector<std::string> args(argv + 1, argv + argc);
  const ParsedCommandLine parsed = ParseCommandLine(args);
  if (!parsed.options) {
    std::cerr << "makiru: " << parsed.error << "\n(makiru --help lists the options)\n";
    return 2;
  }
  const CommandLine& options = *parsed.options;
  if (options.help) {
    std::cout << UsageText();
    return 0;
  }
  if (options.version) {
    std::cout << "makiru " << MAKIRU_VERSION << "\n";
    return 0;
  }
  // Set before either kind of run starts, so the threshold already holds during its setup.
  Console::SetMinimumPrinted(ConsoleChannel::Warning);
  if (!options.headless) return RunWindow(options, std::cerr);
  return RunHeadless(options, std::cout, std::cerr);
}
