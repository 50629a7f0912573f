// Decoder of the row writer's output, written from the record formats alone: transfers
// ESC*b<n>W, adaptive records, PackBits on bytes or pixels, delta row. Strict: anything
// the printer would have to guess at (truncated data, a row that comes out too long or
// too short, an unknown command) is an error naming the block, the record and the offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace gdiumtest {

using Bytes = std::vector<std::uint8_t>;

enum class PackBitsUnit { Byte = 1, Pixel = 3 };

// PackBits data → exactly `rowLength` bytes. The encoder's end marker FF 00 after a
// complete row is accepted in both units. Empty string on success, else the error.
std::string DecodePackBits(std::span<const std::uint8_t> data, std::size_t rowLength, PackBitsUnit unit, Bytes& row);

// Applies delta row data to `row`, which holds the seed on entry.
std::string ApplyDeltaRow(std::span<const std::uint8_t> data, Bytes& row);

// One decoded row and where it came from.
struct DecodedRow {
  Bytes bytes;
  std::size_t block = 0;
  std::size_t record = 0;  // index of the record inside its block
  std::uint8_t command = 0;
};

struct DecodedImage {
  std::vector<DecodedRow> rows;
  std::vector<std::size_t> blockLengths;
  std::string error;  // empty when the whole stream decoded
};

// Splits `stream` into transfers and decodes each block's records into rows of
// `rowLength` bytes; every block starts from a zero seed.
DecodedImage DecodeTransfers(std::span<const std::uint8_t> stream, std::size_t rowLength, PackBitsUnit unit);

// Hex text of bytes, "05 00 01", for failure messages.
std::string Hex(std::span<const std::uint8_t> bytes);

}  // namespace gdiumtest
