/*
 * Converts a fault's mode between its text and its fields. ToString writes the form that Parse
 * reads, while Describe adds the endpoint and count, which Parse does not accept.
 */
#include "tracker/Fault.h"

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
    // The range is checked before the cast to int. "delay:15" gives 15 seconds; "delay:",
    // "delay:-1" and "delay:3601" fall through to nothing.
    if (seconds && *seconds >= 0 && *seconds <= 3600) {
      return Made(Mode::Delay, static_cast<int>(*seconds));
    }
  }
  return std::nullopt;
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
  }
  return "none";
}

std::string Fault::Describe() const {
  std::string text = ToString();
  // With no fault there is nothing to narrow, so an endpoint or count that is set is not shown.
  if (mode == Mode::None) return text;
  if (endpoint) text += " endpoint=" + *endpoint;
  if (remaining) text += " count=" + std::to_string(*remaining);
  return text;
}

}  // namespace makiru::tracker
