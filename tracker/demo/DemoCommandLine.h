#pragma once
// `demo --db FILE --game N --players P --days D [--seed S]` read from the command line into
// DemoOptions (DemoStore.h). True when `words` name it and it ran; mistakes throw UsageError.

#include <ostream>
#include <string>
#include <vector>

namespace makiru::tracker {

bool RunDemoCommand(const std::vector<std::string>& words, std::ostream& out);

}  // namespace makiru::tracker
