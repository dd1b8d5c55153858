#pragma once
// The JSON text forms of the collection stats, as they are saved:
//
//   list:        {"_list":[8,11]}            (enumerations as their integer values)
//   dictionary:  {"_keys":["a","b"],"_values":[1,2]}
//
// Written compact, members in this order. Readers throw StatFormatException for text that is
// not JSON or does not have the expected shape, so a caller can keep the text it could not
// read instead of replacing it.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "persistence/ObservableDict.h"
#include "persistence/ObservableList.h"
#include "persistence/StatExceptions.h"
#include "platform/Component.h"
#include "platform/Json.h"

namespace makiru::StatJson {

template <typename T>
std::string WriteList(const ObservableList<T>& list) {
  Json items = Json::array();
  for (const T& item : list) items.push_back(item);
  Json root = Json::object();
  root["_list"] = std::move(items);
  return root.dump();
}

template <typename T>
std::vector<T> ReadList(const std::string& text) {
  try {
    const Json root = Json::parse(text);
    if (!root.is_object() || !root.contains("_list") || !root["_list"].is_array())
      throw StatFormatException("expected an object with a \"_list\" array");
    return root["_list"].get<std::vector<T>>();
  } catch (const Json::exception& error) {
    throw StatFormatException(error.what());
  }
}

template <typename K, typename V>
std::string WriteDict(const ObservableDict<K, V>& dict) {
  Json keys = Json::array();
  Json values = Json::array();
  for (const auto& [key, value] : dict) {
    keys.push_back(key);
    values.push_back(value);
  }
  Json root = Json::object();
  root["_keys"] = std::move(keys);
  root["_values"] = std::move(values);
  return root.dump();
}

// Pairs in stored order; a key without a matching value gets V's default.
template <typename K, typename V>
std::vector<std::pair<K, V>> ReadDict(const std::string& text) {
  try {
    const Json root = Json::parse(text);
    if (!root.is_object() || !root.contains("_keys") || !root["_keys"].is_array())
      throw StatFormatException("expected an object with a \"_keys\" array");
    const auto keys = root["_keys"].get<std::vector<K>>();
    std::vector<V> values;
    if (root.contains("_values")) values = root["_values"].get<std::vector<V>>();
    std::vector<std::pair<K, V>> pairs;
    pairs.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
      pairs.emplace_back(keys[i], i < values.size() ? values[i] : V{});
    return pairs;
  } catch (const Json::exception& error) {
    throw StatFormatException(error.what());
  }
}

}  // namespace makiru::StatJson
