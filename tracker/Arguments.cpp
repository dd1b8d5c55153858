/*
 * Reads name and value pairs into a map once, in the constructor, so that the lookups afterwards
 * can fail only on an absent option or a value that is not a whole number.
 */
#include "tracker/Arguments.h"

#include "tracker/Form.h"

namespace makiru::tracker {

Arguments::Arguments(const std::vector<std::string>& words, const std::set<std::string>& known) {
  for (std::size_t i = 0; i < words.size(); i += 2) {
    const std::string& name = words[i];
    if (!known.contains(name)) throw UsageError("unknown option " + name);
    // The next word is the value whatever it looks like: "--level -1" works, and "--db --id" makes
    // "--id" the value of --db.
    if (i + 1 >= words.size()) throw UsageError(name + " needs a value");
    // emplace keeps the first value and reports the repeat.
    if (!_values.emplace(name, words[i + 1]).second) throw UsageError(name + " is given twice");
  }
}

std::optional<std::string> Arguments::Find(const std::string& name) const {
  auto found = _values.find(name);
  if (found == _values.end()) return std::nullopt;
  return found->second;
}

std::string Arguments::Required(const std::string& name) const {
  auto value = Find(name);
  if (!value) throw UsageError(name + " is required");
  return *value;
}

std::int64_t Arguments::RequiredInteger(const std::string& name) const {
  auto value = OptionalInteger(name);
  if (!value) throw UsageError(name + " is required");
  return *value;
}

// Absent gives nothing, but a malformed value throws, so a caller cannot take a typing mistake for
// an option left out.
std::optional<std::int64_t> Arguments::OptionalInteger(const std::string& name) const {
  auto text = Find(name);
  if (!text) return std::nullopt;
  auto value = ParseInteger(*text);
  if (!value) throw UsageError(name + " needs a whole number, not \"" + *text + "\"");
  return value;
}

}  // namespace makiru::tracker
