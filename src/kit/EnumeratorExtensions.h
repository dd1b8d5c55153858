#pragma once
// Starting and stopping routines through the routine runner, written from the routine's side:
//
//   EnumeratorExtensions::StartCoroutine(EndGameRoutine(success));
//   EnumeratorExtensions::StopCoroutine(EndGameRoutine(false));   // by the generated key
//
// Each call forwards to CoroutineController; see there for keys and timing.

#include <string>

#include "kit/ZelCoroutine.h"
#include "platform/Routine.h"

namespace makiru::EnumeratorExtensions {

void StartCoroutine(Routine routine, bool overrideIfExists = false,
                    CoroutineCallback onFinished = {});
void StartCoroutine(Routine routine, std::string key, bool overrideIfExists = false,
                    CoroutineCallback onFinished = {});
// Keeps StartCoroutine(routine, "key") from choosing the bool overload.
void StartCoroutine(Routine routine, const char* key, bool overrideIfExists = false,
                    CoroutineCallback onFinished = {});
void StopCoroutine(const Routine& routine);
// Stops by `key`; the routine is not looked at.
void StopCoroutine(const Routine& routine, const std::string& key);

}  // namespace makiru::EnumeratorExtensions
