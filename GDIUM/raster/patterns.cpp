// Pattern selection and download, and the grey-level patterns of dithered solid fills.
#include "raster/patterns.h"

#include <algorithm>
#include <limits>

#include "core/pdev.h"
#include "raster/colour_substitution.h"
#include "raster/palettes.h"
#include "raster/realized_brush.h"

namespace {

constexpr COLORREF kColourMask = 0xFFFFFF;
constexpr COLORREF kWhiteColour = 0xFFFFFF;
constexpr COLORREF kBlackColour = 0x000000;
constexpr COLORREF kNoColour = 0xFFFFFFFF;   // -1: a mid grey
constexpr COLORREF kMidGrey = 0x7F7F7F;
constexpr WORD kGreyRouteSwitch = 0x2;      // DetailFlags
constexpr LONG kOpaque = 1;
constexpr BYTE kOneBitPerPixel = 1;

// i x weight for every component value i.
struct WeightTable {
  constexpr explicit WeightTable(WORD weight) : values{} {
    // The three weights sum to 256, so after the shift white maps to 255 and each table entry fits
    // a WORD: 255 * 151 = 38505.
    for (int i = 0; i < 256; ++i) values[i] = static_cast<WORD>(i * weight);
  }
  WORD values[256];
};
constexpr WeightTable kRedWeights(77);
constexpr WeightTable kGreenWeights(151);
constexpr WeightTable kBlueWeights(28);

// A cached transparency or type command: sent when the value changes.
BOOL SetCachedMode(PDEV& pdev, LONG PALETTESTATE::*field, LONG value, CHAR letter) {
  PALETTESTATE& state = pdev.palettes;
  // The cached value is compared only after ApplyResend has run on the state.
  ApplyResend(state);
  if (state.*field == value) return TRUE;
  state.*field = value;
  return WritePclEscape(pdev, "\x1B*v", letter, value, TRUE);
}

void PutBigEndian(BYTE* at, WORD value) {
  at[0] = HIBYTE(value);
  at[1] = LOBYTE(value);
}

}  // namespace

BYTE Luminance(COLORREF colour) {
  const DWORD sum = kRedWeights.values[GetRValue(colour)] + kGreenWeights.values[GetGValue(colour)] +
                    kBlueWeights.values[GetBValue(colour)];
  // Example: 0x808080 gives 128 * 256 = 32768, and 32768 >> 8 = 128.
  return static_cast<BYTE>(sum >> 8);
}

bool GreyRouteApplies(const PDEV& pdev) {
  const DRVDEVMODE& dm = pdev.devmode;
  return IsColourMode(dm) && !IsRasterPipeline(pdev) && (dm.DetailFlags & kGreyRouteSwitch);
}

bool IsGrey(COLORREF colour) { return GetRValue(colour) == GetGValue(colour) && GetGValue(colour) == GetBValue(colour); }

LONG IsColourRoute(const PDEV& pdev, COLORREF colour) {
  const LONG mode = pdev.devmode.ColorPrint;
  if (!GreyRouteApplies(pdev)) return mode;
  colour &= kColourMask;
  // Black and white keep the colour route even when grey routing applies. 0x404040 yields 0 (grey
  // route); 0x404041 yields the mode.
  return IsGrey(colour) && colour != kBlackColour && colour != kWhiteColour ? 0 : mode;
}

BOOL SetPatternType(PDEV& pdev, LONG type) { return SetCachedMode(pdev, &PALETTESTATE::patternType, type, 't'); }

BOOL SetSourceOpaque(PDEV& pdev) { return SetCachedMode(pdev, &PALETTESTATE::sourceMode, kOpaque, 'n'); }

BOOL SetPatternOpaque(PDEV& pdev) { return SetCachedMode(pdev, &PALETTESTATE::patternMode, kOpaque, 'o'); }

BOOL SelectPatternId(PDEV& pdev, LONG id) {
  PALETTESTATE& state = pdev.palettes;
  ApplyResend(state);
  if (state.patternId == id) return TRUE;
  state.patternId = id;
  // The pattern is bound to the pens of the current palette's first two entries, or to
  // kUnknownColour for both when no valid palette is current.
  const bool known = state.current >= 0 && state.current < kPaletteCount;
  for (int pen = 0; pen < 2; ++pen) state.patternPens[pen] = known ? state.entries[state.current][pen] : kUnknownColour;
  return WritePclEscape(pdev, "\x1B*c", 'g', id, TRUE);
}

