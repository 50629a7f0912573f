/*
 * Parses the byte stream the row writer produces back into rows, for the tests to compare with
 * what was written. It cuts the stream into ESC*b<n>W transfers. Each transfer is walked as
 * records with a command byte and a big-endian 16-bit count. Unencoded, PackBits and delta-row
 * records update a seed that restarts at zeros for every block, and duplicate records repeat that
 * seed. The first error stops decoding and is kept with its block, record and offset; Hex renders
 * bytes for failure messages.
 */
#include "adaptive_decoder.h"

#include <algorithm>
#include <cstdio>

namespace gdiumtest {

namespace {

constexpr std::uint8_t kEscape = 0x1B;

// Prefixes an error with the stream or record offset it was found at.
std::string At(std::size_t offset, const std::string& what) { return "offset " + std::to_string(offset) + ": " + what; }

// Parses "ESC*b<digits>W" at `pos`; the length, or an error.
std::string ParseTransferHeader(std::span<const std::uint8_t> stream, std::size_t& pos, std::size_t& length) {
  static constexpr std::uint8_t kPrefix[] = {kEscape, '*', 'b'};
  // The size test comes first, so the prefix comparison never reads past the end of the stream.
  if (stream.size() - pos < sizeof kPrefix || !std::equal(kPrefix, kPrefix + sizeof kPrefix, stream.begin() + pos))
    return At(pos, "expected ESC*b");
  pos += sizeof kPrefix;
  const std::size_t digits = pos;
  length = 0;
  while (pos < stream.size() && stream[pos] >= '0' && stream[pos] <= '9') {
    length = length * 10 + (stream[pos++] - '0');
    // Checked digit by digit, so a long digit string cannot overflow. "32768" fails at its fifth
    // digit, and the error points at the first digit.
    if (length > 32767) return At(digits, "transfer longer than 32767 bytes");
  }
  if (pos == digits) return At(pos, "transfer without a length");
  if (pos == stream.size() || stream[pos] != 'W') return At(pos, "expected W after the transfer length");
  ++pos;
  // All `length` bytes after W must be present.
  if (stream.size() - pos < length) return At(pos, "transfer of " + std::to_string(length) + " bytes is truncated");
  return {};
}

// Command 0 must be exactly one row and becomes the seed. Command 2 decodes into a temporary, so
// the seed changes only on success. Command 3 edits the seed in place. Duplicate records (5) never
// reach this function; the caller handles them.
std::string DecodeRecord(std::uint8_t command, std::span<const std::uint8_t> data, std::size_t rowLength,
                         PackBitsUnit unit, Bytes& seed) {
  switch (command) {
    case 0:
      if (data.size() != rowLength) return "unencoded row of " + std::to_string(data.size()) + " bytes";
      seed.assign(data.begin(), data.end());
      return {};
    case 2: {
      Bytes row;
      std::string error = DecodePackBits(data, rowLength, unit, row);
      if (error.empty()) seed = std::move(row);
      return error;
    }
    case 3:
      return ApplyDeltaRow(data, seed);
    default:
      return "unknown command " + std::to_string(command);
  }
}

}  // namespace

std::string DecodePackBits(std::span<const std::uint8_t> data, std::size_t rowLength, PackBitsUnit unit, Bytes& row) {
  // The enum value is the unit's size in bytes, 1 or 3.
  const std::size_t size = static_cast<std::size_t>(unit);
  row.clear();
  std::size_t pos = 0;
  while (pos < data.size()) {
    // FF 00 ends the data only as its last two bytes, and only once the row is complete; elsewhere
    // FF is an ordinary two-unit run.
    const bool trailer = data.size() - pos == 2 && data[pos] == 0xFF && data[pos + 1] == 0x00;
    if (trailer && row.size() == rowLength) break;
    const std::uint8_t control = data[pos++];
    if (control == 0x80) return At(pos - 1, "control byte 80");
    const bool literal = control < 0x80;
    // Control below 0x80 is a literal of control + 1 units; above it is one unit repeated 257 −
    // control times. E.g. 0x02 copies 3 units, 0xF1 repeats 16.
    const std::size_t units = literal ? control + 1u : 257u - control;
    const std::size_t bytes = literal ? units * size : size;
    if (data.size() - pos < bytes) return At(pos - 1, "data runs past the record");
    // Checked before inserting, so the row never grows past rowLength.
    if (row.size() + units * size > rowLength) return At(pos - 1, "row longer than " + std::to_string(rowLength));
    if (literal) {
      row.insert(row.end(), data.begin() + pos, data.begin() + pos + bytes);
    } else {
      for (std::size_t k = 0; k < units; ++k) row.insert(row.end(), data.begin() + pos, data.begin() + pos + size);
    }
    pos += bytes;
  }
  if (row.size() != rowLength) return "row of " + std::to_string(row.size()) + " bytes";
  return {};
}

// Each group's command byte holds count − 1 in its top 3 bits (1 to 8 bytes) and an offset from
// the previous group's end in its low 5 bits. An offset of 31 is extended by following bytes,
// continuing while they are 255. E.g. 0x23 writes 2 bytes at offset 3, and 1F FF 05 gives offset
// 31 + 255 + 5 = 291.
std::string ApplyDeltaRow(std::span<const std::uint8_t> data, Bytes& row) {
  std::size_t pos = 0;
  std::size_t at = 0;  // end of the previous group in the row
  while (pos < data.size()) {
    const std::size_t start = pos;
    const std::uint8_t command = data[pos++];
    const std::size_t count = (command >> 5) + 1u;
    std::size_t offset = command & 0x1F;
    if (offset == 31) {
      std::uint8_t more = 0;
      do {
        if (pos == data.size()) return At(start, "offset runs past the record");
        more = data[pos++];
        offset += more;
      } while (more == 255);
    }
    if (data.size() - pos < count) return At(start, "changed bytes run past the record");
    // The row keeps its seed length; a group reaching past it is an error, not a resize.
    if (at + offset + count > row.size()) return At(start, "group past the row end");
    std::copy_n(data.begin() + pos, count, row.begin() + at + offset);
    at += offset + count;
    pos += count;
  }
  return {};
}

DecodedImage DecodeTransfers(std::span<const std::uint8_t> stream, std::size_t rowLength, PackBitsUnit unit) {
  DecodedImage image;
  std::size_t pos = 0;
  while (pos < stream.size() && image.error.empty()) {
    const std::size_t block = image.blockLengths.size();
    const std::string where = "block " + std::to_string(block) + ", ";
    std::size_t length = 0;
    if (std::string error = ParseTransferHeader(stream, pos, length); !error.empty()) {
      image.error = where + error;
      break;
    }
    image.blockLengths.push_back(length);
    const std::span<const std::uint8_t> records = stream.subspan(pos, length);
    pos += length;
    // Every block starts from a zero seed, matching the writer clearing its seed at each flush.
    Bytes seed(rowLength, 0);
    for (std::size_t r = 0, at = 0; at < records.size(); ++r) {
      const std::string record = where + "record " + std::to_string(r) + " at " + std::to_string(at) + ": ";
      if (records.size() - at < 3) {
        image.error = record + "truncated header";
        break;
      }
      const std::uint8_t command = records[at];
      // Big-endian: 00 03 is 3.
      const std::size_t count = static_cast<std::size_t>(records[at + 1]) << 8 | records[at + 2];
      at += 3;
      // For duplicates the count is a number of rows and no data follows; e.g. 05 00 02 adds two
      // copies of the current seed.
      if (command == 5) {
        for (std::size_t k = 0; k < count; ++k) image.rows.push_back({seed, block, r, command});
        continue;
      }
      // For every other command the count is the number of data bytes, which must lie inside this
      // block.
      if (records.size() - at < count) {
        image.error = record + "data of " + std::to_string(count) + " bytes runs past the block";
        break;
      }
      if (std::string error = DecodeRecord(command, records.subspan(at, count), rowLength, unit, seed); !error.empty()) {
        image.error = record + error;
        break;
      }
      at += count;
      // The row recorded is the updated seed, which the next record in the block builds on.
      image.rows.push_back({seed, block, r, command});
    }
  }
  return image;
}

std::string Hex(std::span<const std::uint8_t> bytes) {
  std::string text;
  for (const std::uint8_t b : bytes) {
    // Two uppercase hex digits and the terminating zero fit in four chars.
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02X", b);
    if (!text.empty()) text += ' ';
    text += digits;
  }
  return text;
}

}  // namespace gdiumtest
