// The row codings of PCL raster data, decoded strictly: PackBits on bytes or 3-byte pixels
// (method 2), run-length pairs (method 1) and delta row against a seed (method 3). Anything
// a printer would have to guess at is an error that says where in the data it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zkdecode {

using Bytes = std::vector<std::uint8_t>;

enum class PackBitsUnit { Byte = 1, Pixel = 3 };

// A problem in encoded data: its offset from the data's start, and what is wrong.
struct CodecError {
  std::size_t at = 0;
  std::string what;
};
using CodecResult = std::optional<CodecError>;  // empty when the data decoded

// "" for success, else "offset <at>: <what>", for failure messages.
std::string Describe(const CodecResult& result);

// PackBits data into `row`. With a row length the data must make exactly that many bytes
// (the encoder's end marker FF 00 after a complete row is accepted in both units); without
// one the row is as long as the data makes it.
CodecResult DecodePackBits(std::span<const std::uint8_t> data, std::optional<std::size_t> rowLength, PackBitsUnit unit,
                           Bytes& row);

// Run-length pairs (repeat count - 1, byte) into `row`, under the same length rule.
CodecResult DecodeRunLength(std::span<const std::uint8_t> data, std::optional<std::size_t> rowLength, Bytes& row);

// Applies delta row data to `row`, which holds the seed on entry. A group past the row's
// end is an error, unless `grow` lets the row lengthen (width unknown), zero-filled.
CodecResult ApplyDeltaRow(std::span<const std::uint8_t> data, Bytes& row, bool grow = false);

// Hex text of bytes, "05 00 01".
std::string Hex(std::span<const std::uint8_t> bytes);

// 64-bit FNV-1a of bytes; Combine folds one digest into another.
std::uint64_t Digest(std::span<const std::uint8_t> bytes);
std::uint64_t Combine(std::uint64_t digest, std::uint64_t value);

}  // namespace zkdecode
