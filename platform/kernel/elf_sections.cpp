/*
 * Finds one named section in a little-endian ELF64 file, which it reads through a caller-supplied
 * ReadAt, and copies that section's bytes into contents. Before each piece is read (the file
 * header, the section header table, the section-name string table, and finally the section),
 * Within confirms that its range fits inside fileSize. Each section's name is looked up in the
 * string table, and the first section whose name matches decides the result. Malformed means a
 * structural check failed; Absent means the name was not found, there is no section table, or the
 * matching section has no bytes in the file.
 */
#include "kernel/elf_sections.h"

#include <elf.h>

#include <cstring>

namespace zk::elf {
namespace {

// True when [offset, offset + size) lies within a file of `fileSize` bytes.
bool Within(std::uint64_t offset, std::uint64_t size, std::uint64_t fileSize) {
  // Written as a subtraction so that offset + size cannot overflow. Example: offset 10, size 5,
  // fileSize 12 fails because 5 > 12 - 10 = 2.
  return offset <= fileSize && size <= fileSize - offset;
}

}  // namespace

Lookup FindSection(const ReadAt& read, std::uint64_t fileSize, std::string_view name,
                   std::vector<std::byte>& contents) {
  Elf64_Ehdr header;
  if (!Within(0, sizeof header, fileSize) || !read(0, &header, sizeof header)) return Lookup::Malformed;
  if (std::memcmp(header.e_ident, kMagic, sizeof kMagic) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_ident[EI_DATA] != ELFDATA2LSB)
    return Lookup::Malformed;
  // No section table, or extended numbering (more than 65279 sections): nothing we look for.
  if (header.e_shoff == 0 || header.e_shnum == 0 || header.e_shstrndx == SHN_UNDEF) return Lookup::Absent;
  // A section header entry larger than Elf64_Shdr is allowed and is used as the stride in
  // readSection. The product of two 16-bit fields always fits in 64 bits.
  if (header.e_shentsize < sizeof(Elf64_Shdr) || header.e_shstrndx >= header.e_shnum ||
      !Within(header.e_shoff, std::uint64_t{header.e_shnum} * header.e_shentsize, fileSize))
    return Lookup::Malformed;

  auto readSection = [&](unsigned index, Elf64_Shdr& section) {
    return read(header.e_shoff + std::uint64_t{index} * header.e_shentsize, &section, sizeof section);
  };
  Elf64_Shdr names;
  if (!readSection(header.e_shstrndx, names) || names.sh_type == SHT_NOBITS ||
      !Within(names.sh_offset, names.sh_size, fileSize))
    return Lookup::Malformed;
  std::vector<char> nameTable(names.sh_size);
  if (!nameTable.empty() && !read(names.sh_offset, nameTable.data(), nameTable.size())) return Lookup::Malformed;

  for (unsigned i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr section;
    if (!readSection(i, section)) return Lookup::Malformed;
    // Each name must start inside the string table and must end with a NUL somewhere inside it;
    // otherwise the file is Malformed.
    if (section.sh_name >= nameTable.size()) return Lookup::Malformed;
    const char* start = nameTable.data() + section.sh_name;
    const void* end = std::memchr(start, '\0', nameTable.size() - section.sh_name);
    if (!end) return Lookup::Malformed;
    if (std::string_view(start, static_cast<const char*>(end) - start) != name) continue;
    // A matching SHT_NOBITS section has no bytes in the file, so it counts as absent rather than
    // as an empty find.
    if (section.sh_type == SHT_NOBITS) return Lookup::Absent;
    if (!Within(section.sh_offset, section.sh_size, fileSize)) return Lookup::Malformed;
    contents.resize(section.sh_size);
    if (!contents.empty() && !read(section.sh_offset, contents.data(), contents.size())) return Lookup::Malformed;
    return Lookup::Found;
  }
  return Lookup::Absent;
}

}  // namespace zk::elf
