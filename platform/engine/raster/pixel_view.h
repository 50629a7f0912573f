// A view of a bitmap's pixels in any of the platform's formats, and the mapping between
// colours (0x00BBGGRR) and a format's device values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "raster/geometry.h"

namespace zk::raster {

using Color = uint32_t;        // 0x00BBGGRR
using DeviceValue = uint32_t;  // a pixel as stored: a palette index or packed channels

// Where the channels of a 16 or 32-bit pixel sit.
struct ChannelMasks {
  uint32_t red = 0;
  uint32_t green = 0;
  uint32_t blue = 0;
};

constexpr ChannelMasks kMasks555{0x7C00, 0x03E0, 0x001F};
constexpr ChannelMasks kMasks565{0xF800, 0x07E0, 0x001F};
constexpr ChannelMasks kMasksBgr32{0xFF0000, 0x00FF00, 0x0000FF};

// Pixels of a bitmap. bits points at the top row; stride is the signed distance in bytes
// from one row to the row below it (negative for a bottom-up bitmap). Rows of 1 and 4-bit
// formats hold their leftmost pixel in the most significant bits; 16 and 32-bit pixels
// are little-endian words split by masks; 24-bit pixels are blue, green, red bytes.
struct PixelView {
  uint8_t* bits = nullptr;
  int width = 0;
  int height = 0;
  ptrdiff_t stride = 0;
  int bitsPerPixel = 0;
  std::span<const Color> palette;  // 1, 4 and 8 bits
  ChannelMasks masks;              // 16 and 32 bits; empty masks take 5-5-5 and BGR

  uint8_t* Row(int y) const { return bits + static_cast<ptrdiff_t>(y) * stride; }
  Rect Bounds() const { return {0, 0, width, height}; }
  bool Indexed() const { return bitsPerPixel <= 8; }
};

// Whether the format is one of 1/4/8/16/24/32 bits, the bits are there and the stride
// holds a row; IsValid also asks an indexed format for its palette (a mask needs none).
bool HasValidBits(const PixelView& view);
bool IsValid(const PixelView& view);

// Bytes a row of width pixels needs, without padding.
size_t RowBytes(int width, int bitsPerPixel);

// The value of pixel x of a row, and storing one (only the pixel's own bits change).
DeviceValue GetPixel(const uint8_t* row, int x, int bitsPerPixel);
void PutPixel(uint8_t* row, int x, int bitsPerPixel, DeviceValue value);

// The format's device value nearest to a colour (an exact palette entry when there is
// one, else the nearest by squared distance), and the colour of a device value.
DeviceValue DeviceFromColor(const PixelView& view, Color color);
Color ColorFromDevice(const PixelView& view, DeviceValue value);

constexpr Color Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<Color>(r) | (static_cast<Color>(g) << 8) | (static_cast<Color>(b) << 16);
}
constexpr uint8_t Red(Color c) { return static_cast<uint8_t>(c); }
constexpr uint8_t Green(Color c) { return static_cast<uint8_t>(c >> 8); }
constexpr uint8_t Blue(Color c) { return static_cast<uint8_t>(c >> 16); }

}  // namespace zk::raster
