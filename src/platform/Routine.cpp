#include "platform/Routine.h"

#include <string_view>

namespace makiru {
namespace {

// Splits the compiler's name of the coroutine function, for example
// "makiru::Routine makiru::InGameController::EndGameRoutine(bool)", into its enclosing scope
// ("InGameController") and its own name ("EndGameRoutine"). A lambda routine is named after
// the function it is written in, so it keeps that function's class.
struct SplitName {
  std::string scope;
  std::string name;
};

SplitName Split(std::string_view signature) {
  std::string_view qualified = signature;
  bool lambda = false;
  if (const auto at = qualified.find("::<lambda"); at != std::string_view::npos) {
    qualified = qualified.substr(0, at);
    lambda = true;
  }
  // Drop the parameter list: the last top-level '(' ... ')' group.
  if (!qualified.empty() && qualified.back() == ')') {
    int depth = 0;
    for (std::size_t i = qualified.size(); i-- > 0;) {
      if (qualified[i] == ')') ++depth;
      if (qualified[i] == '(' && --depth == 0) {
        qualified = qualified.substr(0, i);
        break;
      }
    }
  }
  // Drop the return type and specifiers in front of the name.
  if (const auto space = qualified.rfind(' '); space != std::string_view::npos)
    qualified = qualified.substr(space + 1);

  SplitName result;
  const auto last = qualified.rfind("::");
  if (last == std::string_view::npos) {
    result.name = std::string(qualified);
  } else {
    result.name = std::string(qualified.substr(last + 2));
    const std::string_view head = qualified.substr(0, last);
    const auto previous = head.rfind("::");
    result.scope =
        std::string(previous == std::string_view::npos ? head : head.substr(previous + 2));
  }
  if (lambda) result.name += "<lambda>";
  // Routines written outside any class (free functions in the global or project namespace)
  // have no declaring class.
  if (result.scope == "makiru") result.scope.clear();
  return result;
}

}  // namespace

std::string Routine::DeclaringClass() const {
  return _handle ? Split(_handle.promise().signature).scope : std::string();
}

std::string Routine::Name() const {
  return _handle ? Split(_handle.promise().signature).name : std::string();
}

}  // namespace makiru
