#pragma once
// The engine's error policy for the code it calls back: a hook that throws is logged on the
// console's exception channel with the component's type, its object and the hook, and the frame
// goes on with the next call, as routines and tweens do.
//
//   CallHook(component, "Update", [&] { component.Update(); });
//   // logs: CutterController.Update on "Cutter" threw: the blade is missing
//
// Mistakes in using the engine itself (a call that breaks its rules) are assertions instead.

#include <exception>
#include <string>

namespace makiru {

class Component;

// "CutterController.Update on \"Cutter\" threw: <what>", on the exception channel.
void ReportHookFailure(const Component& component, const char* hook, const std::string& what);
// For calls that belong to no component (phase hooks): "<where> threw: <what>".
void ReportCallFailure(const std::string& where, const std::string& what);

template <typename F>
void CallHook(const Component& component, const char* hook, F&& call) noexcept {
  try {
    call();
  } catch (const std::exception& error) {
    ReportHookFailure(component, hook, error.what());
  } catch (...) {
    ReportHookFailure(component, hook, "an exception of an unknown type");
  }
}

template <typename F>
void CallGuarded(const char* where, F&& call) noexcept {
  try {
    call();
  } catch (const std::exception& error) {
    ReportCallFailure(where, error.what());
  } catch (...) {
    ReportCallFailure(where, "an exception of an unknown type");
  }
}

}  // namespace makiru
