// The colour library's conversion: 24-bit rows into cyan, magenta and yellow one-bit
// planes over an 8 x 8 ordered (Bayer) dither, and the work area that carries its state
// from row to row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace qorcolor {

constexpr int kMatrixSize = 8;
constexpr std::size_t kMatrixCells = kMatrixSize * kMatrixSize;

// The work area the driver allocates for the library (zero-filled) and hands to every call.
struct WorkArea {
  std::uint32_t magic;     // kWorkAreaMagic once InitDitherMode filled it
  std::uint32_t width;     // the widest row the area was set up for, in pixels
  std::uint32_t rowIndex;  // rows converted so far: consecutive rows take consecutive matrix rows
  std::uint8_t thresholds[kMatrixSize][kMatrixSize];
};
constexpr std::uint32_t kWorkAreaMagic = 0x51434F4C;  // "QCOL"

// Fills a work area for rows of up to `width` pixels.
void InitWorkArea(WorkArea& area, std::uint32_t width);
// The area when it is one InitWorkArea filled, else nullptr.
WorkArea* CheckedWorkArea(void* area);

// Dithers one row of `width` pixels of `pixelSize` bytes (blue, green, red first) into
// the planes, (width + 7) / 8 bytes each, leftmost pixel in the top bit. A channel's ink
// (255 - value) is set where it exceeds its cell's threshold: white never inks, full ink
// always does, and half ink sets half the cells. Advances the area to the next matrix row.
void DitherRow(WorkArea& area, const std::uint8_t* pixels, std::size_t pixelSize, std::size_t width,
               std::span<std::uint8_t> cyan, std::span<std::uint8_t> magenta, std::span<std::uint8_t> yellow);

}  // namespace qorcolor
