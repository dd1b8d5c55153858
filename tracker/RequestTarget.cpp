/*
 * Splits a request's target at its first "?" and the query at each "&" and first "=", then decodes
 * the pieces. Decoding comes last, so an escaped separator stays part of its text: "a=1%262" is
 * one pair, "a" and "1&2".
 */
#include "tracker/RequestTarget.h"

namespace makiru::tracker {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Decode(std::string_view text, bool plusIsSpace) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Both digits must lie within the text, so "%4" at its end is kept as it stands.
    if (c == '%' && i + 2 < text.size()) {
      int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        // "%2F" gives 2 * 16 + 15 = 47, the character "/".
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    decoded += plusIsSpace && c == '+' ? ' ' : c;
  }
  return decoded;
}

}  // namespace

RequestTarget RequestTarget::Parse(std::string_view target) {
  RequestTarget parsed;
  std::size_t mark = target.find('?');
  parsed.path = Decode(target.substr(0, mark), false);
  if (mark == std::string_view::npos) return parsed;
  std::string_view query = target.substr(mark + 1);
  while (!query.empty()) {
    std::size_t end = query.find('&');
    std::string_view pair = query.substr(0, end);
    if (!pair.empty()) {
      std::size_t equals = pair.find('=');
      // A pair without "=" keeps its name with an empty value; repeated names stay as separate
      // entries in their order.
      parsed.query.emplace_back(
          Decode(pair.substr(0, equals), true),
          equals == std::string_view::npos ? "" : Decode(pair.substr(equals + 1), true));
    }
    if (end == std::string_view::npos) break;
    query.remove_prefix(end + 1);
  }
  return parsed;
}

}  // namespace makiru::tracker
