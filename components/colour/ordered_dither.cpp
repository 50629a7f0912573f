// The ordered dither of the colour library.
#include "ordered_dither.h"

#include <algorithm>
#include <array>

namespace qorcolor {
namespace {

using Matrix = std::array<std::array<std::uint8_t, kMatrixSize>, kMatrixSize>;

// The Bayer index matrix (0..63), doubled up from the 1 x 1 matrix: each step turns a cell
// of value v into the 2 x 2 block 4v, 4v + 2 / 4v + 3, 4v + 1.
constexpr Matrix BayerIndices() {
  Matrix m{};
  for (int size = 1; size < kMatrixSize; size *= 2) {
    Matrix next{};
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const int v = 4 * m[y][x];
        next[y][x] = static_cast<std::uint8_t>(v);
        next[y][x + size] = static_cast<std::uint8_t>(v + 2);
        next[y + size][x] = static_cast<std::uint8_t>(v + 3);
        next[y + size][x + size] = static_cast<std::uint8_t>(v + 1);
      }
    m = next;
  }
  return m;
}

// Index k becomes the threshold (2k + 1) * 255 / 128: 1 for the first cell, 253 for the
// last, so that ink 0 sets nothing, ink 255 everything, and ink 127 or 128 exactly half.
constexpr std::uint8_t Threshold(int index) { return static_cast<std::uint8_t>((2 * index + 1) * 255 / 128); }

}  // namespace

void InitWorkArea(WorkArea& area, std::uint32_t width) {
  constexpr Matrix indices = BayerIndices();
  area.magic = kWorkAreaMagic;
  area.width = width;
  area.rowIndex = 0;
  for (int y = 0; y < kMatrixSize; ++y)
    for (int x = 0; x < kMatrixSize; ++x) area.thresholds[y][x] = Threshold(indices[y][x]);
}

WorkArea* CheckedWorkArea(void* area) {
  auto* work = static_cast<WorkArea*>(area);
  return work && work->magic == kWorkAreaMagic ? work : nullptr;
}

void DitherRow(WorkArea& area, const std::uint8_t* pixels, std::size_t pixelSize, std::size_t width,
               std::span<std::uint8_t> cyan, std::span<std::uint8_t> magenta, std::span<std::uint8_t> yellow) {
  const std::size_t bytes = (width + 7) / 8;
  std::fill_n(cyan.begin(), bytes, 0);
  std::fill_n(magenta.begin(), bytes, 0);
  std::fill_n(yellow.begin(), bytes, 0);
  const std::uint8_t* thresholds = area.thresholds[area.rowIndex % kMatrixSize];
  for (std::size_t x = 0; x < width; ++x) {
    const std::uint8_t* pixel = pixels + x * pixelSize;
    const std::uint8_t threshold = thresholds[x % kMatrixSize];
    const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
    if (255 - pixel[2] > threshold) cyan[x / 8] |= bit;
    if (255 - pixel[1] > threshold) magenta[x / 8] |= bit;
    if (255 - pixel[0] > threshold) yellow[x / 8] |= bit;
  }
  ++area.rowIndex;
}

}  // namespace qorcolor
