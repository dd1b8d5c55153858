/*
 * Steps a wrapped routine from inside a wrapper routine that the engine schedules. Stop reaches
 * the wrapper through flags alone. Normal end, exception and stop all leave through the same final
 * lines, which call the callback first and then raise Finished.
 */
#include "kit/ZelCoroutine.h"

#include <exception>

#include "kit/CoroutineWorker.h"
#include "platform/Console.h"
#include "platform/Engine.h"

namespace makiru {

ZelCoroutine::ZelCoroutine(std::string key, Routine iEnumerator, CoroutineCallback callback)
    : Key(std::move(key)), Callback(std::move(callback)), _iEnumerator(std::move(iEnumerator)) {}

void ZelCoroutine::Release() {
  // In the order in which destruction would let go of them.
  _iEnumerator = Routine();
  // Clearing drops the event's slot storage, so only when somebody else's handler is left.
  if (Finished.Count() > 0) Finished.Clear();
  Callback = nullptr;
}

void ZelCoroutine::Reuse(const std::string& key, Routine iEnumerator, CoroutineCallback callback) {
  Key = key;
  Callback = std::move(callback);
  _iEnumerator = std::move(iEnumerator);
  // Both flags are cleared because a _stopped left from the last run would make the next normal
  // end report true.
  _running = false;
  _stopped = false;
}

void ZelCoroutine::Start() {
  _running = true;
  Engine::Current().Routines().Start(CallWrapper(shared_from_this()), &CoroutineWorker::Instance());
}

void ZelCoroutine::Stop() {
  _running = false;
  _stopped = true;
}

Routine ZelCoroutine::CallWrapper(std::shared_ptr<ZelCoroutine> self) {
  co_yield Wait::NextFrame();
  // A Stop during the first wait skips the loop: the wrapped routine takes no step, yet the finish
  // is reported with true.
  while (self->_running) {
    bool stepped = false;
    try {
      stepped = self->_iEnumerator.MoveNext();
    } catch (const std::exception& error) {
      Console::Exception("Coroutine FAILED! Key: " + self->Key + "\n" + error.what());
    } catch (...) {
      Console::Exception("Coroutine FAILED! Key: " + self->Key);
    }
    // An exception leaves stepped false, so a failure ends here like a finished routine.
    if (!stepped) {
      self->_running = false;
      break;
    }
    co_yield self->_iEnumerator.Current();
  }
  if (self->Callback) self->Callback(self->_stopped);
  self->Finished.Raise(*self, self->_stopped);
}

}  // namespace makiru
