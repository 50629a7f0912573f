/*
 * ItemList keeps a list's entries either as texts (hasStrings_) or as raw data values. Add keeps a
 * sorted text list in case-insensitive order, while Insert places an item at a given position.
 * Find searches circularly, starting after an index. TextInto and TextLength give an item's text,
 * or the bytes of its data value.
 */
#include "item_list.h"

#include <algorithm>

#include "base/case_fold.h"

namespace zk::user {

// With strings, value points to a terminated text, and null stores an empty one; otherwise the
// value itself is stored.
ListItem ItemList::Make(LPARAM value) const {
  ListItem item;
  if (hasStrings_) item.text = value ? reinterpret_cast<LPCWSTR>(value) : u"";
  else item.data = static_cast<ULONG_PTR>(value);
  return item;
}

int ItemList::Add(LPARAM value) {
  ListItem item = Make(value);
  if (!sorted_ || !hasStrings_) {
    items_.push_back(std::move(item));
    return Count() - 1;
  }
  // upper_bound puts a new item after equal texts, so duplicates keep the order they were added
  // in: adding "b" to {"A","B","c"} answers 2.
  const auto at = std::upper_bound(items_.begin(), items_.end(), item, [](const ListItem& a, const ListItem& b) {
    return CompareNoCase(a.text, b.text) < 0;
  });
  const auto index = at - items_.begin();
  items_.insert(at, std::move(item));
  return static_cast<int>(index);
}

int ItemList::Insert(int index, LPARAM value) {
  if (index == -1) index = Count();
  if (index < 0 || index > Count()) return -1;
  items_.insert(items_.begin() + index, Make(value));
  return index;
}

int ItemList::Find(int start, LPARAM value, bool exact) const {
  const int n = Count();
  if (n == 0) return -1;
  // Start -1 or out of range searches from 0; with n 3 and start 1, items 2, 0, 1 are checked.
  const int first = (start < -1 || start >= n) ? 0 : start + 1;
  for (int step = 0; step < n; ++step) {
    const int i = (first + step) % n;
    const ListItem& item = items_[static_cast<size_t>(i)];
    if (!hasStrings_) {
      if (item.data == static_cast<ULONG_PTR>(value)) return i;
      continue;
    }
    const std::u16string_view wanted = value ? reinterpret_cast<LPCWSTR>(value) : u"";
    const std::u16string_view text = item.text;
    if (exact ? EqualNoCase(text, wanted) : (text.size() >= wanted.size() && EqualNoCase(text.substr(0, wanted.size()), wanted)))
      return i;
  }
  return -1;
}

int ItemList::TextInto(int index, LPWSTR buffer) const {
  if (!Valid(index) || !buffer) return -1;
  const ListItem& item = At(index);
  if (!hasStrings_) {
    // Without strings, the data's raw bytes are copied with no terminator, and their byte count is
    // answered.
    std::copy_n(reinterpret_cast<const WCHAR*>(&item.data), sizeof(ULONG_PTR) / sizeof(WCHAR), buffer);
    return static_cast<int>(sizeof(ULONG_PTR));
  }
  std::copy(item.text.begin(), item.text.end(), buffer);
  buffer[item.text.size()] = 0;
  return static_cast<int>(item.text.size());
}

int ItemList::TextLength(int index) const {
  if (!Valid(index)) return -1;
  return hasStrings_ ? static_cast<int>(At(index).text.size()) : static_cast<int>(sizeof(ULONG_PTR));
}

}  // namespace zk::user
