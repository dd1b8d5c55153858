#pragma once
// A form for an HTTP POST: named text fields kept in the order they were added, encoded as
// application/x-www-form-urlencoded (UTF-8 bytes, unreserved characters as they are, a blank
// as "+", every other byte as %XX).
//
//   HttpForm form;
//   form.AddField("gameId", "42");
//   form.AddField("lang", "English");
//   form.Encode();   // "gameId=42&lang=English"
//
// A value type; a field added twice is sent twice, as the server would see two inputs.

#include <string>
#include <utility>
#include <vector>

namespace makiru {

class HttpForm {
 public:
  using Field = std::pair<std::string, std::string>;

  void AddField(std::string name, std::string value) {
    _fields.emplace_back(std::move(name), std::move(value));
  }
  const std::vector<Field>& Fields() const { return _fields; }
  bool HasField(const std::string& name) const;
  // The value of the first field called `name`, or "" without one.
  std::string FieldValue(const std::string& name) const;

  std::string Encode() const;
  static std::string Escape(const std::string& text);

 private:
  std::vector<Field> _fields;
};

}  // namespace makiru
