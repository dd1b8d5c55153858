/*
 * Checks a text's length in bytes, not characters, against the limit; exactly 262144 bytes still
 * fit.
 */
#include "backend/StoredTextLimit.h"

#include <string>

#include "platform/Console.h"

namespace makiru {

bool StoredTextFits(std::string_view key, std::string_view text) {
  if (text.size() <= kMaxStoredTextBytes) return true;
  // Only the key and the sizes are printed, so an oversized text does not flood the console.
  Console::Warning("makiru: the text for \"" + std::string(key) + "\" is " +
                   std::to_string(text.size()) + " bytes, more than the " +
                   std::to_string(kMaxStoredTextBytes) + " the save data keeps; it is not stored");
  return false;
}

}  // namespace makiru
