// TIFF PackBits (compression method 2) of one row, on single bytes or on 3-byte pixels.
//
// Control bytes: 0..127 = a literal of n + 1 units follows; 0x81..0xFF (-127..-1) = the
// next unit repeated 1 - c times; 0x80 is never produced. A literal that ends the row is
// followed by FF 00 (a run of two zero bytes the printer discards past the row end).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

enum class TiffUnit : std::uint8_t { Byte = 1, Pixel = 3 };

// A success is always shorter than the row, so a destination of row length - 1 bytes
// always suffices.
constexpr std::size_t TiffBound(std::size_t rowLength) { return rowLength > 0 ? rowLength - 1 : 0; }

// Encodes `row` into `out`; nullopt when the result would not be shorter than the row or
// would not fit in `out`. Nothing is written past out.size().
std::optional<std::size_t> CompressTiff(std::span<const std::uint8_t> row, std::span<std::uint8_t> out);

// The same with runs of 3-byte pixels. A row whose length is not a multiple of 3 fails:
// its last bytes could not be represented.
std::optional<std::size_t> CompressTiffPixels(std::span<const std::uint8_t> row, std::span<std::uint8_t> out);

// Dispatches on the unit.
std::optional<std::size_t> CompressTiff(std::span<const std::uint8_t> row, std::span<std::uint8_t> out,
                                        TiffUnit unit);
