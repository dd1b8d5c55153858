// makiru-tracker: the reference backend server the game's client is tested against, and the
// admin commands that set up what it answers. See tracker/README.md.

#include <iostream>
#include <string>
#include <vector>

#include "tracker/AdminCommands.h"
#include "tracker/Arguments.h"
#include "tracker/HttpsServer.h"
#include "tracker/console/AccountCommandLine.h"
#include "tracker/demo/DemoCommandLine.h"

namespace {

constexpr const char* kUsage = R"(usage:
  makiru-tracker serve --db FILE --cert FILE --key FILE [--host 127.0.0.1] [--port N]
                 [--clock-offset-days D]
  makiru-tracker game add --db FILE --id N --secret-file FILE
  makiru-tracker game set --db FILE --id N [--game-settings JSON] [--min-client-version V]
                 [--remote-settings JSON|none] [--ab-test ID:GROUP|none]
                 [--raw-game-settings TEXT] [--raw-remote-settings TEXT]
  makiru-tracker quality set --db FILE --game N --model MODEL|'*' --level L
  makiru-tracker attribution set --db FILE --game N --device DEVICE_ID --media-source S
                 [--campaign C] [--ad-group G] [--creative K]
  makiru-tracker report --db FILE --game N --player ID
  makiru-tracker performance --db FILE --game N
  makiru-tracker fault set --db FILE --mode none|500|garbage|delay:SECONDS
                 [--endpoint NAME] [--count N]
  makiru-tracker fault show --db FILE
  makiru-tracker admin add --db FILE --user NAME --password-file FILE [--role viewer|editor]
  makiru-tracker admin remove --db FILE --user NAME
  makiru-tracker admin list --db FILE
  makiru-tracker admin grant --db FILE --user NAME --game N
  makiru-tracker demo --db FILE --game N --players P --days D [--seed S]
)";

int Serve(const std::vector<std::string>& rest) {
  using namespace makiru::tracker;
  Arguments args(rest, {"--db", "--cert", "--key", "--host", "--port", "--clock-offset-days"});
  ServeOptions options;
  options.db = args.Required("--db");
  options.cert = args.Required("--cert");
  options.key = args.Required("--key");
  options.host = args.Find("--host").value_or("127.0.0.1");
  std::int64_t port = args.OptionalInteger("--port").value_or(0);
  if (port < 0 || port > 65535) throw UsageError("--port needs a number from 0 to 65535");
  options.port = static_cast<int>(port);
  std::int64_t offsetDays = args.OptionalInteger("--clock-offset-days").value_or(0);
  if (offsetDays < -36500 || offsetDays > 36500)
    throw UsageError("--clock-offset-days is out of range");
  options.clockOffsetMs = offsetDays * 86'400'000;
  return makiru::tracker::Serve(options, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace makiru::tracker;
  std::vector<std::string> words(argv + 1, argv + argc);
  if (words.empty() || words[0] == "--help" || words[0] == "-h") {
    (words.empty() ? std::cerr : std::cout) << kUsage;
    return words.empty() ? 2 : 0;
  }
  try {
    if (words[0] == "serve") return Serve({words.begin() + 1, words.end()});
    if (RunAdminCommand(words, std::cout) || RunAccountCommand(words, std::cout) ||
        RunDemoCommand(words, std::cout))
      return 0;
    std::cerr << "makiru-tracker: unknown command \"" << words[0] << "\"\n" << kUsage;
    return 2;
  } catch (const UsageError& error) {
    std::cerr << "makiru-tracker: " << error.what() << "\n" << kUsage;
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "makiru-tracker: " << error.what() << "\n";
    return 1;
  }
}
