#pragma once
// The "admin" commands read from the command line into AccountOptions (AccountCommands.h).
// True when `words` (the command line after the program's name) name one and it ran; false
// when they name none. Mistakes throw UsageError.

#include <ostream>
#include <string>
#include <vector>

namespace makiru::tracker {

bool RunAccountCommand(const std::vector<std::string>& words, std::ostream& out);

}  // namespace makiru::tracker
