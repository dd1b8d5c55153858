#pragma once
// Where the desktop stand-ins of the outside SDKs (analytics, attribution, social) put the
// calls the game makes of them, so that a person can see exactly what the game reported.
//
//   auto log = std::make_shared<JsonLinesSdkLog>(dataDir / "sdk");
//   log->Record("gameanalytics", "NewDesignEvent", Json{{"eventId", "FirstOpen"}});
//   // appends {"time":"2026-01-02T10:11:12.345Z","service":"gameanalytics",
//   //          "call":"NewDesignEvent","args":{"eventId":"FirstOpen"}} to sdk/gameanalytics.jsonl
//
// JsonLinesSdkLog appends one JSON line per call to <folder>/<service>.jsonl, creating the
// folder when needed, and opens the file for each line, so a line is with the system when Record
// returns and a crash loses nothing before it; a line cut short by a full disk is taken back
// out, so every line of a file stays whole JSON. A line that cannot be written (read-only
// folder, full disk) costs one warning on the console, naming the file and the reason; the
// next failures of that file stay silent until a write succeeds again. Nothing here ever
// throws to the game. Secrets never reach a log: the stand-ins record that a key was given,
// not the key.
//
// RecordingSdkLog is the test double: it keeps the calls in memory, in order.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/Json.h"

namespace makiru {

class SdkCallLog {
 public:
  virtual ~SdkCallLog() = default;
  virtual void Record(const std::string& service, const std::string& call, Json args) = 0;
};

class JsonLinesSdkLog final : public SdkCallLog {
 public:
  explicit JsonLinesSdkLog(std::filesystem::path folder) : _folder(std::move(folder)) {}
  void Record(const std::string& service, const std::string& call, Json args) override;
  const std::filesystem::path& Folder() const { return _folder; }

 private:
  std::filesystem::path _folder;
  std::set<std::string> _failing;  // services whose last write failed (already reported)
};

struct SdkCall {
  std::string service;
  std::string call;
  Json args;
};

class RecordingSdkLog final : public SdkCallLog {
 public:
  void Record(const std::string& service, const std::string& call, Json args) override {
    calls.push_back({service, call, std::move(args)});
  }
  // The calls made of one service, in order.
  std::vector<SdkCall> Of(const std::string& service) const {
    std::vector<SdkCall> result;
    for (const SdkCall& recorded : calls)
      if (recorded.service == service) result.push_back(recorded);
    return result;
  }
  std::vector<SdkCall> calls;
};

}  // namespace makiru
