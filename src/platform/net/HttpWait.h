#pragma once
// The wait a routine yields for an HTTP answer:
//
//   auto operation = engine.Http().Send(std::move(request));
//   WaitInstruction answered = UntilAnswered(operation);
//   co_yield std::move(answered);   // (GCC 12: no capturing lambda inside a co_yield)
//
// The wait holds the operation, so the routine resumes in the frame whose poll completed it.

#include <memory>

#include "platform/Routine.h"
#include "platform/net/HttpClient.h"

namespace makiru {

inline WaitInstruction UntilAnswered(std::shared_ptr<const HttpOperation> operation) {
  return Wait::Until([operation = std::move(operation)] { return operation->IsDone(); });
}

}  // namespace makiru
