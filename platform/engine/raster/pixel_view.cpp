/*
 * Reads and writes single pixels at each supported depth, checks views, and maps colours to device
 * values and back. Indexed formats search the palette for the nearest entry. 24-bit values are
 * packed directly as 0x00RRGGBB. 16 and 32-bit values go through channel masks, each channel
 * rescaled between its field width and 0..255 with rounding. GetPixel and PutPixel address pixel x
 * inside a row pointer such as PixelView::Row returns, so callers pick the row and these handle
 * the bit layout.
 */
#include "raster/pixel_view.h"

#include <bit>
#include <cstring>
#include <limits>

namespace zk::raster {
namespace {

// The view's masks are kept as given if any one of them is non-zero, even when the others are
// zero.
ChannelMasks EffectiveMasks(const PixelView& view) {
  const ChannelMasks& m = view.masks;
  if (m.red != 0 || m.green != 0 || m.blue != 0) return m;
  return view.bitsPerPixel == 16 ? kMasks555 : kMasksBgr32;
}

// One channel of a packed pixel scaled to 0..255, and back.
uint8_t ChannelFromPixel(DeviceValue value, uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const uint32_t max = mask >> shift;
  const uint32_t v = (value & mask) >> shift;
  // Rounds to nearest: with mask 0x7C00, shift is 10 and max 31, so a field of 16 gives (16 * 255
  // + 15) / 31 = 132.
  return static_cast<uint8_t>((static_cast<uint64_t>(v) * 255 + max / 2) / max);
}

DeviceValue PixelFromChannel(uint8_t channel, uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const uint32_t max = mask >> shift;
  // The inverse rounding: channel 200 into a 5-bit field gives (200 * 31 + 127) / 255 = 24, and
  // 255 maps to the full 31.
  const uint64_t v = (static_cast<uint64_t>(channel) * max + 127) / 255;
  return static_cast<DeviceValue>(v << shift);
}

// Squared distance in RGB space; at most 3 * 255 * 255, which fits easily.
uint32_t Distance(Color a, Color b) {
  const int dr = Red(a) - Red(b);
  const int dg = Green(a) - Green(b);
  const int db = Blue(a) - Blue(b);
  return static_cast<uint32_t>(dr * dr + dg * dg + db * db);
}

}  // namespace

bool HasValidBits(const PixelView& view) {
  switch (view.bitsPerPixel) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
  }
  if (view.width < 0 || view.height < 0) return false;
  // A view with no pixels is valid without bits or a stride.
  if (view.width == 0 || view.height == 0) return true;
  if (view.bits == nullptr) return false;
  const size_t needed = RowBytes(view.width, view.bitsPerPixel);
  // The stride's sign only sets the row order, so its size is what must hold a row; a single row
  // never steps by the stride, so its stride is not checked.
  const size_t stride = static_cast<size_t>(view.stride < 0 ? -view.stride : view.stride);
  return view.height == 1 || stride >= needed;
}

bool IsValid(const PixelView& view) {
  return HasValidBits(view) && !(view.Indexed() && view.palette.empty());
}

size_t RowBytes(int width, int bitsPerPixel) {
  return (static_cast<size_t>(width) * static_cast<size_t>(bitsPerPixel) + 7) / 8;
}

DeviceValue GetPixel(const uint8_t* row, int x, int bitsPerPixel) {
  switch (bitsPerPixel) {
    // Leftmost pixel in the top bit: x = 10 reads byte 1, bit 7 - 2 = 5.
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4: return (x & 1) ? row[x >> 1] & 0x0Fu : row[x >> 1] >> 4;
    case 8: return row[x];
    case 16: return row[2 * x] | (row[2 * x + 1] << 8);
    case 24: {
      const uint8_t* p = row + 3 * static_cast<ptrdiff_t>(x);
      // Bytes are blue, green, red, so the value comes out as 0x00RRGGBB, the layout
      // DeviceFromColor builds for 24 bits.
      return p[0] | (p[1] << 8) | (static_cast<DeviceValue>(p[2]) << 16);
    }
    default: {
      DeviceValue v;
      // memcpy because a row offset of 4 * x need not be aligned for a 32-bit load.
      std::memcpy(&v, row + 4 * static_cast<ptrdiff_t>(x), 4);
      return v;
    }
  }
}

void PutPixel(uint8_t* row, int x, int bitsPerPixel, DeviceValue value) {
  switch (bitsPerPixel) {
    case 1: {
      const uint8_t bit = static_cast<uint8_t>(0x80u >> (x & 7));
      // Sets or clears only this pixel's bit, leaving its seven neighbours in the byte.
      row[x >> 3] = static_cast<uint8_t>((value & 1) ? row[x >> 3] | bit : row[x >> 3] & ~bit);
      break;
    }
    case 4: {
      uint8_t& b = row[x >> 1];
      b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | (value & 0x0F))
                  : static_cast<uint8_t>((b & 0x0F) | ((value & 0x0F) << 4));
      break;
    }
    case 8: row[x] = static_cast<uint8_t>(value); break;
    case 16:
      row[2 * x] = static_cast<uint8_t>(value);
      row[2 * x + 1] = static_cast<uint8_t>(value >> 8);
      break;
    case 24: {
      uint8_t* p = row + 3 * static_cast<ptrdiff_t>(x);
      p[0] = static_cast<uint8_t>(value);
      p[1] = static_cast<uint8_t>(value >> 8);
      p[2] = static_cast<uint8_t>(value >> 16);
      break;
    }
    default: std::memcpy(row + 4 * static_cast<ptrdiff_t>(x), &value, 4); break;
  }
}

DeviceValue DeviceFromColor(const PixelView& view, Color color) {
  color &= 0x00FFFFFF;
  if (view.Indexed()) {
    // Only indices the format can store are searched. The loop stops at an exact match, and ties
    // keep the lowest index because the comparison is strict. An empty palette yields 0.
    const size_t entries = std::min<size_t>(view.palette.size(), size_t{1} << view.bitsPerPixel);
    DeviceValue best = 0;
    uint32_t bestDistance = std::numeric_limits<uint32_t>::max();
    for (size_t i = 0; i < entries && bestDistance != 0; ++i) {
      const uint32_t d = Distance(view.palette[i], color);
      if (d < bestDistance) {
        bestDistance = d;
        best = static_cast<DeviceValue>(i);
      }
    }
    return best;
  }
  if (view.bitsPerPixel == 24) return (Red(color) << 16) | (Green(color) << 8) | Blue(color);
  const ChannelMasks m = EffectiveMasks(view);
  return PixelFromChannel(Red(color), m.red) | PixelFromChannel(Green(color), m.green) |
         PixelFromChannel(Blue(color), m.blue);
}

Color ColorFromDevice(const PixelView& view, DeviceValue value) {
  // An index past the palette reads as black.
  if (view.Indexed()) return value < view.palette.size() ? view.palette[value] & 0x00FFFFFF : 0;
  if (view.bitsPerPixel == 24) return Rgb(static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
                                          static_cast<uint8_t>(value));
  const ChannelMasks m = EffectiveMasks(view);
  return Rgb(ChannelFromPixel(value, m.red), ChannelFromPixel(value, m.green),
             ChannelFromPixel(value, m.blue));
}

}  // namespace zk::raster
