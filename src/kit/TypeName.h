#pragma once
// The namespace-qualified name of a C++ type, for messages that name a type
// ("makiru::GameController"). A type may choose the name it is reported under by providing
//   static std::string FullTypeName();
// otherwise the compiler's name of the type is demangled.

#include <concepts>
#include <string>
#include <typeinfo>

namespace makiru {

std::string DemangledTypeName(const std::type_info& type);

template <typename T>
std::string FullTypeName() {
  if constexpr (requires {
                  { T::FullTypeName() } -> std::convertible_to<std::string>;
                })
    return std::string(T::FullTypeName());
  else
    return DemangledTypeName(typeid(T));
}

}  // namespace makiru
