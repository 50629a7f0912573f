// The bitmap records of a metafile. Each source or mask bitmap is a packed DIB inside the
// record; its header, colour table and bits are checked against the record before any
// drawing call reads them.
//
// Rules kept here, as the platform plays these records:
//   EMR_STRETCHDIBITS and EMR_SETDIBITSTODEVICE call StretchDIBits and SetDIBitsToDevice
//     with the record's DIB;
//   the other blit records draw from a memory context holding the source DIB as a 32-bit
//     bitmap whose background colour is the record's (a colour source drawn on a
//     monochrome target is white where it has that colour); the source transform places
//     the source rectangle in that bitmap; a source transform that turns or shears fails
//     the drawing, as the blit functions fail for such a source context;
//   EMR_BITBLT and EMR_STRETCHBLT without a source bitmap paint their pattern (PatBlt);
//   a mask is a one-bit DIB, made a monochrome bitmap whose bits are 1 where the DIB's
//     colour is light;
//   a drawing call that fails, or a bitmap form this client does not draw (core headers,
//     JPEG or PNG bits, a mask of more than one bit), leaves the record undrawn and
//     playback goes on; a record whose fields do not fit it is malformed.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "gdi/metafile/playback.h"

namespace zk::gdi::emf {
namespace {

// The fixed parts of the records, as they lie in the file.
struct RecordHead {
  DWORD type, size;
};
struct DibPlace {  // offBmi, cbBmi, offBits, cbBits
  DWORD offBmi, cbBmi, offBits, cbBits;
};
struct BlitSource {
  LONG x, y;
  XFORM xform;
  COLORREF background;
  DWORD usage;
  DibPlace dib;
};
struct MaskSource {
  LONG x, y;
  DWORD usage;
  DibPlace dib;
};
struct EmrBitBlt {  // also the front of EMR_STRETCHBLT, EMR_MASKBLT, EMR_ALPHABLEND, EMR_TRANSPARENTBLT
  RecordHead head;
  RECTL bounds;
  LONG xDest, yDest, cxDest, cyDest;
  DWORD rop;  // the blend function of EMR_ALPHABLEND, the transparent colour of EMR_TRANSPARENTBLT
  BlitSource source;
};
struct EmrStretchBlt {
  EmrBitBlt blt;
  LONG cxSrc, cySrc;
};
struct EmrMaskBlt {
  EmrBitBlt blt;
  MaskSource mask;
};
struct EmrPlgBlt {
  RecordHead head;
  RECTL bounds;
  POINTL dest[3];
  LONG xSrc, ySrc, cxSrc, cySrc;
  XFORM xform;
  COLORREF background;
  DWORD usage;
  DibPlace dib;
  MaskSource mask;
};
struct EmrSetDIBitsToDevice {
  RecordHead head;
  RECTL bounds;
  LONG xDest, yDest, xSrc, ySrc, cxSrc, cySrc;
  DibPlace dib;
  DWORD usage, startScan, scans;
};
struct EmrStretchDIBits {
  RecordHead head;
  RECTL bounds;
  LONG xDest, yDest, xSrc, ySrc, cxSrc, cySrc;
  DibPlace dib;
  DWORD usage, rop;
  LONG cxDest, cyDest;
};
struct EmrSetPixelV {
  RecordHead head;
  POINTL point;
  COLORREF color;
};
static_assert(sizeof(EmrBitBlt) == 100 && sizeof(EmrStretchBlt) == 108 && sizeof(EmrMaskBlt) == 128);
static_assert(sizeof(EmrPlgBlt) == 140 && sizeof(EmrSetDIBitsToDevice) == 76 && sizeof(EmrStretchDIBits) == 80);
static_assert(sizeof(EmrSetPixelV) == 20);

// The most pixels a source bitmap may have once it is made 32-bit (512 MiB).
constexpr ULONGLONG kMaxSourcePixels = 1ULL << 27;

constexpr DWORD kCoreHeaderSize = 12;  // BITMAPCOREHEADER, which this client does not draw
constexpr DWORD kJpeg = 4, kPng = 5;   // BI_JPEG and BI_PNG: bits only printers that read them take
constexpr DWORD kMaskBytes = 3 * sizeof(DWORD);

bool ReadsSource(DWORD rop) {
  const DWORD rop3 = (rop >> 16) & 0xFF;
  return (((rop3 >> 2) ^ rop3) & 0x33) != 0;
}

std::string Hex(size_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%zx", value);
  return text;
}

// A packed DIB of a record: its header and colour table copied to aligned storage, its
// bits in place.
struct Dib {
  std::vector<DWORD> info;  // BITMAPINFO with its colour table or masks
  const BYTE* bits = nullptr;

  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
  const BITMAPINFOHEADER& Header() const { return Info()->bmiHeader; }
  LONG Width() const { return Header().biWidth; }
  LONG Height() const { return Header().biHeight < 0 ? -Header().biHeight : Header().biHeight; }
  bool BottomUp() const { return Header().biHeight > 0; }
  ULONGLONG Stride() const { return (static_cast<ULONGLONG>(Width()) * Header().biBitCount + 31) / 32 * 4; }
};

// What reading a DIB found: a DIB to draw, a form this client does not draw, or a record
// whose fields do not fit.
enum class DibStatus { Ok, NotDrawn, Malformed };

struct DibRead {
  DibStatus status;
  std::string problem;  // what is wrong, or why it is not drawn
};

DibRead Bad(std::string problem) { return {DibStatus::Malformed, std::move(problem)}; }
DibRead NotDrawn(std::string why) { return {DibStatus::NotDrawn, std::move(why)}; }

// The DIB that `place` points at in `record`. `suffix` names its fields ("Src", "Mask");
// `rows` is how many rows of bits the drawing reads (the image's height when none).
DibRead ReadDib(const RecordReader& record, const DibPlace& place, DWORD usage, const std::string& suffix,
                std::optional<ULONGLONG> rows, Dib& dib) {
  const std::string offBmi = "offBmi" + suffix, cbBmi = "cbBmi" + suffix;
  const std::string offBits = "offBits" + suffix, cbBits = "cbBits" + suffix;
  const BYTE* info = nullptr;
  if (!record.Bytes(place.offBmi, place.cbBmi, info))
    return Bad("the bitmap header (" + offBmi + " " + Hex(place.offBmi) + ", " + cbBmi + " " +
               std::to_string(place.cbBmi) + ") extends past the record");
  DWORD headerSize = 0;
  if (place.cbBmi < sizeof headerSize)
    return Bad(cbBmi + " " + std::to_string(place.cbBmi) + " holds no bitmap header");
  std::memcpy(&headerSize, info, sizeof headerSize);
  if (headerSize == kCoreHeaderSize) return NotDrawn("bitmaps with core headers are not drawn");
  if (headerSize < sizeof(BITMAPINFOHEADER))
    return Bad("bitmap header size " + std::to_string(headerSize) + " is too small");
  if (headerSize > place.cbBmi)
    return Bad("bitmap header size " + std::to_string(headerSize) + " exceeds " + cbBmi + " " +
               std::to_string(place.cbBmi));
  BITMAPINFOHEADER header;
  std::memcpy(&header, info, sizeof header);
  if (header.biWidth <= 0 || header.biHeight == 0 || header.biHeight == std::numeric_limits<LONG>::min())
    return Bad("bitmap size " + std::to_string(header.biWidth) + " x " + std::to_string(header.biHeight));
  if (header.biPlanes != 1) return Bad("bitmap has " + std::to_string(header.biPlanes) + " planes");
  const WORD bits = header.biBitCount;
  const DWORD compression = header.biCompression;
  if (compression == kJpeg || compression == kPng) return NotDrawn("JPEG and PNG bitmaps are not drawn");
  const bool packed = compression == BI_RGB || compression == BI_BITFIELDS;
  const bool valid =
      (compression == BI_RGB && (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
      (compression == BI_BITFIELDS && (bits == 16 || bits == 32)) || (compression == BI_RLE8 && bits == 8) ||
      (compression == BI_RLE4 && bits == 4);
  if (!valid) return Bad(std::to_string(bits) + " bits per pixel with compression " + std::to_string(compression));
  if (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS) return Bad("colour usage " + std::to_string(usage));

  // The colour table: every colour of an indexed image unless biClrUsed says fewer, or
  // the optional table of a direct-colour image; colour masks come first.
  const ULONGLONG full = bits <= 8 ? 1ULL << bits : 0;
  if (bits <= 8 && header.biClrUsed > full)
    return Bad(std::to_string(header.biClrUsed) + " colours in a " + std::to_string(bits) + "-bit bitmap");
  const ULONGLONG colours = header.biClrUsed != 0 ? header.biClrUsed : full;
  const ULONGLONG tableStart =
      compression == BI_BITFIELDS ? std::max<ULONGLONG>(headerSize, sizeof header + kMaskBytes) : headerSize;
  const ULONGLONG entry = usage == DIB_RGB_COLORS ? sizeof(RGBQUAD) : sizeof(WORD);
  const ULONGLONG infoSize = tableStart + colours * entry;
  if (infoSize > place.cbBmi)
    return Bad("the colour table (" + std::to_string(colours) + " colours) runs past " + cbBmi + " " +
               std::to_string(place.cbBmi));

  const BYTE* bitsStart = nullptr;
  if (!record.Bytes(place.offBits, place.cbBits, bitsStart))
    return Bad("the bitmap bits (" + offBits + " " + Hex(place.offBits) + ", " + cbBits + " " +
               std::to_string(place.cbBits) + ") extend past the record");
  dib.info.assign(static_cast<size_t>((infoSize + sizeof(DWORD) - 1) / sizeof(DWORD)), 0);
  std::memcpy(dib.info.data(), info, static_cast<size_t>(infoSize));
  dib.bits = bitsStart;
  if (packed) {
    // Rows times stride, compared without forming a product that could overflow.
    const ULONGLONG needed = rows.value_or(static_cast<ULONGLONG>(dib.Height()));
    if (needed > place.cbBits / dib.Stride())
      return Bad(cbBits + " " + std::to_string(place.cbBits) + " is too small for " + std::to_string(needed) +
                 " rows of " + std::to_string(header.biWidth) + " pixels at " + std::to_string(bits) + " bits");
  } else if (header.biSizeImage > place.cbBits) {
    return Bad("biSizeImage " + std::to_string(header.biSizeImage) + " exceeds " + cbBits + " " +
               std::to_string(place.cbBits));
  }
  return {DibStatus::Ok, {}};
}

// The source rectangle in the source bitmap's pixels: the record's logical rectangle
// through its source transform. None when the transform turns or shears, or a corner
// leaves the range of coordinates.
struct PixelRect {
  int x, y, cx, cy;
};

std::optional<PixelRect> SourcePixels(const XFORM& xform, LONG x, LONG y, LONG cx, LONG cy) {
  if (xform.eM12 != 0 || xform.eM21 != 0) return std::nullopt;
  const auto map = [](double scale, double offset, double value, double& out) {
    out = std::nearbyint(value * scale + offset);
    return std::isfinite(out) && out >= INT_MIN && out <= INT_MAX;
  };
  double left, top, right, bottom;
  if (!map(xform.eM11, xform.eDx, x, left) || !map(xform.eM22, xform.eDy, y, top) ||
      !map(xform.eM11, xform.eDx, static_cast<double>(x) + cx, right) ||
      !map(xform.eM22, xform.eDy, static_cast<double>(y) + cy, bottom)) {
    return std::nullopt;
  }
  const double width = right - left, height = bottom - top;
  if (width < INT_MIN || width > INT_MAX || height < INT_MIN || height > INT_MAX) return std::nullopt;
  return PixelRect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(width), static_cast<int>(height)};
}

// A memory context holding a DIB as a 32-bit top-down bitmap, released with the object.
class SourceContext {
 public:
  SourceContext() = default;
  SourceContext(const SourceContext&) = delete;
  SourceContext& operator=(const SourceContext&) = delete;
  ~SourceContext() {
    if (old_) SelectObject(dc_, old_);
    if (bitmap_) DeleteObject(bitmap_);
    if (dc_) DeleteDC(dc_);
  }

  bool Load(HDC target, const Dib& dib, DWORD usage, COLORREF background) {
    const LONG width = dib.Width(), height = dib.Height();
    if (static_cast<ULONGLONG>(width) * static_cast<ULONGLONG>(height) > kMaxSourcePixels) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return false;
    }
    dc_ = CreateCompatibleDC(target);
    if (!dc_) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* pixels = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!bitmap_ || !pixels) return false;
    old_ = SelectObject(dc_, bitmap_);
    if (!old_) return false;
    SetBkColor(dc_, background);
    const BITMAPINFOHEADER& header = dib.Header();
    if (header.biBitCount == 32 && header.biCompression == BI_RGB) {
      // Copied as they are, so that their alpha reaches AlphaBlend.
      const size_t stride = static_cast<size_t>(width) * 4;
      for (LONG y = 0; y < height; ++y) {
        const LONG row = dib.BottomUp() ? height - 1 - y : y;
        std::memcpy(static_cast<BYTE*>(pixels) + static_cast<size_t>(y) * stride,
                    dib.bits + static_cast<size_t>(row) * stride, stride);
      }
      return true;
    }
    return StretchDIBits(dc_, 0, 0, width, height, 0, 0, width, height, dib.bits, dib.Info(), usage, SRCCOPY) != 0;
  }
  HDC dc() const { return dc_; }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// A monochrome bitmap from a one-bit DIB, released with the object.
class MaskBitmap {
 public:
  MaskBitmap() = default;
  MaskBitmap(const MaskBitmap&) = delete;
  MaskBitmap& operator=(const MaskBitmap&) = delete;
  ~MaskBitmap() {
    if (bitmap_) DeleteObject(bitmap_);
  }

