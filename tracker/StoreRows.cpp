#include "tracker/StoreRows.h"

#include <openssl/rand.h>

#include <nlohmann/json.hpp>

namespace makiru::tracker {

const char* FactName(AccountFact fact) {
  switch (fact) {
    case AccountFact::Attribution:
      return "attribution";
    case AccountFact::PushToken:
      return "push_token";
    case AccountFact::AbTest:
      return "ab_test";
    case AccountFact::AdvertiserId:
      return "advertiser_id";
  }
  return "unknown";
}

void AddFact(PlayerReport& report, const std::string& fact, std::string value,
             std::int64_t reports) {
  if (fact == FactName(AccountFact::Attribution)) {
    report.attribution = std::move(value);
    report.attributionReports = reports;
  } else if (fact == FactName(AccountFact::PushToken)) {
    report.pushToken = std::move(value);
    report.pushTokenReports = reports;
  } else if (fact == FactName(AccountFact::AbTest)) {
    report.abTest = std::move(value);
    report.abTestReports = reports;
  } else if (fact == FactName(AccountFact::AdvertiserId)) {
    report.advertiserId = std::move(value);
    report.advertiserIdReports = reports;
  }
}

const char* RoleName(ConsoleRole role) {
  return role == ConsoleRole::Viewer ? "viewer" : "editor";
}

ConsoleRole RoleFrom(const std::string& name) {
  return name == "viewer" ? ConsoleRole::Viewer : ConsoleRole::Editor;
}

std::string GroupsText(const std::vector<ExperimentGroup>& groups) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const ExperimentGroup& group : groups) {
    list.push_back({{"name", group.name}, {"weight", group.weight}, {"settings", group.settings}});
  }
  return list.dump();
}

std::vector<ExperimentGroup> GroupsFrom(const std::string& text) {
  std::vector<ExperimentGroup> groups;
  try {
    for (const auto& item : nlohmann::json::parse(text)) {
      groups.push_back({item.at("name").get<std::string>(), item.at("weight").get<double>(),
                        item.at("settings").get<std::string>()});
    }
  } catch (const nlohmann::json::exception& error) {
    throw StoreError(std::string("an experiment's groups are damaged: ") + error.what());
  }
  return groups;
}

std::string NewExperimentKeyHex() {
  unsigned char bytes[kExperimentKeyBytes];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw StoreError("the random source failed");
  return ExperimentKeyHex(std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

std::string ExperimentKeyHex(const std::string& bytes) {
  if (bytes.size() != kExperimentKeyBytes) throw StoreError("an experiment key has 32 bytes");
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

std::string ExperimentKeyFromHex(const std::string& text) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    throw StoreError("the experiment key is damaged");
  };
  if (text.size() != 2 * kExperimentKeyBytes) throw StoreError("the experiment key is damaged");
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    bytes += static_cast<char>(digit(text[i]) * 16 + digit(text[i + 1]));
  }
  return bytes;
}

}  // namespace makiru::tracker
