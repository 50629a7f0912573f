// Delta row (compression method 3): the bytes of a row that differ from its seed row, in
// groups of up to 8 with their offset from the end of the previous group.
//
// A group is a command byte (count - 1) << 5 | min(offset, 31); an offset of 31 or more
// continues in further bytes holding offset - 31: 255 while at least 255 remains, then
// the rest (a multiple of 255 ends with a 0 byte). The changed bytes follow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// A success is at most the row length - 2 bytes.
constexpr std::size_t DeltaRowBound(std::size_t rowLength) { return rowLength >= 2 ? rowLength - 2 : 0; }

// A group that ends the row may start at most this far after the previous one.
constexpr std::size_t kMaxFinalDeltaOffset = 1023;

// Encodes `row` against `seed` (at least as long) into `out`: 0 bytes for an empty row;
// nullopt when the result would reach the row length - 1, would not fit in `out`, or a
// group that ends the row lies too far behind the previous one. Nothing is written past
// out.size().
std::optional<std::size_t> CompressDeltaRow(std::span<const std::uint8_t> row, std::span<const std::uint8_t> seed,
                                            std::span<std::uint8_t> out);
