#include "tools/loadgen/RequestForm.h"

#include <nlohmann/json.hpp>

namespace makiru::loadgen {

void RequestForm::Add(std::string name, std::string value) {
  fields_.emplace_back(std::move(name), std::move(value));
}

std::string PercentEncoded(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  return out;
}

std::string RequestForm::Encoded() const {
  std::string body;
  for (const auto& [name, value] : fields_) {
    if (!body.empty()) body.push_back('&');
    body += PercentEncoded(name);
    body.push_back('=');
    body += PercentEncoded(value);
  }
  return body;
}

RequestForm CommonForm(const GameCredentials& game) {
  RequestForm form;
  form.Add("clientApiVersion", "1.2");
  form.Add("secretKey", game.secretKey);
  form.Add("gameId", std::to_string(game.gameId));
  return form;
}

RequestForm HandshakeForm(const GameCredentials& game, const std::string& deviceId) {
  RequestForm form = CommonForm(game);
  form.Add("platform", "2");
  form.Add("environment", "3");
  form.Add("deviceId", deviceId);
  form.Add("userAge", "0");
  form.Add("lang", "English");
  form.Add("deviceModel", "makiru-loadgen");
  form.Add("deviceOs", "Linux");
  form.Add("clientVersion", "1.4");
  return form;
}

RequestForm SessionDataForm(const GameCredentials& game, std::int64_t playerId,
                            const std::vector<SessionRecord>& records) {
  RequestForm form = CommonForm(game);
  form.Add("playerId", std::to_string(playerId));
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const SessionRecord& record : records) {
    list.push_back({{"k", record.key}, {"d", record.seconds}, {"i", record.impressions}});
  }
  nlohmann::ordered_json data;
  data["impressionDataList"] = std::move(list);
  form.Add("sessionData", data.dump());
  return form;
}

RequestForm ProgressForm(const GameCredentials& game, std::int64_t playerId,
                         const std::vector<ProgressStep>& steps, const std::string& uploadId) {
  RequestForm form = CommonForm(game);
  form.Add("playerId", std::to_string(playerId));
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const ProgressStep& step : steps) {
    list.push_back({{"stepName", step.stepName},
                    {"stepCount", step.stepCount},
                    {"stepDuration", step.stepDuration},
                    {"status", step.status}});
  }
  form.Add("progress", list.dump());
  form.Add("uploadId", uploadId);
  return form;
}

RequestForm ConfirmationForm(const GameCredentials& game, const std::vector<std::string>& keys) {
  RequestForm form = CommonForm(game);
  std::string joined;
  for (const std::string& key : keys) {
    if (!joined.empty()) joined.push_back(',');
    joined += key;
  }
  form.Add("keys", joined);
  return form;
}

}  // namespace makiru::loadgen
