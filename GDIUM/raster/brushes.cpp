// Realised brushes: the pattern of a brush converted once, when the engine first asks for
// it, into the block of raster/realized_brush.h, and downloaded from there as a one-bit
// user-defined pattern under the brush's own pattern id.
#include "raster/brushes.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "core/pdev.h"
#include "raster/colour_substitution.h"
#include "raster/palettes.h"
#include "raster/patterns.h"
#include "raster/realized_brush.h"

namespace {

constexpr COLORREF kWhiteColour = 0xFFFFFF;
constexpr COLORREF kBlackColour = 0x000000;
constexpr COLORREF kColourMask = 0xFFFFFF;
constexpr ULONG kPatternBrush = 0xFFFFFFFF;   // iSolidColor of a brush that is not solid
constexpr BYTE kNoMagnification = 0x1;        // reserved404: patterns keep their size
constexpr LONG kMaxStoredSide = 0xFFFF;       // a download's width and height are 16-bit
constexpr ULONGLONG kMaxBlockBytes = 0x7FFFFFFF;
// Upper bound, in bytes, on a download's packed one-bit rows (1 << 22, so 4194304 bytes).
constexpr LONGLONG kMaxDownloadBytes = 1 << 22;
constexpr WORD kHatchResolution = 300;        // hatches larger than 8 at other resolutions are halved
constexpr LONG kHatchSide = 8;
// At this resolution an enlarged hatch may be halved a second time, down towards 8 dots.
constexpr WORD kDoubleHalvingResolution = 1200;

// Row bytes padded to a 32-bit boundary; for example 10 pixels of 4 bits are 40 bits, (40 + 31) /
// 32 = 2 dwords, 8 bytes.
ULONGLONG AlignedRowBytes(LONGLONG pixels, LONG bitsPerPixel) {
  return static_cast<ULONGLONG>((pixels * bitsPerPixel + 31) / 32 * 4);
}

// Rounds up to a multiple of 8, so 13 becomes 16 and 16 stays 16; every part of a block starts
// 8-byte aligned.
ULONGLONG Aligned8(ULONGLONG bytes) { return (bytes + 7) & ~ULONGLONG{7}; }

// Bits a stored pixel takes: indexed formats keep their indices, deeper ones become RGB.
LONG StoredBits(ULONG format) {
  // Formats other than these give 0, which LayoutOf turns into a refusal.
  switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP:
    case BMF_24BPP:
    case BMF_32BPP: return 24;
    default: return 0;
  }
}

// The 16-, 24- and 32-bit formats are all stored as 24-bit RGB; the indexed formats keep their
// own.
ULONG StoredFormat(ULONG format) { return StoredBits(format) == 24 ? BMF_24BPP : format; }

bool IsIndexed(ULONG format) { return format == BMF_1BPP || format == BMF_4BPP || format == BMF_8BPP; }

