// How the profile functions hand a result to the caller's buffer of `size` characters:
// one place for the platform's truncation rules, shared by the W and the A functions.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "windef.h"

namespace zk::profile {

// A string: cut to size - 1 characters when longer, and a NUL; answers the number of
// characters copied. Nothing is written when there is no buffer or size is 0.
template <typename Char>
DWORD CopyString(std::basic_string_view<Char> text, Char* buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  const size_t n = std::min<size_t>(text.size(), size - 1);
  std::copy_n(text.data(), n, buffer);
  buffer[n] = 0;
  return static_cast<DWORD>(n);
}

// A list, given as its items each followed by a NUL. When it fits: the items and a final
// NUL, answering the items' length (final NUL not counted). Else the items cut at
// size - 2 characters and two NULs, answering size - 2 (a buffer of one character gets
// one NUL and 0). An empty list is a single NUL.
template <typename Char>
DWORD CopyList(std::basic_string_view<Char> items, Char* buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  if (items.size() < size) {
    std::copy(items.begin(), items.end(), buffer);
    buffer[items.size()] = 0;
    return static_cast<DWORD>(items.size());
  }
  if (size == 1) {
    buffer[0] = 0;
    return 0;
  }
  std::copy_n(items.data(), size - 2, buffer);
  buffer[size - 2] = 0;
  buffer[size - 1] = 0;
  return size - 2;
}

// The items of a list, each followed by a NUL.
inline std::u16string JoinList(const std::vector<std::u16string>& items) {
  std::u16string joined;
  for (const auto& item : items) {
    joined += item;
    joined += u'\0';
  }
  return joined;
}

}  // namespace zk::profile
