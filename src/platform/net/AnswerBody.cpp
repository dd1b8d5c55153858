/*
 * Collects an answer's bytes up to a limit and, at the first part too many, drops them for good.
 */
#include "platform/net/AnswerBody.h"

#include "platform/Console.h"

namespace makiru {

bool AnswerBody::Append(std::string_view part) {
  if (_refused) return false;
  // Subtracted, because a sum could overflow: with 8 of 10 bytes kept, a part of 2 fits, one of 3
  // does not.
  if (part.size() > _limit - _text.size()) {
    _refused = true;
    std::string().swap(_text);
    return false;
  }
  _text.append(part);
  return true;
}

std::string AnswerBody::TooLargeError(std::size_t limit) {
  return "The answer is larger than " + std::to_string(limit) + " bytes";
}

void AnswerBody::ReportTooLarge(const std::string& url, std::size_t limit) {
  const std::string address = url.substr(0, url.find('?'));
  Console::Warning("makiru: the answer from " + address + " is larger than " +
                   std::to_string(limit) + " bytes; the request is refused");
}

}  // namespace makiru