  // `dib` is one bit per pixel, uncompressed; false when the bitmap could not be made.
  bool Load(const Dib& dib, DWORD usage) {
    const BITMAPINFOHEADER& header = dib.Header();
    const LONG width = dib.Width(), height = dib.Height();
    if (static_cast<ULONGLONG>(width) * static_cast<ULONGLONG>(height) > kMaxSourcePixels) return false;
    // A bit is 1 where its colour is light; palette indices are taken as they are.
    bool invert = false;
    if (usage == DIB_RGB_COLORS) {
      const auto light = [&](DWORD index) {
        if (index >= (header.biClrUsed == 0 ? 2 : header.biClrUsed)) return index == 1;
        RGBQUAD quad;
        std::memcpy(&quad, reinterpret_cast<const BYTE*>(dib.info.data()) + header.biSize + index * sizeof quad,
                    sizeof quad);
        return quad.rgbRed + quad.rgbGreen + quad.rgbBlue >= 3 * 128;
      };
      if (light(0) == light(1)) return false;  // one colour: no mask to speak of
      invert = light(0);
    }
    const size_t from = static_cast<size_t>(dib.Stride()), to = (static_cast<size_t>(width) + 15) / 16 * 2;
    std::vector<BYTE> rows(to * static_cast<size_t>(height));
    for (LONG y = 0; y < height; ++y) {
      const LONG row = dib.BottomUp() ? height - 1 - y : y;
      const BYTE* in = dib.bits + static_cast<size_t>(row) * from;
      BYTE* out = rows.data() + static_cast<size_t>(y) * to;
      for (size_t i = 0; i < (static_cast<size_t>(width) + 7) / 8; ++i) out[i] = invert ? ~in[i] : in[i];
    }
    bitmap_ = CreateBitmap(width, height, 1, 1, rows.data());
    return bitmap_ != nullptr;
  }
  HBITMAP get() const { return bitmap_; }