// A pixel of a surface as its format holds it.
ULONG SurfacePixel(const SURFOBJ& surface, LONG x, LONG y) {
  // lDelta carries the scan direction, so this finds row y for surfaces stored top-down or
  // bottom-up.
  const BYTE* row = static_cast<const BYTE*>(surface.pvScan0) + static_cast<LONG_PTR>(y) * surface.lDelta;
  switch (surface.iBitmapFormat) {
    // One-bit and four-bit pixels are packed most significant first: pixel 0 is bit 7, or the high
    // nibble.
    case BMF_1BPP: return (row[x / 8] >> (7 - x % 8)) & 0x1;
    case BMF_4BPP: return (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
    case BMF_8BPP: return row[x];
    // Two-byte pixels are read little-endian, low byte first.
    case BMF_16BPP: return row[2 * x] | (row[2 * x + 1] << 8);
    case BMF_24BPP: return row[3 * x] | (row[3 * x + 1] << 8) | (static_cast<ULONG>(row[3 * x + 2]) << 16);
    // Any other format is read as a 4-byte pixel; memcpy avoids an unaligned read.
    default: {
      ULONG value = 0;
      std::memcpy(&value, row + 4 * static_cast<LONG_PTR>(x), sizeof value);
      return value;
    }
  }
}

// A colour of the pattern's format in the device's.
ULONG Translate(XLATEOBJ* xlate, ULONG colour) {
  // Without a translation object, or with a trivial one, the colour passes through unchanged.
  if (!xlate || (xlate->flXlate & XO_TRIVIAL)) return colour;
  // A table lookup; an index at or past cEntries yields 0 instead of reading outside the table.
  if ((xlate->flXlate & XO_TABLE) && xlate->pulXlate) return colour < xlate->cEntries ? xlate->pulXlate[colour] : 0;
  return XLATEOBJ_iXlate(xlate, colour);
}

bool UsableSurface(const SURFOBJ* surface) {
  return surface && surface->pvScan0 && surface->sizlBitmap.cx > 0 && surface->sizlBitmap.cy > 0;
}

// Standard hatches (below HS_DDI_MAX) and devmodes with the reserved404 flag keep size 1;
// otherwise PatternSize is used only when it is 2, 3 or 4.
LONG MagnificationOf(const PDEV& pdev, ULONG hatch) {
  const DRVDEVMODE& dm = pdev.devmode;
  if (hatch < HS_DDI_MAX || (dm.reserved404 & kNoMagnification)) return 1;
  return dm.PatternSize >= 2 && dm.PatternSize <= 4 ? dm.PatternSize : 1;
}

// Where each part of a block goes.
struct BLOCKLAYOUT {
  LONG magnification;
  LONG width, height, stride;
  LONG maskWidth, maskHeight, maskStride;
  ULONG paletteEntries;
  LONG ditherWidth, ditherHeight, ditherStride;
  // Byte offsets from the start of the block, in the order header, palette, dither, mask, bits;
  // total is where the bits end.
  ULONGLONG paletteOffset, ditherOffset, maskOffset, bitsOffset, total;
};

// Computes every size and offset of a realised brush; false when the pattern or mask cannot be
// stored or the block would exceed kMaxBlockBytes.
bool LayoutOf(const PDEV& pdev, const BRUSHSOURCE& source, BLOCKLAYOUT& layout) {
  layout = {};
  layout.magnification = MagnificationOf(pdev, source.hatch);
  const LONG m = layout.magnification;
  ULONGLONG bitsBytes = 0, maskBytes = 0, ditherBytes = 0;
  if (source.pattern) {
    const SURFOBJ& pattern = *source.pattern;
    const LONG bits = StoredBits(pattern.iBitmapFormat);
    if (bits == 0 || !UsableSurface(&pattern)) return false;
    // Sides are scaled by the magnification in 64 bits, so a large side times 4 cannot wrap before
    // the 16-bit check below.
    const LONGLONG width = static_cast<LONGLONG>(pattern.sizlBitmap.cx) * m;
    const LONGLONG height = static_cast<LONGLONG>(pattern.sizlBitmap.cy) * m;
    if (width > kMaxStoredSide || height > kMaxStoredSide) return false;
    layout.width = static_cast<LONG>(width);
    layout.height = static_cast<LONG>(height);
    layout.stride = static_cast<LONG>(AlignedRowBytes(width, bits));
    bitsBytes = static_cast<ULONGLONG>(layout.stride) * layout.height;
    // A palette for indexed patterns only: 2 entries for 1 bit, 16 for 4 bits, 256 for 8 bits.
    if (IsIndexed(pattern.iBitmapFormat)) layout.paletteEntries = 1UL << bits;
    if (source.mask) {
      const SURFOBJ& mask = *source.mask;
      // A mask is accepted only as a usable one-bit surface; any other mask refuses the whole
      // brush.
      if (mask.iBitmapFormat != BMF_1BPP || !UsableSurface(&mask)) return false;
      const LONGLONG maskWidth = static_cast<LONGLONG>(mask.sizlBitmap.cx) * m;
      const LONGLONG maskHeight = static_cast<LONGLONG>(mask.sizlBitmap.cy) * m;
      if (maskWidth > kMaxStoredSide || maskHeight > kMaxStoredSide) return false;
      layout.maskWidth = static_cast<LONG>(maskWidth);
      layout.maskHeight = static_cast<LONG>(maskHeight);
      layout.maskStride = static_cast<LONG>(AlignedRowBytes(maskWidth, 1));
      maskBytes = static_cast<ULONGLONG>(layout.maskStride) * layout.maskHeight;
    }
  } else {
    // A solid colour: its dither over the threshold matrix, repeated across to whole bytes.
    const THRESHOLDMATRIX& matrix = pdev.palettes.threshold;
    if (matrix.width > 0 && matrix.height > 0) {
      // Width is a multiple of 8 so each dither row is whole bytes; a matrix 6 wide gives lcm(8,
      // 6) = 24 dots, 3 bytes a row.
      layout.ditherWidth = std::lcm(8, static_cast<LONG>(matrix.width));
      layout.ditherHeight = matrix.height;
      layout.ditherStride = layout.ditherWidth / 8;
      ditherBytes = static_cast<ULONGLONG>(layout.ditherStride) * layout.ditherHeight;
    }
  }
  // Worked example for an 8 x 8 four-bit pattern without mask: stride 4, bits 32 bytes, palette 64
  // bytes; with P the aligned header size, dither, mask and bits all start at P + 64 and total is
  // P + 96.
  layout.paletteOffset = Aligned8(sizeof(RBRUSH));
  layout.ditherOffset = Aligned8(layout.paletteOffset + ULONGLONG{layout.paletteEntries} * sizeof(COLORREF));
  layout.maskOffset = Aligned8(layout.ditherOffset + ditherBytes);
  layout.bitsOffset = Aligned8(layout.maskOffset + maskBytes);
  layout.total = layout.bitsOffset + bitsBytes;
  // The cap keeps total and every offset within the ULONG fields BuildRealizedBrush stores them
  // in.
  return layout.total <= kMaxBlockBytes;
}

// Addresses a part of the block by its byte offset from the block's start.
BYTE* Part(RBRUSH* block, ULONG offset) { return reinterpret_cast<BYTE*>(block) + offset; }
const BYTE* Part(const RBRUSH& block, ULONG offset) { return reinterpret_cast<const BYTE*>(&block) + offset; }

// Only ORs a bit in, so it relies on the buffer having been zeroed beforehand.
void SetBit(BYTE* row, LONG x) { row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8)); }
bool GetBit(const BYTE* row, LONG x) { return (row[x / 8] >> (7 - x % 8)) & 0x1; }

