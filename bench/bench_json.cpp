// The kit's JSON reader against nlohmann::json::parse on the texts the client reads: a
// handshake answer, and a 600 KB document of nested objects, arrays, strings and numbers made
// here (fixed seed). Goal: the kit's reader at least twice as fast.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "kit/Json.h"

namespace makiru {
namespace {

// Times two JSON parsers on the same two texts, a short answer and a large generated array. Nest
// writes random values by calling itself, LargeDocument wraps them in numbered objects until the
// size is reached, and Report turns the iterations into bytes per second so that the texts can be
// compared. The settings inside the short answer are strings of escaped JSON, which a parser
// unescapes but does not read as objects.
const std::string kHandshakeAnswer =
    R"({"ServerReturnCode":0,"playerId":1234567,"abTestId":7,"abTestGroup":2,)"
    R"("gameSettings":"{\"trackProgress\":true,\"liveTuneEnabled\":true,\"minClientVersion\":1.4,)"
    R"(\"appStoreId\":\"com.sprigbase.makiru\",\"adjustFirstOpenEvent\":\"abc123\"}",)"
    R"("settings":"{\"levelCount\":3,\"idfaAuthenticationOnInitialize\":true}",)"
    R"("serverTime":1766546400000,"qualitySetting":8})";

void Nest(std::mt19937& random, std::string& out, int depth) {
  std::uniform_int_distribution<int> pick(0, 5);
  std::uniform_int_distribution<int> count(2, 8);
  // Past depth 4 the remainder leaves only kinds 0 to 2, the plain values, which ends the
  // recursion. LargeDocument starts at 3, so containers occur at depths 3 and 4 only.
  const int kind = depth > 4 ? pick(random) % 3 : pick(random);
  switch (kind) {
    case 0:
      out += '"';
      // The doubled backslashes put real JSON escapes into the text, so the parsers have to decode
      // them.
      out += "name-" + std::to_string(random() % 100000) + " \\u00e9 \\\"q\\\"";
      out += '"';
      return;
    case 1:
      // The cast comes before the subtraction because the generator's numbers are unsigned and
      // would wrap; a remainder of 5 gives -999995.
      out += std::to_string(static_cast<long long>(random() % 2000000) - 1000000);
      return;
    case 2:
      out += std::to_string(static_cast<double>(random() % 100000) / 37.0);
      return;
    case 3:
    case 4: {
      out += '{';
      const int n = count(random);
      for (int i = 0; i < n; ++i) {
        if (i) out += ',';
        out += "\"key" + std::to_string(i) + "\":";
        Nest(random, out, depth + 1);
      }
      out += '}';
      return;
    }
    default: {
      out += '[';
      const int n = count(random);
      for (int i = 0; i < n; ++i) {
        if (i) out += ',';
        Nest(random, out, depth + 1);
      }
      out += ']';
    }
  }
}

const std::string& LargeDocument() {
  // Built once, on the first call, which both benchmarks make before their timed loops.
  static const std::string text = [] {
    // The seed fixes the generator's numbers, but the standard leaves the distributions' method
    // open, so another standard library may produce a different text.
    std::mt19937 random(20261224);
    std::string out = "[";
    while (out.size() < 600 * 1024) {
      if (out.size() > 1) out += ',';
      out += '{';
      // The size is read before this piece is appended, so the ids start at 2, after "[{", and
      // keep rising.
      out += "\"id\":" + std::to_string(out.size()) + ",\"payload\":";
      Nest(random, out, 3);
      out += '}';
    }
    out += ']';
    return out;
  }();
  return text;
}

void Report(benchmark::State& state, const std::string& text) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_KitJson_HandshakeAnswer(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(kit::Json::Deserialize(kHandshakeAnswer));
  Report(state, kHandshakeAnswer);
}
void BM_Nlohmann_HandshakeAnswer(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(kHandshakeAnswer));
  Report(state, kHandshakeAnswer);
}
void BM_KitJson_Document600KB(benchmark::State& state) {
  const std::string& text = LargeDocument();
  // Checked before timing, since a reader that gave up early would look fast; after SkipWithError
  // the loop below does not run.
  if (!kit::Json::Deserialize(text).IsArray()) state.SkipWithError("the document did not read");
  for (auto _ : state) benchmark::DoNotOptimize(kit::Json::Deserialize(text));
  Report(state, text);
}
void BM_Nlohmann_Document600KB(benchmark::State& state) {
  const std::string& text = LargeDocument();
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
  Report(state, text);
}

BENCHMARK(BM_KitJson_HandshakeAnswer);
BENCHMARK(BM_Nlohmann_HandshakeAnswer);
BENCHMARK(BM_KitJson_Document600KB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Nlohmann_Document600KB)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace makiru
