/*
 * Reads a JSON value as the type the caller wants, and keeps an object's members in one vector
 * sorted by key. Bulk building goes through Append and then Seal, which sorts and removes
 * duplicates; insert_or_assign keeps the order by itself. Find and equality depend on that order,
 * so they are meaningful only on a sealed object.
 */
#include "kit/JsonValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace makiru::kit {

std::optional<std::int64_t> JsonValue::AsInteger() const {
  if (const auto* i = std::get_if<std::int64_t>(&_value)) return *i;
  if (const auto* d = std::get_if<double>(&_value)) {
    // Casting a double outside the 64-bit range is undefined, so the limit sits just below 2^63,
    // about 9.22e18. Within it the fraction is cut off: -2.7 gives -2.
    if (!std::isfinite(*d) || std::fabs(*d) >= 9.2e18) return std::nullopt;
    return static_cast<std::int64_t>(*d);
  }
  return std::nullopt;
}

std::optional<double> JsonValue::AsDouble() const {
  if (const auto* d = std::get_if<double>(&_value)) return *d;
  // Integers beyond 2^53 may be rounded to the nearest double.
  if (const auto* i = std::get_if<std::int64_t>(&_value)) return static_cast<double>(*i);
  return std::nullopt;
}

std::string JsonValue::ToText() const {
  if (const auto* i = std::get_if<std::int64_t>(&_value)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&_value)) {
    char buffer[64];
    // Writes the shortest text that reads back as the same double, so 2.0 becomes "2". No
    // terminator is written, hence the explicit end.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, *d).ptr;
    return std::string(buffer, end);
  }
  if (const auto* b = std::get_if<bool>(&_value)) return *b ? "True" : "False";
  if (const auto* s = std::get_if<std::string>(&_value)) return *s;
  return {};
}

JsonObject::JsonObject(std::initializer_list<Member> members) {
  for (const Member& member : members) Append(member.first, member.second);
  Seal();
}

// The pointer leads into the vector, so adding members may invalidate it.
const JsonValue* JsonObject::Find(std::string_view key) const {
  const auto it = std::lower_bound(_members.begin(), _members.end(), key,
                                   [](const Member& m, std::string_view k) { return m.first < k; });
  return it != _members.end() && it->first == key ? &it->second : nullptr;
}

const JsonValue& JsonObject::at(std::string_view key) const {
  if (const JsonValue* value = Find(key)) return *value;
  throw std::out_of_range("JsonObject has no member \"" + std::string(key) + "\"");
}

void JsonObject::insert_or_assign(std::string key, JsonValue value) {
  const auto it =
      std::lower_bound(_members.begin(), _members.end(), key,
                       [](const Member& m, const std::string& k) { return m.first < k; });
  if (it != _members.end() && it->first == key)
    it->second = std::move(value);
  else
    _members.insert(it, Member(std::move(key), std::move(value)));
}

// Both sides are sorted, so the order in which members were written does not matter.
bool JsonObject::operator==(const JsonObject& other) const {
  return _members == other._members;
}

// Leaves the order broken until Seal is called.
void JsonObject::Append(std::string key, JsonValue value) {
  _members.emplace_back(std::move(key), std::move(value));
}

void JsonObject::Seal() {
  if (_members.size() < 2) return;
  const auto byKey = [](const Member& a, const Member& b) { return a.first < b.first; };
  if (std::is_sorted(_members.begin(), _members.end(), byKey)) {
    // Written in key order already; only duplicates can remain.
  } else if (_members.size() <= 16) {
    // A stable insertion sort: no buffer to allocate for the small objects answers hold.
    for (std::size_t i = 1; i < _members.size(); ++i)
      for (std::size_t j = i; j > 0 && byKey(_members[j], _members[j - 1]); --j)
        std::swap(_members[j], _members[j - 1]);
  } else {
    std::stable_sort(_members.begin(), _members.end(), byKey);
  }
  // Of equal keys, stable sorting leaves the last one written last: keep that one.
  std::size_t kept = 0;
  // Walks each run of equal keys to its last entry and moves that one forward: a=1, a=2, b=3
  // becomes a=2, b=3.
  for (std::size_t i = 0; i < _members.size(); ++i) {
    if (i + 1 < _members.size() && _members[i + 1].first == _members[i].first) continue;
    // Skipped when the entry is already in place, which avoids moving a member onto itself.
    if (kept != i) _members[kept] = std::move(_members[i]);
    ++kept;
  }
  // Cuts off the leftover entries behind the kept ones.
  _members.resize(kept);
}

}  // namespace makiru::kit
