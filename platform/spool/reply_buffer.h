// The replies of the spooler's Get and Enum functions, in the platform's buffer rule:
//
//   the structures come first, one after another, at the start of the caller's buffer;
//   the strings and blocks they point to follow in the same buffer, strings aligned to
//     their characters and blocks (device modes) to 8 bytes, so the caller frees one
//     allocation;
//   *pcbNeeded always receives the size the whole reply takes;
//   a missing or smaller buffer answers ERROR_INSUFFICIENT_BUFFER and is left untouched.
//
// The reply is laid out twice by the same fill function: once to measure, once to write.
#pragma once

#include <cstring>
#include <limits>
#include <span>
#include <string_view>

#include "windef.h"
#include "winerror.h"

namespace zk::spool {

class ReplyLayout {
 public:
  // A null `base` only measures: every pointer handed out is null.
  ReplyLayout(BYTE* base, size_t start) : base_(base), used_(start) {}

  // Copies `text` (which may hold inner terminators, as a list does) and a terminator.
  LPWSTR Text(std::u16string_view text) {
    BYTE* at = Reserve((text.size() + 1) * sizeof(WCHAR), alignof(WCHAR));
    if (!at) return nullptr;
    const char16_t terminator = u'\0';
    if (!text.empty()) std::memcpy(at, text.data(), text.size() * sizeof(WCHAR));
    std::memcpy(at + text.size() * sizeof(WCHAR), &terminator, sizeof terminator);
    return reinterpret_cast<LPWSTR>(at);
  }

  void* Block(std::span<const BYTE> bytes) {
    BYTE* at = Reserve(bytes.size(), 8);
    if (at && !bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
    return at;
  }

  size_t used() const { return used_; }

 private:
  BYTE* Reserve(size_t size, size_t alignment) {
    used_ = (used_ + alignment - 1) / alignment * alignment;
    BYTE* at = base_ ? base_ + used_ : nullptr;
    used_ += size;
    return at;
  }

  BYTE* base_;
  size_t used_;
};

// Packs one `Info` per item; fill(layout, item, info) sets the fields of `info`, taking
// strings and blocks from `layout`.
template <typename Info, typename Item, typename Fill>
DWORD PackReply(std::span<const Item> items, Fill fill, LPBYTE buffer, DWORD size, LPDWORD needed) {
  const size_t fixed = sizeof(Info) * items.size();
  ReplyLayout measure(nullptr, fixed);
  for (const Item& item : items) {
    Info info{};
    fill(measure, item, info);
  }
  if (measure.used() > std::numeric_limits<DWORD>::max()) return ERROR_NOT_ENOUGH_MEMORY;
  *needed = static_cast<DWORD>(measure.used());
  if ((buffer ? size : 0) < measure.used()) return ERROR_INSUFFICIENT_BUFFER;
  ReplyLayout layout(buffer, fixed);
  for (size_t i = 0; i < items.size(); ++i) {
    Info info{};
    fill(layout, items[i], info);
    std::memcpy(buffer + i * sizeof(Info), &info, sizeof info);
  }
  return ERROR_SUCCESS;
}

}  // namespace zk::spool
