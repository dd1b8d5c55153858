#pragma once
// A list that announces every change through its Changed event, so that a list stat can mark
// itself dirty and re-serialise when game code edits the live list.
//
//   ObservableList<IngredientType>& list = PlayerData::CurrentIngredients();
//   list.Add(IngredientType::Salmon);   // Changed once
//
// Reading never raises Changed. A copy holds the same elements but none of the handlers; a
// moved-to list takes the elements and the handlers of the list it was moved from.

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Event.h"

namespace makiru {

template <typename T>
class ObservableList {
 public:
  Event<> Changed;

  ObservableList() = default;
  ObservableList(std::initializer_list<T> items) : _list(items) {}
  template <typename Range>
  requires(!std::is_same_v<std::remove_cvref_t<Range>, ObservableList>) explicit ObservableList(
      const Range& items)
      : _list(std::begin(items), std::end(items)) {}
  ObservableList(const ObservableList& other) : _list(other._list) {}
  ObservableList(ObservableList&&) noexcept = default;
  ObservableList& operator=(const ObservableList&) = delete;
  ObservableList& operator=(ObservableList&&) noexcept = default;

  std::size_t Count() const { return _list.size(); }
  const T& operator[](std::size_t index) const { return _list.at(index); }
  bool Contains(const T& item) const {
    return std::find(_list.begin(), _list.end(), item) != _list.end();
  }
  void CopyTo(std::vector<T>& target, std::size_t targetIndex) const {
    if (targetIndex > target.size() || target.size() - targetIndex < _list.size())
      throw std::out_of_range("ObservableList::CopyTo: target too small");
    std::copy(_list.begin(), _list.end(),
              target.begin() + static_cast<std::ptrdiff_t>(targetIndex));
  }
  auto begin() const { return _list.begin(); }
  auto end() const { return _list.end(); }

  void Add(T item) {
    _list.push_back(std::move(item));
    Changed.Raise();
  }
  // False, and no event, when the item is not in the list.
  bool Remove(const T& item) {
    const auto it = std::find(_list.begin(), _list.end(), item);
    if (it == _list.end()) return false;
    _list.erase(it);
    Changed.Raise();
    return true;
  }
  void RemoveAt(std::size_t index) {
    if (index >= _list.size()) throw std::out_of_range("ObservableList::RemoveAt");
    _list.erase(_list.begin() + static_cast<std::ptrdiff_t>(index));
    Changed.Raise();
  }
  void SetAt(std::size_t index, T item) {
    _list.at(index) = std::move(item);
    Changed.Raise();
  }
  void Clear() {
    _list.clear();
    Changed.Raise();
  }

 private:
  std::vector<T> _list;
};

}  // namespace makiru
