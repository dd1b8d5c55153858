/*
 * Converts the two kinds of record list to JSON text and back. Both readers take the outer object
 * apart with ReadList and fill fields with Read. Reading is all or nothing: one record of the
 * wrong form refuses the whole text, while a member that is merely absent keeps the field's
 * default.
 */
#include "backend/ImpressionData.h"

#include "platform/JsonReading.h"

namespace makiru {

namespace {

constexpr const char* kList = "impressionDataList";

// The members of `text`'s "impressionDataList" ("{}" has none); nullopt when it is no such
// container.
std::optional<Json> ReadList(const std::string& text) {
  const Json json = ReadJsonText(text);
  if (!json.is_object()) return std::nullopt;
  const auto list = json.find(kList);
  // Only a completely empty object stands for an empty list; {"x":1} has members but no list and
  // is refused.
  if (list == json.end()) return json.empty() ? std::optional<Json>(Json::array()) : std::nullopt;
  if (!list->is_array()) return std::nullopt;
  return *list;
}

// False means a value of the wrong kind. An absent member returns true and leaves `field`
// untouched, so callers must pass in a field that already holds its default.
template <typename T>
bool Read(const Json& record, const char* name, T& field) {
  const auto value = record.find(name);
  if (value == record.end()) return true;
  if constexpr (std::is_same_v<T, std::string>) {
    if (!value->is_string()) return false;
  } else if constexpr (std::is_same_v<T, int>) {
    if (!value->is_number_integer()) return false;
    // Fetched as long long first, so that 2147483648 is refused rather than narrowed into a wrong
    // int.
    const auto number = value->get<long long>();
    if (number < -0x7fffffffLL || number > 0x7fffffffLL) return false;
  } else {
    // Whole numbers pass as well, so a revenue written as 1 reads as 1.0.
    if (!value->is_number()) return false;
  }
  field = value->get<T>();
  return true;
}

}  // namespace

std::string ImpressionDataContainer::ToJson() const {
  Json list = Json::array();
  for (const ImpressionData& data : impressionDataList)
    list.push_back(Json{{"g", data.AdGroupType},
                        {"n", data.AdNetwork},
                        {"f", data.AdUnitFormat},
                        {"c", data.WatchCount},
                        {"r", data.AdRevenue}});
  return Json{{kList, std::move(list)}}.dump();
}

std::optional<ImpressionDataContainer> ImpressionDataContainer::FromJson(const std::string& text) {
  const std::optional<Json> list = ReadList(text);
  if (!list) return std::nullopt;
  ImpressionDataContainer container;
  for (const Json& record : *list) {
    ImpressionData data;
    // The object test has to come first: Read finds no members in a bare 5 and would accept it as
    // a record of defaults.
    if (!record.is_object() || !Read(record, "g", data.AdGroupType) ||
        !Read(record, "n", data.AdNetwork) || !Read(record, "f", data.AdUnitFormat) ||
        !Read(record, "c", data.WatchCount) || !Read(record, "r", data.AdRevenue))
      return std::nullopt;
    container.impressionDataList.push_back(std::move(data));
  }
  return container;
}

// "i" goes out as a JSON string, so the container text inside it is escaped, not nested as an
// object.
std::string SentSessionDataContainer::ToJson() const {
  Json list = Json::array();
  for (const SentSessionData& data : SentImpressionDataList)
    list.push_back(Json{{"k", data.Key}, {"d", data.Duration}, {"i", data.ImpressionData}});
  return Json{{kList, std::move(list)}}.dump();
}

std::optional<SentSessionDataContainer> SentSessionDataContainer::FromJson(
    const std::string& text) {
  const std::optional<Json> list = ReadList(text);
  if (!list) return std::nullopt;
  SentSessionDataContainer container;
  for (const Json& record : *list) {
    SentSessionData data;
    // "i" is checked only for being a string; whoever uses it must parse the text inside.
    if (!record.is_object() || !Read(record, "k", data.Key) || !Read(record, "d", data.Duration) ||
        !Read(record, "i", data.ImpressionData))
      return std::nullopt;
    container.SentImpressionDataList.push_back(std::move(data));
  }
  return container;
}

}  // namespace makiru
