// Bitmaps owned by a test, and masks drawn as text rows ('#' painted, '.' not).
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "raster/blit.h"

namespace zktest {

using zk::raster::Color;
using zk::raster::PixelView;

// Black and white, the sixteen VGA colours for 4 bits, and for 8 bits 256 distinct colours
// starting with the same sixteen.
inline const std::vector<Color> kMonoPalette{0x000000, 0xFFFFFF};
inline const std::vector<Color> kSixteenColours{
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

inline const std::vector<Color> kEightBitColours = [] {
  std::vector<Color> p = kSixteenColours;
  for (uint32_t i = 16; i < 256; ++i) p.push_back(zk::raster::Rgb(static_cast<uint8_t>(i), 0x40, static_cast<uint8_t>(255 - i)));
  return p;
}();

inline const std::vector<Color>& PaletteFor(int bitsPerPixel) {
  return bitsPerPixel == 1 ? kMonoPalette : bitsPerPixel == 4 ? kSixteenColours : kEightBitColours;
}

// A bitmap with rows padded to 4 bytes, top-down or bottom-up. Its padding is poisoned
// with 0xCC so that writes outside the pixels show.
struct Bitmap {
  std::vector<uint8_t> bytes;
  PixelView view;

  Bitmap(int bitsPerPixel, int width, int height, bool bottomUp = false) {
    const size_t stride = ((static_cast<size_t>(width) * bitsPerPixel + 31) / 32) * 4 + 4;
    bytes.assign(stride * static_cast<size_t>(height) + 1, 0xCC);
    view.width = width;
    view.height = height;
    view.bitsPerPixel = bitsPerPixel;
    view.stride = bottomUp ? -static_cast<ptrdiff_t>(stride) : static_cast<ptrdiff_t>(stride);
    view.bits = bottomUp ? bytes.data() + stride * static_cast<size_t>(height - 1) : bytes.data();
    if (bitsPerPixel <= 8) view.palette = PaletteFor(bitsPerPixel);
    Fill(0);
  }

  void Fill(zk::raster::DeviceValue value) {
    for (int y = 0; y < view.height; ++y)
      for (int x = 0; x < view.width; ++x) Set(x, y, value);
  }
  void Randomise(std::mt19937& rng) {
    for (int y = 0; y < view.height; ++y)
      for (int x = 0; x < view.width; ++x) Set(x, y, static_cast<uint32_t>(rng()));
  }
  void Set(int x, int y, uint32_t value) {
    const uint32_t ones = view.bitsPerPixel == 32 ? ~0u : (1u << view.bitsPerPixel) - 1;
    zk::raster::PutPixel(view.Row(y), x, view.bitsPerPixel, value & ones);
  }
  uint32_t Get(int x, int y) const { return zk::raster::GetPixel(view.Row(y), x, view.bitsPerPixel); }

  // Every padding byte after the pixels of each row still holds the poison.
  bool PaddingIntact() const {
    const size_t used = zk::raster::RowBytes(view.width, view.bitsPerPixel);
    const size_t stride = static_cast<size_t>(view.stride < 0 ? -view.stride : view.stride);
    for (int y = 0; y < view.height; ++y) {
      const uint8_t* row = view.Row(y);
      if (view.width * view.bitsPerPixel % 8 != 0) {
        const int spare = 8 - view.width * view.bitsPerPixel % 8;
        const uint8_t last = row[used - 1] & ((1u << spare) - 1);
        if (last != (0xCC & ((1u << spare) - 1))) return false;
      }
      for (size_t i = used; i < stride; ++i)
        if (row[i] != 0xCC) return false;
    }
    return true;
  }

  // The rows as text: '#' where the pixel is not `background`.
  std::vector<std::string> Mask(uint32_t background = 0) const {
    std::vector<std::string> rows;
    for (int y = 0; y < view.height; ++y) {
      std::string row;
      for (int x = 0; x < view.width; ++x) row += Get(x, y) == background ? '.' : '#';
      rows.push_back(row);
    }
    return rows;
  }

  // Builds a bitmap from text rows, '#' taking value `ink`.
  static Bitmap FromMask(int bitsPerPixel, const std::vector<std::string>& rows, uint32_t ink = 1) {
    Bitmap b(bitsPerPixel, static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < b.view.height; ++y)
      for (int x = 0; x < b.view.width; ++x) b.Set(x, y, rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#' ? ink : 0);
    return b;
  }
};

inline std::string Joined(const std::vector<std::string>& rows) {
  std::string s = "\n";
  for (const auto& r : rows) s += r + "\n";
  return s;
}

}  // namespace zktest
