#include "numbers/StringExtensions.h"

#include <algorithm>

namespace makiru::StringExtensions {

namespace {

// Member names are ASCII identifiers, so folding ASCII letters is the whole of "ignore case";
// the locale-dependent std::tolower would make the result depend on the machine.
char FoldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

}  // namespace makiru::StringExtensions
