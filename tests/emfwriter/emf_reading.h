// Reading back what the writer wrote: little-endian fields, and the records of a metafile
// walked by their sizes, each checked to stay inside the file.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace emftest {

using Bytes = std::vector<std::uint8_t>;

inline std::uint32_t U32(const Bytes& b, size_t at) {
  if (at + 4 > b.size()) {
    ADD_FAILURE() << "read past the end at " << at;
    return 0;
  }
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}
inline std::uint16_t U16(const Bytes& b, size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }
inline float F32(const Bytes& b, size_t at) {
  const std::uint32_t bits = U32(b, at);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

struct Record {
  size_t offset;
  std::uint32_t type;
  std::uint32_t size;
};

// Walks the records by their sizes; fails the test when one is not a multiple of four
// or runs past the file.
inline std::vector<Record> Records(const Bytes& file) {
  std::vector<Record> records;
  for (size_t at = 0; at + 8 <= file.size();) {
    const Record r{at, U32(file, at), U32(file, at + 4)};
    EXPECT_EQ(r.size % 4, 0u) << "record at " << at;
    EXPECT_GE(r.size, 8u) << "record at " << at;
    EXPECT_LE(at + r.size, file.size()) << "record at " << at;
    if (r.size < 8 || r.size % 4) break;
    records.push_back(r);
    at += r.size;
  }
  return records;
}

// The 32-bit words after a record's type and size (a record placed anywhere reads any
// stretch of the file).
inline std::vector<std::uint32_t> Words(const Bytes& file, const Record& r) {
  std::vector<std::uint32_t> words;
  for (size_t at = r.offset + 8; at + 4 <= r.offset + r.size; at += 4) words.push_back(U32(file, at));
  return words;
}

struct SpoolRecord {
  size_t offset;
  std::uint32_t id;
  std::uint32_t dataSize;
};

// The records after a spool file's header, walked by their data sizes.
inline std::vector<SpoolRecord> SpoolRecords(const Bytes& file) {
  std::vector<SpoolRecord> records;
  for (size_t at = U32(file, 4); at + 8 <= file.size();) {
    const SpoolRecord r{at, U32(file, at), U32(file, at + 4)};
    EXPECT_EQ(r.dataSize % 4, 0u) << "record at " << at;
    EXPECT_LE(at + 8 + r.dataSize, file.size()) << "record at " << at;
    records.push_back(r);
    at += 8 + r.dataSize;
  }
  return records;
}

}  // namespace emftest
