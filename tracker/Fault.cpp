#include "tracker/Fault.h"

#include "tracker/Form.h"

namespace makiru::tracker {

std::optional<Fault> Fault::Parse(std::string_view text) {
  if (text == "none") return Fault{};
  if (text == "500") return Fault{Mode::ServerError, 0};
  if (text == "garbage") return Fault{Mode::Garbage, 0};
  constexpr std::string_view kDelay = "delay:";
  if (text.starts_with(kDelay)) {
    auto seconds = ParseInteger(text.substr(kDelay.size()));
    if (seconds && *seconds >= 0 && *seconds <= 3600) {
      return Fault{Mode::Delay, static_cast<int>(*seconds)};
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

}  // namespace makiru::tracker
