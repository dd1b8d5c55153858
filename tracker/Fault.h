#pragma once
// A fault the running server is told to show, so that the client's tests can see how it copes:
//
//   makiru-tracker fault set --db tracker.db --mode 500        every request answered HTTP 500
//   makiru-tracker fault set --db tracker.db --mode garbage    HTTP 200 with a body that is no JSON
//   makiru-tracker fault set --db tracker.db --mode delay:15   answered normally, 15 s late
//   makiru-tracker fault set --db tracker.db --mode huge:BYTES HTTP 200 with a JSON body that long
//   makiru-tracker fault set --db tracker.db --mode none       back to normal
//
// Two options narrow a fault: `--endpoint NAME` (as "updateSessionData") applies it to that
// endpoint only, and `--count N` to the next N requests it applies to, after which the server
// is normal again, so a test can lose exactly one answer without racing the client.
//
// The fault lives in the store and is read at every request that passed the game's secret check
// (a stranger's request neither sees it nor uses it up). "500", "garbage" and "huge" answer
// before the endpoint is called, so nothing is stored; "delay" does the work first and holds the
// answer back, which is a report that reached the server while its answer was lost.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace makiru::tracker {

struct Fault {
  enum class Mode { None, ServerError, Garbage, Delay, Huge };

  // The largest "huge" answer, which the server builds in memory.
  static constexpr std::int64_t kMaxHugeBytes = std::int64_t{1} << 30;

  Mode mode = Mode::None;
  int delaySeconds = 0;
  std::int64_t hugeBytes = 0;
  std::optional<std::string> endpoint;    // every endpoint when empty
  std::optional<std::int64_t> remaining;  // requests left to fault; without end when empty

  // The mode: "none", "500", "garbage", "delay:SECONDS" (0 to 3600) or "huge:BYTES" (1 to
  // kMaxHugeBytes); anything else is nothing.
  static std::optional<Fault> Parse(std::string_view text);
  std::string ToString() const;
  // The mode with its narrowing, as `fault show` prints it: "500 endpoint=initialize count=1".
  std::string Describe() const;

  // The body of a "huge" answer: a JSON object of exactly `bytes` bytes (at least its frame).
  static std::string HugeBody(std::int64_t bytes);

  bool operator==(const Fault&) const = default;
};

}  // namespace makiru::tracker
