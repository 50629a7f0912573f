// The resource container: our own binary format for the resources of a module, keyed by
// (type, name, language) the way the platform keys the resources of an image. A container
// is a file on its own (a resource-only module) or the .zkrsrc section of a shared object.
//
// Layout, little-endian, every offset counted from the start of the container:
//
//   FileHeader        magic "ZKRC", format version, size of a directory entry, entry count
//   DirectoryEntry[]  entryCount entries, right after the header
//   names             each a uint16 length (1..65535) and that many UTF-16 units, no terminator
//   data              each resource's bytes, at an offset that is a multiple of kDataAlignment
//
// A type or name field holds either a 16-bit id (1..65535) or kNameFlag | the offset of a
// name; names compare without regard to case, as on the platform. The data of a resource
// keeps the platform's binary form for its type, so code written for the platform reads it
// unchanged: RT_STRING blocks of 16 length-prefixed strings (block id = string id / 16 + 1),
// RT_DIALOG extended templates (DLGTEMPLATEEX), RT_BITMAP packed DIBs (a .bmp file without
// its 14-byte file header), RT_ICON images with their RT_GROUP_ICON directories,
// RT_VERSION blocks (VS_VERSIONINFO), and RT_RCDATA or user types as raw bytes.
//
// This header is shared by the reader in the kernel and the writer in tools/zkrc.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/case_fold.h"

namespace zk::rsrc {

static_assert(std::endian::native == std::endian::little, "the container is read in place");

inline constexpr char kMagic[4] = {'Z', 'K', 'R', 'C'};
inline constexpr std::uint16_t kFormatVersion = 1;
inline constexpr std::uint32_t kNameFlag = 0x80000000u;
inline constexpr std::uint32_t kDataAlignment = 8;

struct FileHeader {
  char magic[4];
  std::uint16_t version;     // kFormatVersion
  std::uint16_t entrySize;   // sizeof(DirectoryEntry)
  std::uint32_t entryCount;
  std::uint32_t reserved;    // 0
};

struct DirectoryEntry {
  std::uint32_t type;        // an id, or kNameFlag | offset of a name
  std::uint32_t name;        // likewise
  std::uint16_t language;    // LANGID
  std::uint16_t reserved;    // 0
  std::uint32_t dataOffset;
  std::uint32_t dataSize;
};

static_assert(sizeof(FileHeader) == 16 && sizeof(DirectoryEntry) == 20);

// A resource type or name: a 16-bit id, or a string.
struct Key {
  std::uint16_t id = 0;  // 0 when the key is a string
  std::u16string name;

  bool IsId() const { return id != 0; }
};

// The platform's order: string names first (without regard to case), then ids.
inline int CompareKeys(const Key& a, const Key& b) {
  if (a.IsId() != b.IsId()) return a.IsId() ? 1 : -1;
  if (a.IsId()) return a.id == b.id ? 0 : (a.id < b.id ? -1 : 1);
  return CompareNoCase(a.name, b.name);
}

struct Entry {
  Key type;
  Key name;
  std::uint16_t language = 0;
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
};

// Orders entries by type, name and language, the order they are looked up and listed in.
int CompareEntries(const Entry& a, const Entry& b);

// A parsed container. It owns its bytes; the data of an entry stays where it is for the
// life of the container, aligned to kDataAlignment.
class Container {
 public:
  static bool HasMagic(std::span<const std::byte> bytes);

  // Takes `bytes` when they form a well-formed container: every offset and length
  // within the bytes, ids and names valid, no two entries with the same key.
  static bool Parse(std::vector<std::byte> bytes, Container& out);

  // Sorted by CompareEntries.
  const std::vector<Entry>& entries() const { return entries_; }
  const std::byte* Data(const Entry& entry) const { return bytes_.data() + entry.offset; }

 private:
  std::vector<std::byte> bytes_;
  std::vector<Entry> entries_;
};

}  // namespace zk::rsrc