// Stores a stored-format pixel: an index packed most significant first, or R, G, B.
void StorePixel(BYTE* row, ULONG format, LONG x, ULONG value) {
  switch (format) {
    case BMF_1BPP:
      if (value & 0x1) SetBit(row, x);
      break;
    case BMF_4BPP: row[x / 2] |= static_cast<BYTE>((value & 0xF) << (x % 2 ? 0 : 4)); break;
    case BMF_8BPP: row[x] = static_cast<BYTE>(value); break;
    default:
      row[3 * x] = GetRValue(value);
      row[3 * x + 1] = GetGValue(value);
      row[3 * x + 2] = GetBValue(value);
      break;
  }
}

// Reads back what StorePixel wrote: an index for indexed formats, or a COLORREF rebuilt from the
// three stored bytes.
ULONG StoredPixel(const RBRUSH& brush, LONG x, LONG y) {
  const BYTE* row = Part(brush, brush.bitsOffset) + static_cast<LONG_PTR>(y) * brush.stride;
  switch (brush.format) {
    case BMF_1BPP: return GetBit(row, x);
    case BMF_4BPP: return (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
    case BMF_8BPP: return row[x];
    default: return RGB(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
  }
}

// Fills the palette, pixels and mask of a block whose layout was set by BuildRealizedBrush from
// the same source.
void ConvertPattern(const BRUSHSOURCE& source, const BLOCKLAYOUT& layout, RBRUSH* block) {
  const SURFOBJ& pattern = *source.pattern;
  const ULONG format = block->format;
  const LONG m = layout.magnification;
  COLORREF* palette = reinterpret_cast<COLORREF*>(Part(block, block->paletteOffset));
  // A one-bit pattern without translation prints index 0 black and index 1 white.
  const bool monoWithoutColours = format == BMF_1BPP && !source.xlate;
  for (ULONG i = 0; i < block->paletteEntries; ++i)
    palette[i] = monoWithoutColours ? (i ? kWhiteColour : kBlackColour) : RgbOfDeviceColour(Translate(source.xlate, i));

  BYTE* bits = Part(block, block->bitsOffset);
  for (LONG y = 0; y < pattern.sizlBitmap.cy; ++y) {
    // Source row y starts stored row y × m; each source pixel is written m times across, then the
    // row is copied to the m − 1 rows below it, so with m = 2 pixel (3, 1) fills x 6–7 of rows
    // 2–3.
    BYTE* row = bits + static_cast<LONG_PTR>(y) * m * layout.stride;
    for (LONG x = 0; x < pattern.sizlBitmap.cx; ++x) {
      ULONG value = SurfacePixel(pattern, x, y);
      // Non-indexed pixels are translated to the device colour and then converted to RGB, matching
      // the 24-bit stored format.
      if (!IsIndexed(format)) value = RgbOfDeviceColour(Translate(source.xlate, value));
      for (LONG i = 0; i < m; ++i) StorePixel(row, format, x * m + i, value);
    }
    for (LONG copy = 1; copy < m; ++copy) std::memcpy(row + copy * layout.stride, row, layout.stride);
  }
  if (!source.mask) return;
  const SURFOBJ& mask = *source.mask;
  BYTE* maskBits = Part(block, block->maskOffset);
  for (LONG y = 0; y < mask.sizlBitmap.cy; ++y) {
    // The mask is magnified the same way: set bits are repeated m times across, then the whole row
    // is copied down.
    BYTE* row = maskBits + static_cast<LONG_PTR>(y) * m * layout.maskStride;
    for (LONG x = 0; x < mask.sizlBitmap.cx; ++x)
      if (SurfacePixel(mask, x, y))
        for (LONG i = 0; i < m; ++i) SetBit(row, x * m + i);
    for (LONG copy = 1; copy < m; ++copy) std::memcpy(row + copy * layout.maskStride, row, layout.maskStride);
  }
}

// The first two different colours of the pattern, the larger first.
void FindPatternColours(RBRUSH* block) {
  // Scans row by row from (0, 0) and stops at the first colour that differs from it; a one-colour
  // pattern ends with colourCount 1 and both slots equal.
  const COLORREF first = BrushPixelColour(*block, 0, 0);
  block->colourCount = 1;
  block->colours[0] = block->colours[1] = first;
  for (LONG y = 0; y < block->height; ++y) {
    for (LONG x = 0; x < block->width; ++x) {
      const COLORREF colour = BrushPixelColour(*block, x, y);
      if (colour == first) continue;
      block->colourCount = 2;
      // Larger means the numerically larger COLORREF, so black (0) with white (0xFFFFFF) stores
      // white first.
      block->colours[0] = std::max(first, colour);
      block->colours[1] = std::min(first, colour);
      return;
    }
  }
}

// Sets an ink bit wherever the colour's luminance is below the threshold; x wraps over the matrix
// width, y does not need to, since ditherHeight equals the matrix height.
void DitherSolid(const PDEV& pdev, COLORREF colour, RBRUSH* block) {
  const THRESHOLDMATRIX& matrix = pdev.palettes.threshold;
  const BYTE level = Luminance(colour);
  BYTE* bits = Part(block, block->ditherOffset);
  for (LONG y = 0; y < block->ditherHeight; ++y)
    for (LONG x = 0; x < block->ditherWidth; ++x)
      if (level < matrix.cells[y * matrix.width + x % matrix.width]) SetBit(bits + y * block->ditherStride, x);
}

// The two colours a download draws with: colour 0 where a bit is 0, colour 1 where it is 1.
struct PATTERNPENS {
  COLORREF colour0;
  COLORREF colour1;
  bool single;  // the pattern has one colour
};

// Starts from the two colours found in the pattern; a transparent one-bit pattern uses its two
// palette entries instead, larger first.
PATTERNPENS PensOf(const RBRUSH& brush, BOOL transparent) {
  PATTERNPENS pens{brush.colours[0], brush.colours[1], brush.colourCount < 2};
  if (transparent && brush.format == BMF_1BPP) {
    const COLORREF* palette = BrushPalette(brush);
    pens = {std::max(palette[0], palette[1]), std::min(palette[0], palette[1]), palette[0] == palette[1]};
  }
  if (transparent && pens.single) {
    // The missing colour is white, which transparency leaves out.
    pens.colour1 = std::min(pens.colour0, kWhiteColour);
    pens.colour0 = kWhiteColour;
  }
  return pens;
}

// One bit a pixel, rows of whole bytes.
struct PATTERNBITS {
  LONG width;
  LONG height;
  std::vector<BYTE> bits;
  // Rows are padded only to whole bytes, not to 32 bits, unlike the block's own rows.
  LONG RowBytes() const { return (width + 7) / 8; }
};

// Each 2 x 2 block becomes one pixel, set when two or more of its pixels are.
void HalvePattern(PATTERNBITS& pattern) {
  // Sides are rounded up, so a 9-wide pattern becomes 5 wide; positions past an odd edge count as
  // unset.
  PATTERNBITS half{(pattern.width + 1) / 2, (pattern.height + 1) / 2, {}};
  half.bits.assign(static_cast<size_t>(half.RowBytes()) * half.height, 0);
  for (LONG y = 0; y < half.height; ++y) {
    for (LONG x = 0; x < half.width; ++x) {
      int set = 0;
      for (LONG dy = 0; dy < 2; ++dy)
        for (LONG dx = 0; dx < 2; ++dx) {
          const LONG sx = 2 * x + dx, sy = 2 * y + dy;
          if (sx < pattern.width && sy < pattern.height && GetBit(&pattern.bits[sy * pattern.RowBytes()], sx)) ++set;
        }
      // Two of the four pixels are enough, so a tie counts as set.
      if (set >= 2) SetBit(&half.bits[y * half.RowBytes()], x);
    }
  }
  pattern = std::move(half);
}

bool IsBlackOrWhite(COLORREF colour) { return colour == kBlackColour || colour == kWhiteColour; }

bool LargerThanHatch(const PATTERNBITS& pattern) { return pattern.width > kHatchSide || pattern.height > kHatchSide; }

}  // namespace

void SolidBrushRelease::operator()(RBRUSH* brush) const {
  // Pairs with the GlobalAlloc in RealizeSolidColour.
  if (brush) GlobalFree(brush);
}

COLORREF RgbOfDeviceColour(ULONG deviceColour) {
  // Red comes from bits 16–23 and blue from bits 0–7; device colour 0x00FF8000 gives RGB(255, 128,
  // 0), COLORREF 0x000080FF.
  return RGB((deviceColour >> 16) & 0xFF, (deviceColour >> 8) & 0xFF, deviceColour & 0xFF);
}

COLORREF SolidBrushColour(const BRUSHOBJ& brush) { return RgbOfDeviceColour(brush.iSolidColor); }

// 0 signals refusal: an unstorable format, an empty surface, a side over 0xFFFF or a block over
// kMaxBlockBytes.
ULONG RealizedBrushBytes(const PDEV& pdev, const BRUSHSOURCE& source) {
  BLOCKLAYOUT layout;
  return LayoutOf(pdev, source, layout) ? static_cast<ULONG>(layout.total) : 0;
}

void BuildRealizedBrush(const PDEV& pdev, const BRUSHSOURCE& source, LONG patternId, RBRUSH* block) {
  BLOCKLAYOUT layout;
  // Recomputes the layout RealizedBrushBytes gave, so the caller's block must hold at least that
  // many zeroed bytes; on failure the block is left untouched.
  if (!LayoutOf(pdev, source, layout)) return;
  block->signature = kRealizedBrushSignature;
  block->hatch = source.hatch;
  block->patternId = patternId;
  // A format of 0 marks a solid-colour brush, which has no pattern bits, only a dither.
  block->format = source.pattern ? StoredFormat(source.pattern->iBitmapFormat) : 0;
  block->magnification = layout.magnification;
  block->width = layout.width;
  block->height = layout.height;
  block->stride = layout.stride;
  block->maskWidth = layout.maskWidth;
  block->maskHeight = layout.maskHeight;
  block->maskStride = layout.maskStride;
  block->paletteEntries = layout.paletteEntries;
  block->ditherWidth = layout.ditherWidth;
  block->ditherHeight = layout.ditherHeight;
  block->ditherStride = layout.ditherStride;
  block->paletteOffset = static_cast<ULONG>(layout.paletteOffset);
  block->ditherOffset = static_cast<ULONG>(layout.ditherOffset);
  block->maskOffset = static_cast<ULONG>(layout.maskOffset);
  block->bitsOffset = static_cast<ULONG>(layout.bitsOffset);
  block->blockBytes = static_cast<ULONG>(layout.total);
  if (source.pattern) {
    ConvertPattern(source, layout, block);
    FindPatternColours(block);
  } else {
    // The colour is the low 24 bits of the hatch, below the RB_DITHERCOLOR flag.
    const COLORREF colour = source.hatch & kColourMask;
    block->colourCount = 1;
    block->colours[0] = block->colours[1] = colour;
    DitherSolid(pdev, colour, block);
  }
}

COLORREF BrushPixelColour(const RBRUSH& brush, LONG x, LONG y) {
  // A solid brush has no pixels, so its single colour is returned for every position.
  if (brush.width <= 0 || brush.height <= 0) return brush.colours[0];
  // Coordinates wrap over the pattern, so callers can pass page-wide positions such as those of a
  // download wider than the brush.
  const ULONG value = StoredPixel(brush, x % brush.width, y % brush.height);
  return IsIndexed(brush.format) ? BrushPalette(brush)[value] : value;
}

bool BrushMaskBit(const RBRUSH& brush, LONG x, LONG y) {
  // With no mask stored, every position counts as drawn.
  if (brush.maskWidth <= 0 || brush.maskHeight <= 0) return true;
  const BYTE* row = Part(brush, brush.maskOffset) + static_cast<LONG_PTR>(y % brush.maskHeight) * brush.maskStride;
  return GetBit(row, x % brush.maskWidth);
}

const BYTE* BrushDitherBits(const RBRUSH& brush) { return Part(brush, brush.ditherOffset); }

const COLORREF* BrushPalette(const RBRUSH& brush) {
  return reinterpret_cast<const COLORREF*>(Part(brush, brush.paletteOffset));
}

// Keeps one realised solid brush per PDEV: a request with the same colour reuses it, any other
// colour frees it first; the pointer stays valid until then or until FreeSolidBrush.
const RBRUSH* RealizeSolidColour(PDEV& pdev, COLORREF colour) {
  colour &= kColourMask;
  auto& kept = pdev.palettes.solidBrush;
  const ULONG hatch = RB_DITHERCOLOR | colour;
  if (kept && kept->hatch == hatch) return kept.get();
  kept.reset();
  const BRUSHSOURCE source{nullptr, nullptr, nullptr, hatch};
  const ULONG bytes = RealizedBrushBytes(pdev, source);
  if (bytes == 0) return nullptr;
  RBRUSH* block = static_cast<RBRUSH*>(GlobalAlloc(GPTR, bytes));
  if (!block) return nullptr;
  BuildRealizedBrush(pdev, source, kUnknownState, block);
  kept.reset(block);
  return block;
}

// Only non-solid brushes carry a realised block, and the signature check refuses blocks not built
// by BuildRealizedBrush.
const RBRUSH* RealizedBrush(BRUSHOBJ* brush) {
  if (!brush || brush->iSolidColor != kPatternBrush) return nullptr;
  const auto* block = static_cast<const RBRUSH*>(BRUSHOBJ_pvGetRbrush(brush));
  return block && block->signature == kRealizedBrushSignature ? block : nullptr;
}

LONG IsColourRoute(const PDEV& pdev, const RBRUSH* brush, COLORREF colour) {
  // Solid brushes and missing blocks are routed by the colour alone.
  if (!brush || brush->format == 0) return IsColourRoute(pdev, colour);
  if (!GreyRouteApplies(pdev) || pdev.palettes.threshold.width == 0) return pdev.devmode.ColorPrint;
  // When the grey route applies and a matrix exists, a pattern whose two colours are both grey
  // goes the grey way (0); otherwise the devmode's ColorPrint decides.
  return IsGrey(brush->colours[0]) && IsGrey(brush->colours[1]) ? 0 : pdev.devmode.ColorPrint;
}

// Sets pens 0 and 1 on every call, but rebuilds and downloads the bits only when the selected
// pattern id or its masked state differs.
BOOL DownloadBrushPattern(PDEV& pdev, const RBRUSH& brush, BOOL transparent, BOOL maskMode) {
  if (brush.format == 0 || brush.width <= 0 || brush.height <= 0) return FALSE;
  PALETTESTATE& state = pdev.palettes;
  ApplyResend(state);
  const bool colourRoute = IsColourRoute(pdev, &brush, 0) != 0;
  const PATTERNPENS pens = PensOf(brush, transparent);
  BOOL ok = TRUE;
  if (colourRoute) {
    // Under the decoration merge the pattern's own colours print as they are.
    const PenSubstitution substitution =
        (pdev.hpgl.known & kCacheMerge) != 0 && pdev.hpgl.merge == kDecorationMerge ? PenSubstitution::Suspend
                                                                                       : PenSubstitution::Apply;
    ok = SetPenColour(pdev, pens.colour0, 0, substitution);
    ok = SetPenColour(pdev, pens.colour1, 1, substitution) && ok;
  } else if (IsColourMode(pdev.devmode)) {
    ok = SetPenColour(pdev, kWhiteColour, 0);
    ok = SetPenColour(pdev, kBlackColour, 1) && ok;
  }
  // The bits differ with the mask, so a download through the mask is another pattern.
  const bool masked = maskMode && brush.maskWidth > 0;
  // The pens may have changed even when the bits are reused, so their result is still returned.
  if (state.patternId == brush.patternId && (state.patternMasked != FALSE) == masked) return ok;

  // Whole bytes across; a grey pattern repeats with the threshold matrix unless it is
  // only black and white.
  const THRESHOLDMATRIX& matrix = state.threshold;
  const bool plain = colourRoute || (IsBlackOrWhite(pens.colour0) && IsBlackOrWhite(pens.colour1));
  // Plain patterns repeat every lcm(8, width) dots, so brush width 6 gives 24; grey patterns
  // repeat with the matrix, so matrix 16 and brush 8 give 16 across and lcm of the heights down.
  const LONGLONG width = plain ? std::lcm(8LL, LONGLONG{brush.width}) : std::lcm(LONGLONG{matrix.width}, LONGLONG{brush.width});
  const LONGLONG height = plain ? brush.height : std::lcm(LONGLONG{matrix.height}, LONGLONG{brush.height});
  // Refused when a side would not fit the header's 16-bit fields or the bits would pass
  // kMaxDownloadBytes.
  if (width > kMaxStoredSide || height > kMaxStoredSide || (width + 7) / 8 * height > kMaxDownloadBytes) return FALSE;

  PATTERNBITS pattern{static_cast<LONG>(width), static_cast<LONG>(height), {}};
  pattern.bits.assign(static_cast<size_t>(pattern.RowBytes()) * pattern.height, 0);
  for (LONG y = 0; y < pattern.height; ++y) {
    BYTE* row = &pattern.bits[static_cast<size_t>(y) * pattern.RowBytes()];
    for (LONG x = 0; x < pattern.width; ++x) {
      const COLORREF colour = BrushPixelColour(brush, x, y);
      // Colour route: a pixel numerically below pen 0's colour prints with pen 1; grey route: ink
      // where its luminance falls below the matrix threshold at that dot.
      bool ink = colourRoute ? colour < pens.colour0
                             : Luminance(colour) < matrix.cells[(y % matrix.height) * matrix.width + x % matrix.width];
      if (masked) ink = ink && BrushMaskBit(brush, x, y);
      if (ink) SetBit(row, x);
    }
  }
  // Standard hatches larger than 8 dots are halved off 300 dpi, twice at 1200 dpi while still too
  // large: 32 × 32 becomes 16 × 16 and then 8 × 8.
  if (brush.hatch < HS_DDI_MAX && pdev.resolution != kHatchResolution && LargerThanHatch(pattern)) {
    HalvePattern(pattern);
    if (pdev.resolution == kDoubleHalvingResolution && LargerThanHatch(pattern)) HalvePattern(pattern);
  }
  // The WORD casts hold because both sides were checked against 0xFFFF and halving only shrinks
  // them.
  const PATTERNHEADER header{colourRoute ? kPatternFormatColour : kPatternFormatGrey, static_cast<WORD>(pattern.width),
                             static_cast<WORD>(pattern.height), kBrushPatternResolution};
  // Each step runs even after an earlier one failed; ok reports whether all succeeded.
  ok = SelectPatternId(pdev, brush.patternId) && ok;
  ok = DownloadPattern(pdev, header, pattern.bits) && ok;
  // Recorded whatever ok is, so the next call compares against this download's masked state.
  state.patternMasked = masked;
  return ok;
}

LONG BrushPatternId(const RBRUSH& brush) { return brush.patternId; }

ULONG BrushPatternBytes24(const RBRUSH& brush) {
  // Three bytes a pixel, saturated at 0xFFFFFFFF; 0xFFFF × 0xFFFF × 3 would exceed a ULONG and is
  // clamped.
  const ULONGLONG bytes = ULONGLONG{3} * static_cast<ULONG>(brush.width) * static_cast<ULONG>(brush.height);
  return static_cast<ULONG>(std::min<ULONGLONG>(bytes, 0xFFFFFFFF));
}

bool BrushHasMask(const RBRUSH& brush) { return brush.maskWidth > 0; }

// Frees the cached solid brush; the next RealizeSolidColour builds a new one.
void FreeSolidBrush(PDEV& pdev) { pdev.palettes.solidBrush.reset(); }
