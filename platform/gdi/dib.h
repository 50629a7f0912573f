// Device-independent bitmaps from callers and metafiles: the header checked against the
// bytes given, the colour table or masks as an engine palette, and the rows as an engine
// bitmap. Every size is checked before anything is read, so a lying header fails
// (ERROR_INVALID_PARAMETER) instead of reading outside the caller's bytes.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "wingdi.h"
#include "zk/engine.h"

namespace zk::gdi {

// Stands for "as many bytes as the header says": the Win32 calls take no sizes and trust
// their caller, as the platform does.
inline constexpr size_t kUnknownSize = static_cast<size_t>(-1);

struct DibHeader {
  LONG width = 0;
  LONG height = 0;  // positive; `bottomUp` tells the order of the stored rows
  bool bottomUp = true;
  WORD bitCount = 0;
  DWORD compression = BI_RGB;
  size_t stride = 0;     // bytes of one uncompressed row, padded to four bytes
  size_t infoSize = 0;   // the header with its colour masks and colour table
  size_t imageSize = 0;  // bytes of the whole image: height × stride, or biSizeImage for RLE
  engine::Palette palette;

  bool Compressed() const { return compression == BI_RLE8 || compression == BI_RLE4; }
  // The bytes `rows` stored rows take (the whole compressed image for RLE).
  size_t BitsSize(LONG rows) const { return Compressed() ? imageSize : static_cast<size_t>(rows) * stride; }
};

// Reads and checks a BITMAPINFO of which `infoBytes` bytes are readable: 1, 4, 8, 16, 24
// or 32 bits, BI_RGB, BI_BITFIELDS (16 and 32 bits), BI_RLE8 and BI_RLE4 (bottom-up, with
// biSizeImage). None with ERROR_INVALID_PARAMETER for a bad, short or overflowing header,
// ERROR_NOT_SUPPORTED for DIB_PAL_COLORS and JPEG or PNG images.
std::optional<DibHeader> ReadDibHeader(const BITMAPINFO* info, size_t infoBytes, UINT usage);

// An engine bitmap (top row first, in the DIB's own format) of the `rows` stored rows held
// by `bits`, which has `bitsBytes` readable bytes: the first `rows` rows of a bottom-up
// image are its bottom ones. A compressed image is always whole (`rows` is ignored).
// Empty with ERROR_INVALID_PARAMETER when the bits are shorter than the rows need.
std::shared_ptr<const engine::SurfaceHandle> ReadDibRows(const DibHeader& header, const void* bits, size_t bitsBytes,
                                                         LONG rows);

// A packed DIB (a BITMAPINFO followed by its bits, as in pattern brushes and metafile
// records): the header and where its bits start, all inside `bytes`.
struct PackedDib {
  DibHeader header;
  const BITMAPINFO* info = nullptr;
  const BYTE* bits = nullptr;
  size_t bitsBytes = 0;
};
std::optional<PackedDib> ReadPackedDib(const void* data, size_t bytes, UINT usage);

}  // namespace zk::gdi
