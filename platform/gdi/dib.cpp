// Reading device-independent bitmaps.
//
// Rules kept here, as on the platform:
//   colour tables hold biClrUsed entries (all 2^bits when 0, never more) of RGBQUADs;
//     DIB_PAL_COLORS would need the selected logical palette's colours (ERROR_NOT_SUPPORTED);
//   16-bit BI_RGB is 5-5-5; BI_BITFIELDS masks follow a plain header and sit at the same
//     place inside longer ones; a zero mask is refused;
//   headers are 40 to 124 bytes long (the five versions);
//   rows are padded to four bytes; a positive height stores the bottom row first;
//   RLE images are bottom-up and biSizeImage long: a run ends at the row's end, skipped
//     pixels keep index 0, and the image ends at the end-of-bitmap code or its bytes.
#include "gdi/dib.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <limits>
#include <utility>

#include "base/guard.h"

namespace zk::gdi {

namespace {

constexpr DWORD kCompressionJpeg = 4, kCompressionPng = 5;  // images the printer would decode itself
constexpr size_t kPlainHeader = sizeof(BITMAPINFOHEADER);
constexpr size_t kMasksSize = 3 * sizeof(DWORD);
constexpr size_t kLongestHeader = 124;  // the fifth version of the header
constexpr ULONGLONG kLargestImage = 0x7FFFFFFF;
// The masks of 16-bit pixels without BI_BITFIELDS.
constexpr FLONG kRed555 = 0x7C00, kGreen555 = 0x03E0, kBlue555 = 0x001F;

struct DibFormat {
  WORD bits;
  ULONG format;
};

constexpr std::array<DibFormat, 6> kFormats = {
    {{1, BMF_1BPP}, {4, BMF_4BPP}, {8, BMF_8BPP}, {16, BMF_16BPP}, {24, BMF_24BPP}, {32, BMF_32BPP}}};

ULONG EngineFormat(WORD bits) {
  const auto row = std::find_if(kFormats.begin(), kFormats.end(), [&](const DibFormat& f) { return f.bits == bits; });
  return row == kFormats.end() ? 0 : row->format;
}

template <typename T>
std::optional<T> Invalid() {
  return zk::Fail(ERROR_INVALID_PARAMETER, std::optional<T>{});
}

// Whether the compression suits the depth.
bool CompressionFits(DWORD compression, WORD bits) {
  switch (compression) {
    case BI_RGB:
      return true;
    case BI_BITFIELDS:
      return bits == 16 || bits == 32;
    case BI_RLE8:
      return bits == 8;
    case BI_RLE4:
      return bits == 4;
    default:
      return false;
  }
}

// A locked engine bitmap of the image's size and format.
class NewBitmap {
 public:
  NewBitmap(LONG width, LONG height, ULONG format)
      : handle_(reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{width, height}, 0, format, BMF_TOPDOWN, nullptr))),
        object_(handle_ ? EngLockSurface(handle_.Get()) : nullptr) {}
  ~NewBitmap() {
    if (object_ != nullptr) EngUnlockSurface(object_);
  }
  NewBitmap(const NewBitmap&) = delete;
  NewBitmap& operator=(const NewBitmap&) = delete;

  SURFOBJ* Get() const { return object_; }
  BYTE* Row(LONG y) const { return static_cast<BYTE*>(object_->pvScan0) + static_cast<LONG_PTR>(y) * object_->lDelta; }
  std::shared_ptr<const engine::SurfaceHandle> Finish() {
    EngUnlockSurface(std::exchange(object_, nullptr));
    return std::make_shared<const engine::SurfaceHandle>(std::move(handle_));
  }

 private:
  engine::SurfaceHandle handle_;
  SURFOBJ* object_;
};

// Decodes RLE8 or RLE4 data into `out` (index bitmap of the image's size, zeroed).
void DecodeRle(const DibHeader& header, const BYTE* data, size_t size, NewBitmap& out) {
  const bool four = header.compression == BI_RLE4;
  LONG x = 0, row = 0;  // row counts from the bottom
  auto put = [&](BYTE index) {
    if (x < header.width && row < header.height) {
      BYTE* line = out.Row(header.height - 1 - row);
      if (four) {
        line[x / 2] |= static_cast<BYTE>(x % 2 == 0 ? index << 4 : index);
      } else {
        line[x] = index;
      }
    }
    ++x;
  };
  size_t at = 0;
  while (at + 2 <= size && row < header.height) {
    const BYTE count = data[at], value = data[at + 1];
    at += 2;
    if (count > 0) {  // a run of `count` pixels
      for (BYTE i = 0; i < count; ++i) put(four ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
      continue;
    }
    if (value == 0) {  // end of row
      x = 0, ++row;
    } else if (value == 1) {  // end of image
      return;
    } else if (value == 2) {  // move right and up
      if (at + 2 > size) return;
      x += data[at], row += data[at + 1];
      at += 2;
    } else {  // `value` pixels given one by one, padded to two bytes
      const size_t bytes = four ? (value + 1) / 2 : value, padded = (bytes + 1) / 2 * 2;
      if (at + bytes > size) return;
      for (BYTE i = 0; i < value; ++i)
        put(four ? (i % 2 == 0 ? data[at + i / 2] >> 4 : data[at + i / 2] & 0x0F) : data[at + i]);
      at += padded;
    }
  }
}

}  // namespace

