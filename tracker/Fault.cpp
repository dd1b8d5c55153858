/*
 * Converts a fault's mode to and from text and builds the padded body. Parse reads back what
 * ToString writes for a fault it made, but leaves endpoint and remaining unset; only Describe
 * prints those.
 */
#include "tracker/Fault.h"

#include <algorithm>

#include "tracker/Form.h"

namespace makiru::tracker {
namespace {

Fault Made(Fault::Mode mode, int delaySeconds = 0) {
  Fault fault;
  fault.mode = mode;
  fault.delaySeconds = delaySeconds;
  return fault;
}

}  // namespace

std::optional<Fault> Fault::Parse(std::string_view text) {
  if (text == "none") return Fault{};
  if (text == "500") return Made(Mode::ServerError);
  if (text == "garbage") return Made(Mode::Garbage);
  constexpr std::string_view kDelay = "delay:";
  if (text.starts_with(kDelay)) {
    auto seconds = ParseInteger(text.substr(kDelay.size()));
    // The range is checked on the 64-bit value, before the cast to int. "delay:", "delay:-1" and
    // "delay:3601" all fall through to the final nullopt.
    if (seconds && *seconds >= 0 && *seconds <= 3600) {
      return Made(Mode::Delay, static_cast<int>(*seconds));
    }
  }
  constexpr std::string_view kHuge = "huge:";
  if (text.starts_with(kHuge)) {
    auto bytes = ParseInteger(text.substr(kHuge.size()));
    if (bytes && *bytes >= 1 && *bytes <= kMaxHugeBytes) {
      Fault fault = Made(Mode::Huge);
      fault.hugeBytes = *bytes;
      return fault;
    }
  }
  return std::nullopt;
}

std::string Fault::HugeBody(std::int64_t bytes) {
  const std::string head = R"({"ServerReturnCode":0,"padding":")";
  const std::string tail = R"("})";
  // The frame is 33 + 2 = 35 bytes, so 100 bytes asked for get 65 of padding. For 10 the
  // difference is negative and is raised to 0, giving 35 bytes; cast unclamped, it would become an
  // enormous length.
  const auto frame = static_cast<std::int64_t>(head.size() + tail.size());
  return head +
         std::string(static_cast<std::size_t>(std::max<std::int64_t>(0, bytes - frame)), 'x') +
         tail;
}

std::string Fault::ToString() const {
  switch (mode) {
    case Mode::None:
      return "none";
    case Mode::ServerError:
      return "500";
    case Mode::Garbage:
      return "garbage";
    case Mode::Delay:
      return "delay:" + std::to_string(delaySeconds);
    case Mode::Huge:
      return "huge:" + std::to_string(hugeBytes);
  }
  return "none";
}

std::string Fault::Describe() const {
  std::string text = ToString();
  // Without a mode the narrowing has no effect, so it is not printed even if set.
  if (mode == Mode::None) return text;
  if (endpoint) text += " endpoint=" + *endpoint;
  if (remaining) text += " count=" + std::to_string(*remaining);
  return text;
}

}  // namespace makiru::tracker
