#pragma once
// The session reporter's records and their JSON forms, with single-letter member names.
//
//   ImpressionData{"", "NaN", "", 1, 0};
//   // {"g":"","n":"NaN","f":"","c":1,"r":0.0}
//   SentSessionData{.Key = "48213_1700000000", .Duration = 30, .ImpressionData = "{}"};
//   // {"k":"48213_1700000000","d":30,"i":"{}"}
//
// ImpressionDataContainer and SentSessionDataContainer hold lists of them under
// "impressionDataList". Reading "{}" gives an empty list; a text that is not such a container
// reads as nullopt, so that the caller can say so and carry on. Value types.

#include <optional>
#include <string>
#include <vector>

namespace makiru {

struct ImpressionData {
  std::string AdGroupType;   // "g"
  std::string AdNetwork;     // "n"
  std::string AdUnitFormat;  // "f"
  int WatchCount = 0;        // "c"
  double AdRevenue = 0;      // "r"

  std::string Key() const { return AdNetwork + "_" + AdUnitFormat; }
};

struct ImpressionDataContainer {
  std::vector<ImpressionData> impressionDataList;

  std::string ToJson() const;
  static std::optional<ImpressionDataContainer> FromJson(const std::string& text);
};

struct SentSessionData {
  std::string Key;             // "k"
  int Duration = 0;            // "d"
  std::string ImpressionData;  // "i": an ImpressionDataContainer's JSON, or "{}"
};

struct SentSessionDataContainer {
  std::vector<SentSessionData> SentImpressionDataList;  // "impressionDataList"

  std::string ToJson() const;
  static std::optional<SentSessionDataContainer> FromJson(const std::string& text);
};

}  // namespace makiru
