/*
 * Turns the text of a caught exception into one line for the console's exception channel. CallHook
 * and CallGuarded reach it from the catch blocks of noexcept functions, so an exception leaving
 * these reports would end the program.
 */
#include "platform/HookGuard.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/Component.h"
#include "platform/Console.h"
#include "platform/GameObject.h"

namespace makiru {
namespace {

// The class name without the project's namespaces, as the logs name components.
std::string TypeNameOf(const Component& component) {
  const char* mangled = typeid(component).name();
  int status = 0;
  // The demangler returns a buffer from malloc, hence free as the deleter; on failure the mangled
  // name is used.
  const std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  // Searches again from the erased spot, so makiru::A<makiru::B> becomes A<B>.
  for (const std::string prefix : {"makiru::", "(anonymous namespace)::"})
    for (auto at = name.find(prefix); at != std::string::npos; at = name.find(prefix, at))
      name.erase(at, prefix.size());
  return name;
}

}  // namespace

void ReportHookFailure(const Component& component, const char* hook, const std::string& what) {
  Console::Exception(TypeNameOf(component) + "." + hook + " on \"" +
                     component.GetGameObject().Name() + "\" threw: " + what);
}

void ReportCallFailure(const std::string& where, const std::string& what) {
  Console::Exception(where + " threw: " + what);
}

}  // namespace makiru