std::optional<DibHeader> ReadDibHeader(const BITMAPINFO* info, size_t infoBytes, UINT usage) {
  if (info == nullptr || usage > DIB_PAL_COLORS || infoBytes < kPlainHeader) return Invalid<DibHeader>();
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < kPlainHeader || h.biSize > kLongestHeader || h.biSize > infoBytes || h.biPlanes != 1 ||
      h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<LONG>::min()) {
    return Invalid<DibHeader>();
  }
  if (h.biCompression == kCompressionJpeg || h.biCompression == kCompressionPng)
    return zk::Fail(ERROR_NOT_SUPPORTED, std::optional<DibHeader>{});
  if (EngineFormat(h.biBitCount) == 0 || !CompressionFits(h.biCompression, h.biBitCount)) return Invalid<DibHeader>();

  DibHeader header;
  header.width = h.biWidth;
  header.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  header.bottomUp = h.biHeight > 0;
  header.bitCount = h.biBitCount;
  header.compression = h.biCompression;
  if (header.Compressed() && (!header.bottomUp || h.biSizeImage == 0)) return Invalid<DibHeader>();
  const ULONGLONG stride = (static_cast<ULONGLONG>(header.width) * header.bitCount + 31) / 32 * 4;
  if (stride * static_cast<ULONGLONG>(header.height) > kLargestImage) return Invalid<DibHeader>();
  header.stride = static_cast<size_t>(stride);
  header.imageSize = header.Compressed() ? h.biSizeImage : header.stride * static_cast<size_t>(header.height);

  const auto* bytes = reinterpret_cast<const BYTE*>(info);
  engine::Palette& palette = header.palette;
  if (header.bitCount <= 8) {
    if (usage != DIB_RGB_COLORS) return zk::Fail(ERROR_NOT_SUPPORTED, std::optional<DibHeader>{});
    const DWORD full = 1U << header.bitCount;
    const DWORD count = h.biClrUsed == 0 ? full : std::min(h.biClrUsed, full);
    header.infoSize = h.biSize + count * sizeof(RGBQUAD);
    if (header.infoSize > infoBytes) return Invalid<DibHeader>();
    palette.mode = PAL_INDEXED;
    palette.entries.resize(count);
    for (DWORD i = 0; i < count; ++i) {
      RGBQUAD quad;
      std::memcpy(&quad, bytes + h.biSize + i * sizeof(RGBQUAD), sizeof quad);
      palette.entries[i] = RGB(quad.rgbRed, quad.rgbGreen, quad.rgbBlue);
    }
  } else if (header.compression == BI_BITFIELDS) {
    header.infoSize = std::max<size_t>(h.biSize, kPlainHeader + kMasksSize);
    if (header.infoSize > infoBytes) return Invalid<DibHeader>();
    DWORD masks[3];
    std::memcpy(masks, bytes + kPlainHeader, sizeof masks);
    if (masks[0] == 0 || masks[1] == 0 || masks[2] == 0) return Invalid<DibHeader>();
    palette.mode = PAL_BITFIELDS;
    palette.red = masks[0], palette.green = masks[1], palette.blue = masks[2];
  } else {
    header.infoSize = h.biSize;
    if (header.bitCount == 16) {
      palette.mode = PAL_BITFIELDS;
      palette.red = kRed555, palette.green = kGreen555, palette.blue = kBlue555;
    } else {
      palette.mode = PAL_BGR;
    }
  }
  return header;
}

std::shared_ptr<const engine::SurfaceHandle> ReadDibRows(const DibHeader& header, const void* bits, size_t bitsBytes,
                                                         LONG rows) {
  if (header.Compressed()) rows = header.height;
  if (bits == nullptr || rows <= 0 || rows > header.height) return zk::Fail(ERROR_INVALID_PARAMETER, nullptr);
  const size_t needed = header.BitsSize(rows);
  if (bitsBytes != kUnknownSize && bitsBytes < needed) return zk::Fail(ERROR_INVALID_PARAMETER, nullptr);
  NewBitmap bitmap(header.width, rows, EngineFormat(header.bitCount));
  if (bitmap.Get() == nullptr) return nullptr;
  const auto* from = static_cast<const BYTE*>(bits);
  if (header.Compressed()) {
    DecodeRle(header, from, needed, bitmap);
  } else {
    for (LONG y = 0; y < rows; ++y) {
      const LONG stored = header.bottomUp ? rows - 1 - y : y;
      std::memcpy(bitmap.Row(y), from + static_cast<size_t>(stored) * header.stride, header.stride);
    }
  }
  return bitmap.Finish();
}

std::optional<PackedDib> ReadPackedDib(const void* data, size_t bytes, UINT usage) {
  if (data == nullptr) return Invalid<PackedDib>();
  PackedDib packed;
  auto header = ReadDibHeader(static_cast<const BITMAPINFO*>(data), bytes, usage);
  if (!header) return std::nullopt;
  packed.header = std::move(*header);
  const size_t wanted = packed.header.imageSize;
  if (bytes - packed.header.infoSize < wanted) return Invalid<PackedDib>();
  packed.info = static_cast<const BITMAPINFO*>(data);
  packed.bits = static_cast<const BYTE*>(data) + packed.header.infoSize;
  packed.bitsBytes = bytes - packed.header.infoSize;
  return packed;
}

}  // namespace zk::gdi
