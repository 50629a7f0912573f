/*
 * Checks and indexes a resource container held in memory. Parse reads the header and each
 * directory entry through ReadAt, which copies only from ranges inside the bytes. ReadKey resolves
 * the type and name fields, and each data range is checked. The entries are then sorted by
 * CompareEntries and duplicate keys are refused. Only when every check passes are the bytes and
 * entries moved into `out`, so a failed parse leaves it as it was.
 */
#include "kernel/resource_container.h"

#include <algorithm>
#include <cstring>

namespace zk::rsrc {
namespace {

// Copies a T from `offset`, when it lies wholly within `bytes`.
template <typename T>
bool ReadAt(std::span<const std::byte> bytes, std::uint64_t offset, T& out) {
  // Checking the offset first keeps size - offset from wrapping below zero.
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return false;
  std::memcpy(&out, bytes.data() + offset, sizeof(T));
  return true;
}

bool ReadKey(std::span<const std::byte> bytes, std::uint32_t field, Key& key) {
  if (!(field & kNameFlag)) {
    // Id 0 is refused because Key uses 0 to mark a string.
    if (field == 0 || field > 0xFFFF) return false;
    key.id = static_cast<std::uint16_t>(field);
    return true;
  }
  const std::uint64_t offset = field & ~kNameFlag;
  std::uint16_t length = 0;
  if (!ReadAt(bytes, offset, length) || length == 0) return false;
  const std::uint64_t text = offset + sizeof length;
  // length is at most 65535, so length * 2 is at most 131070 and the comparison cannot overflow.
  if (bytes.size() - text < length * sizeof(char16_t)) return false;  // text <= size: ReadAt held
  key.name.resize(length);
  std::memcpy(key.name.data(), bytes.data() + text, length * sizeof(char16_t));
  return true;
}

}  // namespace

int CompareEntries(const Entry& a, const Entry& b) {
  if (const int c = CompareKeys(a.type, b.type)) return c;
  if (const int c = CompareKeys(a.name, b.name)) return c;
  // Languages compare as plain numbers.
  return a.language == b.language ? 0 : (a.language < b.language ? -1 : 1);
}

bool Container::HasMagic(std::span<const std::byte> bytes) {
  return bytes.size() >= sizeof kMagic && std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0;
}

bool Container::Parse(std::vector<std::byte> bytes, Container& out) {
  const std::span<const std::byte> view(bytes);
  FileHeader header;
  if (!HasMagic(view) || !ReadAt(view, 0, header)) return false;
  if (header.version != kFormatVersion || header.entrySize != sizeof(DirectoryEntry)) return false;
  // Dividing rather than multiplying keeps a huge entryCount from overflowing; the header read
  // above already proved the size is at least 16.
  if ((view.size() - sizeof header) / sizeof(DirectoryEntry) < header.entryCount) return false;

  std::vector<Entry> entries(header.entryCount);
  for (std::uint32_t i = 0; i < header.entryCount; ++i) {
    DirectoryEntry raw;
    ReadAt(view, sizeof header + std::uint64_t{i} * sizeof raw, raw);  // within: checked above
    Entry& entry = entries[i];
    if (!ReadKey(view, raw.type, entry.type) || !ReadKey(view, raw.name, entry.name)) return false;
    // An entry with dataSize 0 may have its offset at the very end of the bytes.
    if (raw.dataOffset % kDataAlignment != 0 || raw.dataOffset > view.size() ||
        view.size() - raw.dataOffset < raw.dataSize)
      return false;
    entry.language = raw.language;
    entry.offset = raw.dataOffset;
    entry.size = raw.dataSize;
  }

  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return CompareEntries(a, b) < 0; });
  // After sorting, equal keys sit side by side, and names compare without regard to case, so
  // "Icon" and "ICON" with one type and language count as duplicates.
  const auto duplicate = std::adjacent_find(
      entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return CompareEntries(a, b) == 0; });
  if (duplicate != entries.end()) return false;

  out.bytes_ = std::move(bytes);
  out.entries_ = std::move(entries);
  return true;
}

}  // namespace zk::rsrc
