#pragma once
// The endpoints under "/tracker", free of HTTP: a request is its endpoint name and its form
// body, the answer a status and a JSON body. The HTTPS server is a thin shell around this.
//
//   TrackerService service(store);
//   Answer answer = service.Handle("initialize", body, nowMs);
//
// Every request starts with the common fields "clientApiVersion", "secretKey" and "gameId".
// A body that is no form, or a field missing or of the wrong kind, is answered HTTP 400 with a
// message naming the field; an unknown game or a wrong secret key HTTP 200 with
// "ServerReturnCode" 1 (one code for both, so an answer tells nobody which game ids exist); a
// "playerId" of no player of the game HTTP 200 with code 2; an unknown endpoint HTTP 404.
// Every answer carries "ServerReturnCode" and "serverTime" (milliseconds since 1970 UTC).
// A failure of the store throws StoreError: the server answers it HTTP 500 with the code -1,
// the code by which the client knows to keep its report and send it again.
//
// The fault set in the store (Fault.h) meets only requests of a known game with its secret key:
// "500" and "garbage" are answered before the endpoint is called, so nothing is stored; "delay"
// calls it and sets the answer's holdSeconds, which the server waits before sending it.
//
// The service keeps no state of its own between requests: it may serve many threads at once
// when its store does.

#include <cstdint>
#include <string_view>

#include "tracker/Answer.h"
#include "tracker/Store.h"

namespace makiru::tracker {

// The "ServerReturnCode" of an answer. ServerFailure comes with HTTP 500 (the store failed,
// or a fault was injected), and tells the client to keep its report and send it again.
enum class ServerReturnCode : int {
  ServerFailure = -1,
  Success = 0,
  WrongGameOrSecret = 1,
  UnknownPlayer = 2,
  MalformedForm = 3,
  UnknownEndpoint = 4,
};

class TrackerService {
 public:
  explicit TrackerService(Store& store) : _store(store) {}

  Answer Handle(std::string_view endpoint, std::string_view body, std::int64_t nowMs);

 private:
  Store& _store;
};

}  // namespace makiru::tracker