LONG NextBrushPatternId(PALETTESTATE& state) {
  // A value below the first brush id, such as a zeroed state, restarts the sequence there.
  if (state.nextBrushPattern < kFirstBrushPattern) state.nextBrushPattern = kFirstBrushPattern;
  const LONG id = state.nextBrushPattern;
  // Wraps back to the first brush id instead of overflowing past LONG's maximum.
  state.nextBrushPattern = id == std::numeric_limits<LONG>::max() ? kFirstBrushPattern : id + 1;
  return id;
}

std::array<BYTE, kPatternHeaderBytes> PatternHeaderBytes(const PATTERNHEADER& header, bool continuation) {
  std::array<BYTE, kPatternHeaderBytes> bytes{};
  bytes[0] = header.format;
  // Only the first piece carries 0 here; every later piece is marked as a continuation.
  bytes[1] = continuation ? 1 : 0;
  bytes[2] = kOneBitPerPixel;
  bytes[3] = 0;  // reserved
  PutBigEndian(&bytes[4], header.height);
  PutBigEndian(&bytes[6], header.width);
  PutBigEndian(&bytes[8], header.resolution);   // across
  PutBigEndian(&bytes[10], header.resolution);  // down
  return bytes;
}

BOOL DownloadPattern(PDEV& pdev, const PATTERNHEADER& header, std::span<const BYTE> bits) {
  if (bits.empty()) return FALSE;
  BOOL ok = TRUE;
  for (size_t start = 0; start < bits.size(); start += kPatternPieceBytes) {
    const std::span<const BYTE> piece = bits.subspan(start, std::min(kPatternPieceBytes, bits.size() - start));
    const auto head = PatternHeaderBytes(header, start != 0);
    // The "&& ok" order means every write is still attempted after an earlier failure. For
    // example, 40000 bits are sent as pieces of 32755 and 7245 bytes, each announced with 12 more
    // (32767 and 7257).
    ok = WritePclEscape(pdev, "\x1B*c", 'w', static_cast<LONG>(head.size() + piece.size()), TRUE) && ok;
    ok = WriteOutput(pdev, head.data(), head.size()) && ok;
    ok = WriteOutput(pdev, piece.data(), piece.size()) && ok;
  }
  return ok;
}

BOOL DownloadGreyPattern(PDEV& pdev, COLORREF colour) {
  // -1 is mapped to mid grey before the mask, which would otherwise turn it into white.
  if (colour == kNoColour) colour = kMidGrey;
  colour &= kColourMask;
  PALETTESTATE& state = pdev.palettes;
  const THRESHOLDMATRIX& matrix = state.threshold;
  // Colours on the colour route, and any fill when there is no threshold matrix, are sent as solid
  // colours.
  if (IsColourRoute(pdev, colour) || matrix.width == 0) return SetSolidColour(pdev, colour, TRUE);
  ApplyResend(state);
  const LONG level = Luminance(colour);
  // state.greyLevel is the level whose pattern was last downloaded. When it matches, realisation
  // is skipped and solid stays nullptr.
  const RBRUSH* solid = level == state.greyLevel ? nullptr : RealizeSolidColour(pdev, colour);
  // Nothing has been sent yet when realisation fails.
  if (level != state.greyLevel && !solid) return FALSE;

  BOOL ok = TRUE;
  if (IsColourMode(pdev.devmode)) {
    // In colour mode the pattern's 0 bits print white (pen 0) and its 1 bits print black (pen 1).
    ok = SetPenColour(pdev, kWhiteColour, 0);
    ok = SetPenColour(pdev, kBlackColour, 1) && ok;
  }
  // The printer still holds the level's pattern: selecting it is enough.
  if (!solid) return SelectPatternId(pdev, level) && ok;

  const PATTERNHEADER header{kPatternFormatGrey, static_cast<WORD>(solid->ditherWidth),
                             static_cast<WORD>(solid->ditherHeight), pdev.resolution};
  const size_t bytes = static_cast<size_t>(solid->ditherStride) * solid->ditherHeight;
  // The grey level, 0..255, serves as the pattern id, so the id has to be selected before the
  // download defines it.
  ok = SelectPatternId(pdev, level) && ok;
  ok = DownloadPattern(pdev, header, std::span<const BYTE>(BrushDitherBits(*solid), bytes)) && ok;
  // The level is recorded even after a failed write, so the next fill at this level only selects
  // the pattern.
  state.greyLevel = level;
  return ok;
}
