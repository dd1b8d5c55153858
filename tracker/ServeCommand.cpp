/*
 * Declares the serve command's options and checks their values once the command line is parsed.
 * The callback does not start the server: it stores an action that calls Serve with the finished
 * options, for the program to run later. A value out of range throws UsageError before the action
 * is set.
 */
#include "tracker/ServeCommand.h"

#include <memory>

#include "tracker/ClientAddress.h"
#include "tracker/HttpsServer.h"

namespace makiru::tracker {

void AddServeCommand(CLI::App& app, CommandAction& action) {
  CLI::App* serve = AddCommand(app, "serve", "run the server in the foreground until SIGTERM");
  // The parser writes into these after this function has returned, so they live on the heap; the
  // callback's copies of the pointers keep them alive.
  auto options = std::make_shared<ServeOptions>();
  auto port = std::make_shared<std::int64_t>(0);
  serve
      ->add_option("--db", options->db,
                   "the store: an SQLite file (made when missing) or a postgresql:// URL")
      ->type_name("FILE|URL")
      ->required();
  serve->add_option("--cert", options->cert, "the server's certificate (PEM)")
      ->type_name("FILE")
      ->required();
  serve->add_option("--key", options->key, "the certificate's private key (PEM)")
      ->type_name("FILE")
      ->required();
  serve->add_option("--host", options->host, "the address to listen on (default 127.0.0.1)")
      ->type_name("HOST");
  AddInteger(*serve, "--port", *port, "the port; 0 (the default) picks a free one");
  // Each use of the option takes exactly one address, and repeated uses add up instead of
  // replacing one another.
  serve
      ->add_option("--trusted-proxy", options->trustedProxies,
                   "a load balancer's address, whose X-Forwarded-For names the client (again for "
                   "each one)")
      ->type_name("ADDRESS")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  auto offsetDays = std::make_shared<std::int64_t>(0);
  AddInteger(*serve, "--clock-offset-days", *offsetDays,
             "moves the server's clock D days (negative: back), for tests that play days ahead")
      ->type_name("D");
  serve->callback([options, port, offsetDays, &action] {
    // Checked before the multiplication, which then cannot overflow: 36500 days are
    // 3,153,600,000,000 ms.
    if (*offsetDays < -36500 || *offsetDays > 36500)
      throw UsageError("--clock-offset-days needs a number from -36500 to 36500");
    options->clockOffsetMs = *offsetDays * 86'400'000;
    if (*port < 0 || *port > 65535) throw UsageError("--port needs a number from 0 to 65535");
    if (options->host.empty()) throw UsageError("--host needs an address");
    for (const std::string& proxy : options->trustedProxies) {
      if (!IsIpAddress(proxy))
        throw UsageError("--trusted-proxy needs an IPv4 or IPv6 address, not \"" + proxy + "\"");
    }
    options->port = static_cast<int>(*port);
    // The action shares ownership of the options, so they last until Serve is done with them.
    action = [options](std::ostream& out, std::ostream& err) { return Serve(*options, out, err); };
  });
}

}  // namespace makiru::tracker