 private:
  HBITMAP bitmap_ = nullptr;
};

// The record's fixed part; false (playback stopped) when the record is shorter.
template <typename Fixed>
bool ReadFixed(Playback& playback, const RecordReader& record, Fixed& fixed) {
  return record.Read(0, fixed) ||
         playback.Malformed(record, "the record is " + std::to_string(record.size()) + " bytes; its fields need " +
                                        std::to_string(sizeof(Fixed)));
}

// Loads the source of a blit record into `context`. True to go on (the source may be
// absent, or not drawable: then `loaded` stays false); false when the record is malformed.
bool LoadSource(Playback& playback, const RecordReader& record, DWORD usage, const DibPlace& place, COLORREF background,
                SourceContext& context, bool& loaded) {
  loaded = false;
  if (place.cbBmi == 0) return true;
  Dib dib;
  const DibRead read = ReadDib(record, place, usage, "Src", std::nullopt, dib);
  if (read.status == DibStatus::Malformed) return playback.Malformed(record, read.problem);
  if (read.status == DibStatus::NotDrawn) playback.Warn(record, read.problem);
  loaded = read.status == DibStatus::Ok && context.Load(playback.hdc, dib, usage, background);
  return true;
}

// Loads a record's mask: true to go on, with `present` false when it has none and
// `loaded` false when it has one that is not drawn; false when the record is malformed.
bool LoadMask(Playback& playback, const RecordReader& record, const MaskSource& mask, MaskBitmap& bitmap, bool& present,
              bool& loaded) {
  present = mask.dib.cbBmi != 0;
  loaded = false;
  if (!present) return true;
  Dib dib;
  DibRead read = ReadDib(record, mask.dib, mask.usage, "Mask", std::nullopt, dib);
  if (read.status == DibStatus::Malformed) return playback.Malformed(record, read.problem);
  if (read.status == DibStatus::Ok && (dib.Header().biBitCount != 1 || dib.Header().biCompression != BI_RGB))
    read = NotDrawn("masks of more than one bit per pixel are not drawn");
  if (read.status == DibStatus::NotDrawn) playback.Warn(record, read.problem);
  loaded = read.status == DibStatus::Ok && bitmap.Load(dib, mask.usage);
  return true;
}

bool PlayBitBlt(Playback& playback, const RecordReader& record) {
  EmrStretchBlt fixed{};
  const bool stretch = record.type() == EMR_STRETCHBLT;
  if (!(stretch ? ReadFixed(playback, record, fixed) : ReadFixed(playback, record, fixed.blt))) return false;
  const EmrBitBlt& blt = fixed.blt;
  if (!stretch) fixed.cxSrc = blt.cxDest, fixed.cySrc = blt.cyDest;
  if (blt.source.dib.cbBmi == 0) {
    if (!ReadsSource(blt.rop)) PatBlt(playback.hdc, blt.xDest, blt.yDest, blt.cxDest, blt.cyDest, blt.rop);
    return true;
  }
  SourceContext source;
  bool loaded = false;
  if (!LoadSource(playback, record, blt.source.usage, blt.source.dib, blt.source.background, source, loaded))
    return false;
  const auto from = SourcePixels(blt.source.xform, blt.source.x, blt.source.y, fixed.cxSrc, fixed.cySrc);
  if (!loaded || !from) return true;
  if (from->cx == blt.cxDest && from->cy == blt.cyDest) {
    BitBlt(playback.hdc, blt.xDest, blt.yDest, blt.cxDest, blt.cyDest, source.dc(), from->x, from->y, blt.rop);
  } else {
    StretchBlt(playback.hdc, blt.xDest, blt.yDest, blt.cxDest, blt.cyDest, source.dc(), from->x, from->y, from->cx,
               from->cy, blt.rop);
  }
  return true;
}

bool PlayMaskBlt(Playback& playback, const RecordReader& record) {
  EmrMaskBlt fixed;
  if (!ReadFixed(playback, record, fixed)) return false;
  const EmrBitBlt& blt = fixed.blt;
  SourceContext source;
  MaskBitmap mask;
  bool sourceLoaded = false, maskPresent = false, maskLoaded = false;
  if (!LoadSource(playback, record, blt.source.usage, blt.source.dib, blt.source.background, source, sourceLoaded) ||
      !LoadMask(playback, record, fixed.mask, mask, maskPresent, maskLoaded)) {
    return false;
  }
  const bool hasSource = blt.source.dib.cbBmi != 0;
  if ((hasSource && !sourceLoaded) || (maskPresent && !maskLoaded)) return true;
  const auto from = SourcePixels(blt.source.xform, blt.source.x, blt.source.y, blt.cxDest, blt.cyDest);
  if (!from) return true;
  MaskBlt(playback.hdc, blt.xDest, blt.yDest, blt.cxDest, blt.cyDest, hasSource ? source.dc() : nullptr, from->x,
          from->y, mask.get(), fixed.mask.x, fixed.mask.y, blt.rop);
  return true;
}

bool PlayPlgBlt(Playback& playback, const RecordReader& record) {
  EmrPlgBlt fixed;
  if (!ReadFixed(playback, record, fixed)) return false;
  SourceContext source;
  MaskBitmap mask;
  bool sourceLoaded = false, maskPresent = false, maskLoaded = false;
  if (!LoadSource(playback, record, fixed.usage, fixed.dib, fixed.background, source, sourceLoaded) ||
      !LoadMask(playback, record, fixed.mask, mask, maskPresent, maskLoaded)) {
    return false;
  }
  if (!sourceLoaded || (maskPresent && !maskLoaded)) return true;
  const auto from = SourcePixels(fixed.xform, fixed.xSrc, fixed.ySrc, fixed.cxSrc, fixed.cySrc);
  if (!from) return true;
  const POINT corners[3] = {
      {fixed.dest[0].x, fixed.dest[0].y}, {fixed.dest[1].x, fixed.dest[1].y}, {fixed.dest[2].x, fixed.dest[2].y}};
  PlgBlt(playback.hdc, corners, source.dc(), from->x, from->y, from->cx, from->cy, mask.get(), fixed.mask.x,
         fixed.mask.y);
  return true;
}

// EMR_ALPHABLEND and EMR_TRANSPARENTBLT: a stretched source and no pattern.
bool PlayBlend(Playback& playback, const RecordReader& record) {
  EmrStretchBlt fixed;
  if (!ReadFixed(playback, record, fixed)) return false;
  const EmrBitBlt& blt = fixed.blt;
  SourceContext source;
  bool loaded = false;
  if (!LoadSource(playback, record, blt.source.usage, blt.source.dib, blt.source.background, source, loaded))
    return false;
  const auto from = SourcePixels(blt.source.xform, blt.source.x, blt.source.y, fixed.cxSrc, fixed.cySrc);
  if (!loaded || !from) return true;
  if (record.type() == EMR_ALPHABLEND) {
    BLENDFUNCTION blend;
    static_assert(sizeof blend == sizeof blt.rop);
    std::memcpy(&blend, &blt.rop, sizeof blend);
    AlphaBlend(playback.hdc, blt.xDest, blt.yDest, blt.cxDest, blt.cyDest, source.dc(), from->x, from->y, from->cx,
               from->cy, blend);
  } else {
    TransparentBlt(playback.hdc, blt.xDest, blt.yDest, blt.cxDest, blt.cyDest, source.dc(), from->x, from->y, from->cx,
                   from->cy, blt.rop);
  }
  return true;
}

// A DIB drawn straight from the record; true to go on, with `dib` empty when there is
// none to draw.
bool ReadDirectDib(Playback& playback, const RecordReader& record, const DibPlace& place, DWORD usage,
                   std::optional<ULONGLONG> rows, Dib& dib) {
  if (place.cbBmi == 0) return true;
  const DibRead read = ReadDib(record, place, usage, "Src", rows, dib);
  if (read.status == DibStatus::Malformed) return playback.Malformed(record, read.problem);
  if (read.status == DibStatus::NotDrawn) {
    playback.Warn(record, read.problem);
    dib.info.clear();
  }
  return true;
}

bool PlaySetDIBitsToDevice(Playback& playback, const RecordReader& record) {
  EmrSetDIBitsToDevice fixed;
  if (!ReadFixed(playback, record, fixed)) return false;
  Dib dib;
  if (!ReadDirectDib(playback, record, fixed.dib, fixed.usage, fixed.scans, dib)) return false;
  if (dib.info.empty()) return true;
  SetDIBitsToDevice(playback.hdc, fixed.xDest, fixed.yDest, static_cast<DWORD>(fixed.cxSrc),
                    static_cast<DWORD>(fixed.cySrc), fixed.xSrc, fixed.ySrc, fixed.startScan, fixed.scans, dib.bits,
                    dib.Info(), fixed.usage);
  return true;
}

bool PlayStretchDIBits(Playback& playback, const RecordReader& record) {
  EmrStretchDIBits fixed;
  if (!ReadFixed(playback, record, fixed)) return false;
  if (fixed.dib.cbBmi == 0) {
    if (!ReadsSource(fixed.rop)) PatBlt(playback.hdc, fixed.xDest, fixed.yDest, fixed.cxDest, fixed.cyDest, fixed.rop);
    return true;
  }
  Dib dib;
  if (!ReadDirectDib(playback, record, fixed.dib, fixed.usage, std::nullopt, dib)) return false;
  if (dib.info.empty()) return true;
  StretchDIBits(playback.hdc, fixed.xDest, fixed.yDest, fixed.cxDest, fixed.cyDest, fixed.xSrc, fixed.ySrc, fixed.cxSrc,
                fixed.cySrc, dib.bits, dib.Info(), fixed.usage, fixed.rop);
  return true;
}

bool PlaySetPixelV(Playback& playback, const RecordReader& record) {
  EmrSetPixelV fixed;
  if (!ReadFixed(playback, record, fixed)) return false;
  SetPixelV(playback.hdc, fixed.point.x, fixed.point.y, fixed.color);
  return true;
}

struct BitmapRecord {
  DWORD type;
  bool (*play)(Playback&, const RecordReader&);
};

constexpr BitmapRecord kBitmapRecords[] = {
    {EMR_BITBLT, PlayBitBlt},
    {EMR_STRETCHBLT, PlayBitBlt},
    {EMR_MASKBLT, PlayMaskBlt},
    {EMR_PLGBLT, PlayPlgBlt},
    {EMR_SETDIBITSTODEVICE, PlaySetDIBitsToDevice},
    {EMR_STRETCHDIBITS, PlayStretchDIBits},
    {EMR_ALPHABLEND, PlayBlend},
    {EMR_TRANSPARENTBLT, PlayBlend},
    {EMR_SETPIXELV, PlaySetPixelV},
};

}  // namespace

bool PlayBitmapRecord(Playback& playback, const RecordReader& record) {
  const DWORD type = record.type();
  for (const BitmapRecord& row : kBitmapRecords)
    if (row.type == type) return row.play(playback, record);
  return playback.Malformed(record, "not a bitmap record");
}

}  // namespace zk::gdi::emf
