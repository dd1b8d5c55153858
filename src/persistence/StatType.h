#pragma once
// The value type of a stat, as a run-time value: an identity to compare and a readable name.
// The loader and saver dispatch on it, and the collection stats accept every type whose name
// contains their collection's name, so the names are part of the contract:
//
//   TypeOf<int>().name                              // "Int32"
//   TypeOf<ObservableList<IngredientType>>().name   // "ObservableList<IngredientType>"
//
// A type without a StatTypeName specialisation is named by its demangled C++ name.

#include <cstdint>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "kit/TypeName.h"
#include "persistence/DateTime.h"

namespace makiru {

template <typename T>
class ObservableList;
template <typename K, typename V>
class ObservableDict;
class IObservableModel;

template <typename T>
struct StatTypeName {
  static std::string Get() { return DemangledTypeName(typeid(T)); }
};
template <>
struct StatTypeName<int> {
  static std::string Get() { return "Int32"; }
};
template <>
struct StatTypeName<float> {
  static std::string Get() { return "Single"; }
};
template <>
struct StatTypeName<bool> {
  static std::string Get() { return "Boolean"; }
};
template <>
struct StatTypeName<std::int64_t> {
  static std::string Get() { return "Int64"; }
};
template <>
struct StatTypeName<std::string> {
  static std::string Get() { return "String"; }
};
template <>
struct StatTypeName<DateTime> {
  static std::string Get() { return "DateTime"; }
};
template <>
struct StatTypeName<IObservableModel> {
  static std::string Get() { return "IObservableModel"; }
};
template <typename T>
struct StatTypeName<ObservableList<T>> {
  static std::string Get() { return "ObservableList<" + StatTypeName<T>::Get() + ">"; }
};
template <typename K, typename V>
struct StatTypeName<ObservableDict<K, V>> {
  static std::string Get() {
    return "ObservableDict<" + StatTypeName<K>::Get() + ", " + StatTypeName<V>::Get() + ">";
  }
};

struct StatType {
  std::type_index id;
  std::string name;

  bool operator==(const StatType& other) const { return id == other.id; }
  bool NameContains(const std::string& part) const { return name.find(part) != std::string::npos; }
};

// One description per type, made on first use; stats compare and hand out references to it.
template <typename T>
const StatType& TypeOf() {
  static const StatType type{std::type_index(typeid(T)), StatTypeName<T>::Get()};
  return type;
}

// Collections and models are handed out as the live object, every other value as a copy.
template <typename T>
struct IsLiveStatValue : std::false_type {};
template <typename T>
struct IsLiveStatValue<ObservableList<T>> : std::true_type {};
template <typename K, typename V>
struct IsLiveStatValue<ObservableDict<K, V>> : std::true_type {};
template <>
struct IsLiveStatValue<IObservableModel> : std::true_type {};

template <typename T>
using StatResult = std::conditional_t<IsLiveStatValue<T>::value, T&, T>;

}  // namespace makiru
