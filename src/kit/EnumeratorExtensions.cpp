/*
 * Hands each call straight to CoroutineController and keeps no state. Routines, keys and callbacks
 * arrive by value when starting and are moved on, while stopping only reads its arguments.
 */
#include "kit/EnumeratorExtensions.h"

#include "kit/CoroutineController.h"

namespace makiru::EnumeratorExtensions {

void StartCoroutine(Routine routine, bool overrideIfExists, CoroutineCallback onFinished) {
  CoroutineController::StartCoroutine(std::move(routine), overrideIfExists, std::move(onFinished));
}

void StartCoroutine(Routine routine, std::string key, bool overrideIfExists,
                    CoroutineCallback onFinished) {
  // The key is wrapped in an optional here; the pointer overload below passes its pointer
  // unchanged, so a null key is left to the controller.
  CoroutineController::StartCoroutine(std::move(routine),
                                      std::optional<std::string>(std::move(key)), overrideIfExists,
                                      std::move(onFinished));
}

void StartCoroutine(Routine routine, const char* key, bool overrideIfExists,
                    CoroutineCallback onFinished) {
  CoroutineController::StartCoroutine(std::move(routine), key, overrideIfExists,
                                      std::move(onFinished));
}

void StopCoroutine(const Routine& routine) {
  CoroutineController::StopCoroutine(routine);
}

void StopCoroutine(const Routine& /*routine*/, const std::string& key) {
  CoroutineController::StopCoroutine(key);
}

}  // namespace makiru::EnumeratorExtensions
