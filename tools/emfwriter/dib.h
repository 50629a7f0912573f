// A device-independent bitmap as metafile records carry it: a BITMAPINFOHEADER, the
// colour table, and rows padded to four bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zkemf {

struct Dib {
  std::int32_t width = 0;
  std::int32_t height = 0;             // positive: the first row is the bottom one
  std::uint16_t bitCount = 24;         // 1, 4, 8, 16 (5-5-5), 24 or 32
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB a colour, at most 2^bitCount (none above 8 bits)
  std::vector<std::uint8_t> bits;      // Stride() × |height| bytes

  // Bytes a row takes, padded to four.
  std::size_t Stride() const;
  std::size_t ImageSize() const;
};

// The size of BITMAPINFOHEADER.
inline constexpr std::uint32_t kBitmapInfoHeaderSize = 40;

// Throws std::invalid_argument naming what is wrong: a depth DIBs do not have, a size
// that is not positive, a colour table too long for the depth, or bits that do not hold
// the rows exactly.
void CheckDib(const Dib& dib);

// The BITMAPINFO of a checked DIB: header and colour table.
std::vector<std::uint8_t> BitmapInfoOf(const Dib& dib);

}  // namespace zkemf
