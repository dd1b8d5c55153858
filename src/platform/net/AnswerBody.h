#pragma once
// The body of an HTTP answer as it arrives, kept up to a limit, so that an answer of any size
// costs the game at most that much memory.
//
//   AnswerBody body(kMaxAnswerBytes);
//   if (!body.Append(part)) return 0;   // too large: the transfer is ended, nothing is kept
//   ...
//   response.body = body.Take();
//
// Once a part would take the body past its limit the body is refused: what was kept is
// released and every later part is refused too. A refused answer makes the request fail like
// any request that got no answer, with the error text TooLargeError(limit), and
// ReportTooLarge writes the one console line a person sees about it. A plain value type.

#include <cstddef>
#include <string>
#include <string_view>

namespace makiru {

// Far above any answer the game's services send (a few kilobytes).
inline constexpr std::size_t kMaxAnswerBytes = std::size_t{1} << 20;

class AnswerBody {
 public:
  explicit AnswerBody(std::size_t limit = kMaxAnswerBytes) : _limit(limit) {}

  // False when the body with `part` would pass the limit (or was already refused).
  bool Append(std::string_view part);
  bool Refused() const { return _refused; }
  std::size_t Limit() const { return _limit; }
  std::size_t Size() const { return _text.size(); }
  std::string Take() { return std::move(_text); }

  static std::string TooLargeError(std::size_t limit);
  // One warning line on the console naming the address (without its query) and the limit.
  static void ReportTooLarge(const std::string& url, std::size_t limit);

 private:
  std::size_t _limit;
  std::string _text;
  bool _refused = false;
};

}  // namespace makiru
