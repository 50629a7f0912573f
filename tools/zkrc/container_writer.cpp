/*
 * Lays out compiled resources as one container: a header, one directory entry per resource, the
 * string names those entries point at, then each resource's bytes on an aligned boundary. Every
 * offset counts from the container's start, so names and data are built in separate writers and
 * joined after the directory is filled.
 */
#include "container_writer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "byte_writer.h"

namespace zkrc {
namespace {

namespace rsrc = zk::rsrc;

// Orders by type, then name, then language, and returns 0 only when all three match.
int CompareResources(const Resource& a, const Resource& b) {
  if (const int c = rsrc::CompareKeys(a.type, b.type)) return c;
  if (const int c = rsrc::CompareKeys(a.name, b.name)) return c;
  return a.language == b.language ? 0 : (a.language < b.language ? -1 : 1);
}

std::string Describe(const rsrc::Key& key) {
  if (key.IsId()) return std::to_string(key.id);
  std::string text;
  // Used only in error text, where non-ASCII units print as '?'.
  for (char16_t unit : key.name) text += unit < 0x80 ? static_cast<char>(unit) : '?';
  return "\"" + text + "\"";
}

// The directory field of a key: its id, or kNameFlag and the offset its name gets in
// `names`, which starts at `namesStart` of the container.
std::uint32_t KeyField(const rsrc::Key& key, ByteWriter& names, std::size_t namesStart) {
  if (key.IsId()) return key.id;
  // The offset is where the name will sit once `names` follows the directory. The name is stored
  // as a 16-bit unit count followed by the units, with no terminator.
  const auto field = rsrc::kNameFlag | static_cast<std::uint32_t>(namesStart + names.size());
  names.U16(static_cast<std::uint16_t>(key.name.size()));
  for (char16_t unit : key.name) names.U16(unit);
  return field;
}

}  // namespace

std::vector<std::uint8_t> WriteContainer(std::vector<Resource> resources) {
  std::stable_sort(resources.begin(), resources.end(),
                   [](const Resource& a, const Resource& b) { return CompareResources(a, b) < 0; });
  for (size_t i = 1; i < resources.size(); ++i) {
    const Resource& first = resources[i - 1];
    // Sorting puts duplicates side by side. Because the sort is stable, the earlier definition
    // stays first, so the error is reported at the later one.
    if (CompareResources(first, resources[i]) == 0) {
      throw CompileError(resources[i].where, "resource type " + Describe(first.type) + " name " +
                                                 Describe(first.name) + " language " + std::to_string(first.language) +
                                                 " is already defined at " + first.where.file + ":" +
                                                 std::to_string(first.where.line));
    }
  }

  const std::size_t namesStart = sizeof(rsrc::FileHeader) + resources.size() * sizeof(rsrc::DirectoryEntry);
  ByteWriter names;
  std::vector<rsrc::DirectoryEntry> directory(resources.size());
  for (size_t i = 0; i < resources.size(); ++i) {
    directory[i].type = KeyField(resources[i].type, names, namesStart);
    directory[i].name = KeyField(resources[i].name, names, namesStart);
    directory[i].language = resources[i].language;
  }

  // Rounds the end of the names up to a multiple of kDataAlignment, the same position that
  // out.Align reaches below.
  const std::size_t dataStart =
      (namesStart + names.size() + rsrc::kDataAlignment - 1) / rsrc::kDataAlignment * rsrc::kDataAlignment;
  ByteWriter data;
  for (size_t i = 0; i < resources.size(); ++i) {
    // data begins at the aligned dataStart, so aligning within data also aligns the absolute
    // offset.
    data.Align(rsrc::kDataAlignment);
    const std::size_t offset = dataStart + data.size();
    // This check also bounds dataSize, so both casts below keep their values.
    if (offset + resources[i].data.size() > UINT32_MAX)
      throw CompileError(resources[i].where, "the container would exceed 4 GiB");
    directory[i].dataOffset = static_cast<std::uint32_t>(offset);
    directory[i].dataSize = static_cast<std::uint32_t>(resources[i].data.size());
    data.Bytes(resources[i].data);
  }

  rsrc::FileHeader header{};
  std::memcpy(header.magic, rsrc::kMagic, sizeof header.magic);
  header.version = rsrc::kFormatVersion;
  header.entrySize = sizeof(rsrc::DirectoryEntry);
  header.entryCount = static_cast<std::uint32_t>(resources.size());

  ByteWriter out;
  out.Raw(&header, sizeof header);
  for (const auto& entry : directory) out.Raw(&entry, sizeof entry);
  out.Bytes(names.Take());
  out.Align(rsrc::kDataAlignment);
  out.Bytes(data.Take());
  return out.Take();
}

}  // namespace zkrc
