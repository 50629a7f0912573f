// Finding a named section in an ELF64 file, for the resources a shared object carries in
// its .zkrsrc section. The file is read piecewise, and every offset and size taken from
// it is checked against the file's size before it is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace zk::elf {

inline constexpr unsigned char kMagic[4] = {0x7F, 'E', 'L', 'F'};

// Reads `size` bytes at `offset` of the file into `out`; false on a short read.
using ReadAt = std::function<bool(std::uint64_t offset, void* out, std::size_t size)>;

enum class Lookup { Found, Absent, Malformed };

// Absent when the file has no section of that name (or no section table at all);
// Malformed when it is not a little-endian ELF64 file or its tables lie.
Lookup FindSection(const ReadAt& read, std::uint64_t fileSize, std::string_view name,
                   std::vector<std::byte>& contents);

}  // namespace zk::elf
