/*
 * Checks DIB descriptions and writes their BITMAPINFO, the 40-byte header followed by the colour
 * table, for metafile records. Stride and ImageSize give the padded row and image sizes that both
 * the check and the header's image size field use. BitmapInfoOf runs CheckDib first, so it writes
 * no header for a DIB the check refuses.
 */
#include "emfwriter/dib.h"

#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>

#include "emfwriter/record_builder.h"

namespace zkemf {

namespace {

constexpr std::uint16_t kPlanes = 1;
constexpr std::uint32_t kUncompressed = 0;  // BI_RGB: 16 bits are 5-5-5, 32 bits are 8-8-8-x

bool IsDibDepth(std::uint16_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

// Rows are padded to whole 32-bit words. For example, 10 pixels at 24 bits are 240 bits, which
// round up to 8 words, or 32 bytes.
std::size_t Dib::Stride() const { return (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4; }

// Uses the absolute height, so top-down DIBs with a negative height have the same size as
// bottom-up ones.
std::size_t Dib::ImageSize() const { return Stride() * static_cast<std::size_t>(std::llabs(height)); }

void CheckDib(const Dib& dib) {
  if (!IsDibDepth(dib.bitCount)) throw std::invalid_argument("DIB depth " + std::to_string(dib.bitCount) + " bits");
  // Sizes stay far below what overflows the stride and image size arithmetic.
  constexpr std::int32_t kLargestSide = 1 << 20;
  // The side limit of 2^20 keeps width × bitCount and Stride() × height well inside size_t, so the
  // size checks below compare exact values.
  if (dib.width <= 0 || dib.height == 0 || dib.width > kLargestSide || dib.height > kLargestSide ||
      dib.height < -kLargestSide)
    throw std::invalid_argument("DIB size " + std::to_string(dib.width) + " x " + std::to_string(dib.height));
  // A depth of at most 8 bits allows up to 2^bitCount entries. Deeper formats allow 0, so any
  // colour table is refused for them.
  const std::size_t colours = dib.bitCount <= 8 ? std::size_t{1} << dib.bitCount : 0;
  if (dib.palette.size() > colours)
    throw std::invalid_argument("DIB colour table of " + std::to_string(dib.palette.size()) + " entries for " +
                                std::to_string(dib.bitCount) + " bits");
  if (dib.bits.size() != dib.ImageSize())
    throw std::invalid_argument("DIB bits of " + std::to_string(dib.bits.size()) + " bytes, rows need " +
                                std::to_string(dib.ImageSize()));
  // The image size must fit the 32-bit biSizeImage field. Large sides at 32 bits can pass the side
  // limit and still exceed it.
  if (dib.ImageSize() > std::numeric_limits<std::uint32_t>::max()) throw std::invalid_argument("DIB over 4 GiB");
}

std::vector<std::uint8_t> BitmapInfoOf(const Dib& dib) {
  CheckDib(dib);
  std::vector<std::uint8_t> info;
  FieldWriter header(info);
  header.U32(kBitmapInfoHeaderSize);  // biSize
  header.I32(dib.width);
  header.I32(dib.height);
  header.U16(kPlanes);
  header.U16(dib.bitCount);
  header.U32(kUncompressed);
  header.U32(static_cast<std::uint32_t>(dib.ImageSize()));
  header.I32(0);                                                           // biXPelsPerMeter
  header.I32(0);                                                           // biYPelsPerMeter
  header.U32(static_cast<std::uint32_t>(dib.palette.size()));              // biClrUsed
  header.U32(0);                                                           // biClrImportant
  // Masks off the top byte so each entry's reserved byte is written as 0.
  for (std::uint32_t colour : dib.palette) header.U32(colour & 0xFFFFFF);  // RGBQUAD: blue, green, red, 0
  return info;
}

}  // namespace zkemf
