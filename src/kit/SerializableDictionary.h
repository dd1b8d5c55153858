#pragma once
// A dictionary whose contents are stored by the scene data as two parallel arrays.
//
//   class IngredientColors : public SerializableDictionary<IngredientType, Color> {};
//   IngredientColors colors;
//   colors.m_keys = {IngredientType::Salmon};          // as the loader fills them
//   colors.m_values = {Color{1, 0.5f, 0.3f, 1}};
//   colors.OnAfterDeserialize();                       // now colors[IngredientType::Salmon]
//
// At run time only the live dictionary `m_dict` matters; every dictionary operation forwards
// to it and pairs enumerate in insertion order (see OrderedDictionary). `OnBeforeSerialize`
// rebuilds both arrays from it in that order; `OnAfterDeserialize` refills it from the arrays
// and drops them, but only when both arrays are present and equally long; otherwise it leaves
// everything as it was.
//
// `SerializableDictionaryBase` keeps the value storage type open (TValueStorage), for value
// types that are stored in another form than they are used; derived classes say how a value
// is written to and read from the storage array.

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "kit/OrderedDictionary.h"

namespace makiru {

template <typename TKey, typename TValue, typename TValueStorage>
class SerializableDictionaryBase {
 public:
  using Pair = typename OrderedDictionary<TKey, TValue>::Pair;
  using const_iterator = typename OrderedDictionary<TKey, TValue>::const_iterator;

  virtual ~SerializableDictionaryBase() = default;

  TValue& operator[](const TKey& key) { return m_dict[key]; }
  const TValue& operator[](const TKey& key) const { return m_dict[key]; }
  TValue& At(const TKey& key) { return m_dict.At(key); }
  const TValue& At(const TKey& key) const { return m_dict.At(key); }
  void Add(const TKey& key, TValue value) { m_dict.Add(key, std::move(value)); }
  bool ContainsKey(const TKey& key) const { return m_dict.ContainsKey(key); }
  bool Remove(const TKey& key) { return m_dict.Remove(key); }
  bool TryGetValue(const TKey& key, TValue& value) const { return m_dict.TryGetValue(key, value); }
  void Clear() { m_dict.Clear(); }
  std::size_t Count() const { return m_dict.Count(); }
  std::vector<TKey> Keys() const { return m_dict.Keys(); }
  std::vector<TValue> Values() const { return m_dict.Values(); }
  void CopyTo(std::vector<Pair>& array, std::size_t index) const { m_dict.CopyTo(array, index); }
  const_iterator begin() const { return m_dict.begin(); }
  const_iterator end() const { return m_dict.end(); }

  void OnBeforeSerialize() {
    const std::size_t count = m_dict.Count();
    m_keys.emplace(count);
    m_values.emplace(count);
    std::size_t i = 0;
    for (const auto& [key, value] : m_dict) {
      (*m_keys)[i] = key;
      SetValue(*m_values, i, value);
      ++i;
    }
  }

  void OnAfterDeserialize() {
    if (!m_keys || !m_values || m_keys->size() != m_values->size()) return;
    m_dict.Clear();
    for (std::size_t i = 0; i < m_keys->size(); ++i) m_dict[(*m_keys)[i]] = GetValue(*m_values, i);
    m_keys.reset();
    m_values.reset();
  }

  // The stored form; absent until written by OnBeforeSerialize or by the scene data's loader.
  std::optional<std::vector<TKey>> m_keys;
  std::optional<std::vector<TValueStorage>> m_values;

 protected:
  virtual void SetValue(std::vector<TValueStorage>& storage, std::size_t i,
                        const TValue& value) = 0;
  virtual TValue GetValue(const std::vector<TValueStorage>& storage, std::size_t i) const = 0;

  OrderedDictionary<TKey, TValue> m_dict;
};

template <typename TKey, typename TValue>
class SerializableDictionary : public SerializableDictionaryBase<TKey, TValue, TValue> {
 protected:
  void SetValue(std::vector<TValue>& storage, std::size_t i, const TValue& value) override {
    storage[i] = value;
  }
  TValue GetValue(const std::vector<TValue>& storage, std::size_t i) const override {
    return storage[i];
  }
};

}  // namespace makiru
