/*
 * Turns StartSdk into one later callback with conversion data. InitSdk keeps the listener and
 * SetCustomerUserId the id; StartSdk builds the request from that id and starts a routine, which
 * on a later frame asks the service or makes up the organic answer, then calls the listener's
 * success or failure callback. Both calls must therefore come before StartSdk: without a listener
 * it only logs, and an id set afterwards is not in the request.
 */
#include "platform/sdk/DesktopAppsFlyer.h"
#include "platform/net/HttpWait.h"

#include <cstdint>
#include <cstdio>

#include "platform/Engine.h"
#include "platform/JsonReading.h"
#include "platform/Routine.h"

namespace makiru {
namespace {

// The organic answer of an install that no campaign brought.
std::string OrganicConversionData(KeyValueStore& store) {
  // Read before the key is written, because the write makes HasKey true: the first organic answer
  // says true, the next ones false.
  const bool firstLaunch = !store.HasKey(DesktopAppsFlyer::LaunchedKey);
  store.SetInt(DesktopAppsFlyer::LaunchedKey, 1);
  return Json{
      {"af_status", "Organic"}, {"af_message", "organic install"}, {"is_first_launch", firstLaunch}}
      .dump();
}

// "" when the answer holds conversion data (then in `data`), else what is wrong with it.
std::string ReadAnswer(const HttpResponse& response, std::string& data) {
  if (response.status == 0) return "no answer from the attribution service: " + response.error;
  if (response.status != 200)
    return "the attribution service answered HTTP " + std::to_string(response.status);
  const Json answer = ReadJsonText(response.body);
  if (!answer.is_object()) return "the attribution service's answer is not a JSON object";
  // The code must be a JSON integer: a missing one, the text "0" or 0.0 is refused just like 5.
  const auto code = answer.find("ServerReturnCode");
  if (code == answer.end() || !code->is_number_integer() || code->get<long long>() != 0)
    return "the attribution service refused the request: " +
           answer.value("message", std::string("no reason given"));
  const auto text = answer.find("conversionData");
  if (text == answer.end() || !text->is_string())
    return "the attribution service's answer has no \"conversionData\" text";
  data = text->get<std::string>();
  return {};
}

// Both parameters are taken by value because the routine outlives StartSdk, where references would
// dangle. A later InitSdk therefore does not redirect a delivery already under way.
Routine DeliverConversionData(std::optional<HttpRequest> request,
                              AppsFlyerConversionListener listener) {
  co_yield Wait::NextFrame();
  std::string data;
  std::string problem;
  if (!request) {
    data = OrganicConversionData(Engine::Current().Store());
  } else {
    const auto operation = Engine::Current().Http().Send(std::move(*request));
    // Made before the yield: GCC 12 destroys a capturing lambda built inside co_yield twice.
    WaitInstruction answered = UntilAnswered(operation);
    co_yield std::move(answered);
    problem = ReadAnswer(operation->Response(), data);
  }
  // An empty problem is the only sign of success, so each failure path of ReadAnswer has to return
  // some text.
  if (problem.empty()) {
    if (listener.onConversionDataSuccess) listener.onConversionDataSuccess(data);
  } else if (listener.onConversionDataFail) {
    listener.onConversionDataFail(problem);
  }
}

}  // namespace

void DesktopAppsFlyer::SetIsDebug(bool debug) {
  _log->Record("appsflyer", "SetIsDebug", Json{{"debug", debug}});
}

void DesktopAppsFlyer::StartAdRevenue() {
  _log->Record("appsflyer", "StartAdRevenue", Json::object());
}

void DesktopAppsFlyer::SetCustomerUserId(const std::string& id) {
  _customerUserId = id;
  _log->Record("appsflyer", "SetCustomerUserId", Json{{"id", id}});
}

void DesktopAppsFlyer::SetCollectAndroidId(bool collect) {
  _log->Record("appsflyer", "SetCollectAndroidId", Json{{"collect", collect}});
}

void DesktopAppsFlyer::InitSdk(const std::string& devKey, const std::string& appId,
                               AppsFlyerConversionListener listener) {
  _log->Record("appsflyer", "InitSdk", Json{{"devKeyGiven", !devKey.empty()}, {"appId", appId}});
  _listener = std::move(listener);
}

void DesktopAppsFlyer::StartSdk() {
  _log->Record("appsflyer", "StartSdk", Json::object());
  // The SDK reports conversion data only to the listener it was initialized with.
  if (!_listener) return;
  std::optional<HttpRequest> request;
  if (_conversionData) request = _conversionData(_customerUserId);
  Engine::Current().Routines().Start(DeliverConversionData(std::move(request), *_listener));
}

std::string DesktopAppsFlyer::GetAppsFlyerId() const {
  // Stable for the installation, like the real SDK's id: a 64-bit FNV-1a hash of the customer
  // user id.
  std::uint64_t hash = 14695981039346656037ull;
  // Bytes are read as unsigned, since a negative char would be sign-extended and flip the hash's
  // upper bits too. The product wraps modulo 2^64, as FNV-1a expects. With no id set the loop does
  // not run, and the result is "desktop-cbf29ce484222325".
  for (const unsigned char c : _customerUserId) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return std::string("desktop-") + text;
}

void DesktopAppsFlyer::SendEvent(const std::string& eventName,
                                 const std::optional<AppsFlyerEventValues>& eventValues) {
  // Null records that no values were given, {} that the list was empty. A key given twice keeps
  // its last value.
  Json values = nullptr;
  if (eventValues) {
    values = Json::object();
    for (const auto& [key, value] : *eventValues) values[key] = value;
  }
  _log->Record("appsflyer", "SendEvent", Json{{"eventName", eventName}, {"eventValues", values}});
}

}  // namespace makiru
