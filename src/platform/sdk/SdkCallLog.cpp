#include "platform/sdk/SdkCallLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <system_error>

#include "platform/Console.h"

namespace makiru {
namespace {

std::string UtcNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[80];  // room for any int the fields may hold, so the format cannot be cut short
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                static_cast<int>(millis));
  return text;
}

}  // namespace

void JsonLinesSdkLog::Record(const std::string& service, const std::string& call, Json args) {
  Json line;
  line["time"] = UtcNow();
  line["service"] = service;
  line["call"] = call;
  line["args"] = std::move(args);
  // Invalid UTF-8 from the game is replaced rather than refused: the line must be written.
  const std::string text =
      line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";

  const std::filesystem::path file = _folder / (service + ".jsonl");
  std::string problem;
  std::error_code error;
  std::filesystem::create_directories(_folder, error);
  if (error) {
    problem = error.message();
  } else {
    const auto sizeBefore = std::filesystem::file_size(file, error);
    std::ofstream out(file, std::ios::app | std::ios::binary);
    if (!out) {
      problem = "cannot be opened for writing";
    } else {
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
      out.flush();
      if (!out) {
        problem = "the line could not be written (is the disk full?)";
        // A line cut short would leave the file unreadable as JSON lines: take it back out.
        out.close();
        if (!error) std::filesystem::resize_file(file, sizeBefore, error);
      }
    }
  }
  if (problem.empty()) {
    _failing.erase(service);
    return;
  }
  if (_failing.insert(service).second)
    Console::Warning("SDK log: " + file.string() + ": " + problem +
                     "; the calls of this service are not recorded until it can be written");
}

}  // namespace makiru
