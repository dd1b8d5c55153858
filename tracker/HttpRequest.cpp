/*
 * Finds a request header by scanning the fields in order, comparing sizes first, then letters
 * without case.
 */
#include "tracker/HttpRequest.h"

#include <strings.h>

namespace makiru::tracker {

std::string HttpRequest::Header(std::string_view name) const {
  for (const auto& [field, value] : headers) {
    if (field.size() == name.size() && strncasecmp(field.data(), name.data(), name.size()) == 0) {
      return value;
    }
  }
  return {};
}

}  // namespace makiru::tracker
