/*
 * Looks fields up by a scan in the order they were added and joins them into one body string;
 * escaping names and values first keeps the "&" and "=" separators unambiguous.
 */
#include "platform/net/HttpForm.h"

namespace makiru {

bool HttpForm::HasField(const std::string& name) const {
  for (const Field& field : _fields)
    if (field.first == name) return true;
  return false;
}

std::string HttpForm::FieldValue(const std::string& name) const {
  for (const Field& field : _fields)
    if (field.first == name) return field.second;
  return {};
}

std::string HttpForm::Escape(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, a byte above 0x7F would give a negative index below. As unsigned, 0xC3
    // gives indexes 12 and 3, hence "%C3".
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' ||
                            byte == '.' || byte == '~';
    if (unreserved) {
      out += c;
    } else if (byte == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

std::string HttpForm::Encode() const {
  std::string out;
  for (const Field& field : _fields) {
    if (!out.empty()) out += '&';
    out += Escape(field.first);
    out += '=';
    out += Escape(field.second);
  }
  return out;
}

}  // namespace makiru
