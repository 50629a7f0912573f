// The items of a list box or of a combo box's list: text, item data and selection.
// Owner-drawn lists without strings keep the caller's value as item data, find items by
// that value, and never sort.
#pragma once

#include <string>
#include <vector>

#include "windef.h"

namespace zk::user {

struct ListItem {
  std::u16string text;
  ULONG_PTR data = 0;
  bool selected = false;  // multiple-selection lists
};

class ItemList {
 public:
  ItemList(bool sorted, bool hasStrings) : sorted_(sorted), hasStrings_(hasStrings) {}

  int Count() const { return static_cast<int>(items_.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }
  bool HasStrings() const { return hasStrings_; }
  ListItem& At(int index) { return items_[static_cast<size_t>(index)]; }
  const ListItem& At(int index) const { return items_[static_cast<size_t>(index)]; }

  // lParam of an add or insert message: the text, or the item data without strings.
  int Add(LPARAM value);
  int Insert(int index, LPARAM value);  // -1: at the end
  void Erase(int index) { items_.erase(items_.begin() + index); }
  void Clear() { items_.clear(); }

  // Searches after `start` (-1: from the top), wrapping around, for an item whose text
  // begins with (or, exact, equals) the text, without regard to case. -1 when none.
  int Find(int start, LPARAM value, bool exact) const;

  // The item's text into buffer; without strings, its data value. Answers the length.
  int TextInto(int index, LPWSTR buffer) const;
  int TextLength(int index) const;

 private:
  ListItem Make(LPARAM value) const;

  std::vector<ListItem> items_;
  bool sorted_;
  bool hasStrings_;
};

}  // namespace zk::user
