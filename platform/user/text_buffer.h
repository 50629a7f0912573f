// Copying text out to a caller's buffer the way the window system does: at most size - 1
// characters and a NUL; answers the characters copied.
#pragma once

#include <algorithm>
#include <string_view>

#include "windef.h"

namespace zk::user {

inline int CopyOut(std::u16string_view text, LPWSTR buffer, size_t size) {
  if (!buffer || size == 0) return 0;
  const size_t n = std::min(text.size(), size - 1);
  std::copy_n(text.data(), n, buffer);
  buffer[n] = 0;
  return static_cast<int>(n);
}

inline std::u16string_view TextOf(LPCWSTR text) {
  return text ? std::u16string_view(text) : std::u16string_view();
}

}  // namespace zk::user
