// Device-font widths and metrics: the width table of an entry, the em-size rescaling of
// its metrics, and the glyph, extent and advance answers of the font hooks.
#include "text/font_metrics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "core/pdev.h"

namespace {

// Em sizes a style word can ask for: the first rule whose bits it has wins; the em is
// resolution × numerator / denominator dots.
struct EmSizeRule {
  // Bits tested against an entry's style word; any one of them present selects the rule.
  DWORD styleBits;
  LONG numerator;
  LONG denominator;
};
// Order matters because find_if takes the first matching row, so a style word carrying both 0x0800
// and 0x0006 gets 31/72. At 600 dpi that rule gives an em of 600 × 31 / 72 = 258 dots.
constexpr EmSizeRule kEmSizeRules[] = {
    {0x0800, 31, 72},
    {0x0100, 625, 720},
    {0x0400, 102, 72},
    {0x0006, 12, 72},
    {0x0008, 85, 720},
};
// Compared with the matched rule's bits, not with the style word, so the division happens only
// when no earlier row matched.
constexpr DWORD kStyleSmallEm = 0x0006;  // the rule that also divides the smallest size by 6
// Replaces flInfo outright after rescaling, so any other bits the stored metrics had are dropped.
constexpr ULONG kScaledFlInfo = FM_INFO_INTEGER_WIDTH | FM_INFO_TECH_BITMAP;
constexpr ULONG kMonochromeClearedFlInfo = FM_INFO_FAMILY_EQUIV;  // bit 27

constexpr LONG kNotionalEm = 1000;

// Double-byte widths follow the 256 single-byte ones, 189 trail codes per lead byte; the
// Shift-JIS lead bytes 0x81-0x9F and 0xE0-0xFC are folded together.
constexpr ULONG kFirstDoubleByteCode = 0x8140;
constexpr ULONG kLastDoubleByteCode = 0xFCFC;
constexpr ULONG kLeadGapFirst = 0x9FFD;
constexpr ULONG kLeadGapLast = 0xE03F;
constexpr ULONG kFirstTrail = 0x40;
constexpr ULONG kLastTrail = 0xFC;
constexpr ULONG kTrailsPerLead = 189;
constexpr ULONG kDoubleByteWidthsAt = 256;

bool ApplyTransform(XFORMOBJ* xform, ULONG mode, LONG x, LONG y, POINTL& out) {
  POINTL in{x, y};
  return xform && XFORMOBJ_bApplyXform(xform, mode, 1, &in, &out);
}

// 28.4 rounded to a whole dot.
LONG RoundFix(LONGLONG value) { return static_cast<LONG>((value + 8) & ~LONGLONG{15}); }

POINTE UnitVector(const POINTL& v) {
  const double length = std::hypot(double(v.x), double(v.y));
  // A zero vector yields (0, 0) instead of dividing by zero.
  if (length == 0) return POINTE{0, 0};
  return POINTE{static_cast<FLOATL>(v.x / length), static_cast<FLOATL>(v.y / length)};
}

// The smallest internal leading, in points, for a pitch-and-family byte and a size.
LONG MinimumLeadingPoints(BYTE pitchAndFamily, LONG points) {
  // The family byte is tested bit by bit, and the Roman bit is tested first.
  if (pitchAndFamily & FF_ROMAN) return 2;
  if (pitchAndFamily & FF_SWISS) return points < 13 ? 2 : points < 14 ? 3 : 4;
  // Other families get 19.6% of the size, truncated: 12 points gives 2.
  return points * 196 / 1000;
}

}  // namespace

ULONG DoubleByteWidthIndex(ULONG code) {
  const ULONG trail = code & 0xFF;
  // Trail bytes 0x40 to 0xFC are 189 values, matching kTrailsPerLead.
  const bool valid = code >= kFirstDoubleByteCode && code <= kLastDoubleByteCode &&
                     (code < kLeadGapFirst || code > kLeadGapLast) && trail >= kFirstTrail && trail <= kLastTrail;
  // Codes outside the layout, including trail bytes below 0x40 or above 0xFC, fall back to 256,
  // the same slot as 0x8140, so they share its width.
  if (!valid) return kDoubleByteWidthsAt;
  // Adding 0x4000 below the gap moves lead 0x81 to 0xC1, so subtracting 0xC100 numbers 0x81 to
  // 0x9F as rows 0 to 30 and 0xE0 on from 31. 0x8240 gives 256 + 189 = 445; 0xE040 gives 256 + 31
  // × 189.
  const ULONG folded = code + (code < kLeadGapFirst ? 0x4000 : 0) - 0xC100;
  return kDoubleByteWidthsAt + trail - kFirstTrail + kTrailsPerLead * (folded >> 8);
}

void ScaleEmSize(IFIMETRICS& ifi, DWORD style, WORD resolution) {
  const auto* rule = std::find_if(std::begin(kEmSizeRules), std::end(kEmSizeRules),
                                  [&](const EmSizeRule& candidate) { return (style & candidate.styleBits) != 0; });
  // A style with none of the rule bits leaves `ifi` exactly as given, flInfo included.
  if (rule == std::end(kEmSizeRules)) return;
  const LONG em = LONG{resolution} * rule->numerator / rule->denominator;
  ifi.fwdUnitsPerEm = static_cast<FWORD>(em);
  // fwdLowestPPEm is divided, not rescaled by em / 1000 like the fields below.
  if (rule->styleBits == kStyleSmallEm) ifi.fwdLowestPPEm = static_cast<FWORD>(ifi.fwdLowestPPEm / 6);
  // Each listed field goes from thousandths of the em to the new em: an ascender of 800 with an em
  // of 258 becomes 800 × 258 / 1000 = 206, truncated toward zero.
  const auto scale = [&](FWORD& value) { value = static_cast<FWORD>(LONG{value} * em / kNotionalEm); };
  for (FWORD* field : {&ifi.fwdWinAscender, &ifi.fwdWinDescender, &ifi.fwdMacAscender, &ifi.fwdMacDescender,
                       &ifi.fwdMacLineGap, &ifi.fwdTypoAscender, &ifi.fwdAveCharWidth, &ifi.fwdMaxCharInc,
                       &ifi.fwdCapHeight, &ifi.fwdXHeight, &ifi.fwdUnderscorePosition, &ifi.fwdStrikeoutPosition})
    scale(*field);
  // Cap and x height are scaled a second time by resolution / 600. This leaves them unchanged at
  // 600 dpi and doubles them at 1200.
  ifi.fwdCapHeight = static_cast<FWORD>(LONG{ifi.fwdCapHeight} * resolution / 600);
  ifi.fwdXHeight = static_cast<FWORD>(LONG{ifi.fwdXHeight} * resolution / 600);
  ifi.flInfo = kScaledFlInfo;
}

const IFIMETRICS* QueriedMetrics(PDEV& pdev, DWORD index) {
  DEVICEFONTS& fonts = pdev.fonts;
  const FontList& directory = fonts.lists.directory;
  // Both bounds are checked because the cache vector and the directory are sized separately.
  if (index >= directory.Count() || index >= fonts.queriedMetrics.size()) return nullptr;
  std::vector<ULONGLONG>& copy = fonts.queriedMetrics[index];
  // An empty vector means the copy is not made yet. A missing block leaves it empty, so a later
  // call tries again.
  if (copy.empty()) {
    const FontMetricsBlock* block = directory.Metrics(index);
    if (!block) return nullptr;
    const IFIMETRICS& source = block->Ifi();
    // ULONGLONG storage keeps the copy 8-byte aligned for the IFIMETRICS cast. cjThis is rounded
    // up to whole words, so 250 bytes take 32 words, and the zero fill covers the padding.
    copy.assign((source.cjThis + sizeof(ULONGLONG) - 1) / sizeof(ULONGLONG), 0);
    std::memcpy(copy.data(), &source, source.cjThis);
    auto& ifi = *reinterpret_cast<IFIMETRICS*>(copy.data());
    ScaleEmSize(ifi, directory.Entry(index).style, pdev.resolution);
    if (pdev.model.info && (pdev.model.info->capFlags & CAP_MONOCHROME)) ifi.flInfo &= ~kMonochromeClearedFlInfo;
  }
  // The pointer is into the cached vector. It stays usable only while that vector is neither
  // reassigned nor resized.
  return reinterpret_cast<const IFIMETRICS*>(copy.data());
}

LONG CharWidth(const PDEV& pdev, const FontList& list, DWORD entry, ULONG code) {
  const FontMetricsBlock* block = entry < list.Count() ? list.Metrics(entry) : nullptr;
  if (!block) return 0;
  const IFIMETRICS& ifi = block->Ifi();
  LONG width;
  if (code < kDoubleByteWidthsAt) {
    width = block->Widths()[code];
  } else if (ifi.flInfo & FM_INFO_DBCS_FIXED_PITCH) {
    width = ifi.fwdMaxCharInc;
  } else {
    // A code whose index lies past the table (every code of a single-byte face) takes the
    // widest advance rather than reading beyond the widths.
    const ULONG index = DoubleByteWidthIndex(code);
    width = index < block->WidthCount() ? block->Widths()[index] : ifi.fwdMaxCharInc;
  }
  // Any of the four low style bits switches the unit to 6000ths of the resolution: a width of 1000
  // at 600 dpi becomes 100 dots. These bits overlap the 0x0006 and 0x0008 em rules of ScaleEmSize.
  if (list.Entry(entry).style & kStyleWidthsPerResolution) width = width * pdev.resolution / 6000;
  return width;
}

LONG TransformedLength(XFORMOBJ* xform, LONG x, LONG y, ULONG mode) {
  POINTL out;
  if (!ApplyTransform(xform, mode, x, y, out)) return 0;
  // hypot drops direction, so the result is never negative; callers that need a sign restore it
  // themselves.
  return static_cast<LONG>(std::lround(std::hypot(double(out.x), double(out.y))));
}

BOOL QueryGlyphMetrics(const PDEV& pdev, const REALIZEDFONT& font, DWORD entry, HGLYPH glyph, GLYPHDATA& out) {
  POINTL advance;
  // (4096, 0) is the transformed advance of a 4096-unit width; multiplying by width and shifting
  // by 12 below turns it into this glyph's advance.
  if (!font.ifi || !ApplyTransform(font.xform, XF_LTOFX, 4096, 0, advance)) return FALSE;
  const LONGLONG width = CharWidth(pdev, pdev.fonts.lists.directory, entry, glyph);
  const LONGLONG length = TransformedLength(font.xform, 4096, 0, XF_LTOFX);
  out = GLYPHDATA{};
  out.hg = glyph;
  out.fxA = 0;
  // With width 500 and a transformed length of 16384 (1024 dots in 28.4), 500 × 16384 >> 12 =
  // 2000. That is already a whole 125 dots, so RoundFix keeps 2000.
  out.fxD = out.fxAB = RoundFix(width * length >> 12);
  // The rounded 28.4 components are multiplied by 2^32, which places them in the upper half of
  // QuadPart.
  out.ptqD.x.QuadPart = LONGLONG{RoundFix(width * advance.x >> 12)} * 0x100000000LL;
  out.ptqD.y.QuadPart = LONGLONG{RoundFix(width * advance.y >> 12)} * 0x100000000LL;
  const RECTL& box = font.ifi->rclFontBox;
  const LONG top = RoundFix(TransformedLength(font.xform, 0, box.top, XF_LTOFX));
  const LONG bottom = RoundFix(TransformedLength(font.xform, 0, box.bottom, XF_LTOFX));
  // TransformedLength loses the sign, so the font box's own sign is put back on each ink edge.
  out.fxInkTop = box.top < 0 ? -top : top;
  out.fxInkBottom = box.bottom < 0 ? -bottom : bottom;
  return TRUE;
}

BOOL QueryMaxExtents(const PDEV& pdev, const REALIZEDFONT& font, FD_DEVICEMETRICS& out) {
  POINTL base, side;
  XFORML matrix;
  // Base is the transformed em along x and side the transformed em along negative y. All three
  // transform queries must succeed before anything is written to `out`.
  if (!font.ifi || !ApplyTransform(font.xform, XF_LTOFX, kNotionalEm, 0, base) ||
      !ApplyTransform(font.xform, XF_LTOFX, 0, -kNotionalEm, side) ||
      XFORMOBJ_iGetXform(font.xform, &matrix) == DDI_ERROR)
    return FALSE;
  const IFIMETRICS& ifi = *font.ifi;
  const RECTL& box = ifi.rclFontBox;
  const bool fixedPitch = (ifi.jWinPitchAndFamily & FIXED_PITCH) != 0;
  const bool dbcsFixed = (ifi.flInfo & FM_INFO_DBCS_FIXED_PITCH) != 0;
  LONG descender = box.bottom < 0 ? -box.bottom : box.bottom;
  // A fixed-pitch single-byte face reserves the rest of its em below the baseline.
  if (fixedPitch && !dbcsFixed) descender += box.bottom - box.top + kNotionalEm;

  out = FD_DEVICEMETRICS{};
  out.pteBase = UnitVector(base);
  out.pteSide = UnitVector(side);
  out.fxMaxAscender = TransformedLength(font.xform, 0, box.top, XF_LTOFX);
  out.fxMaxDescender = TransformedLength(font.xform, 0, descender, XF_LTOFX);
  out.lD = TransformedLength(font.xform, ifi.fwdMaxCharInc, 0, XF_LTOL);
  // If one of these four transforms fails, its point keeps the zero from the reset above.
  ApplyTransform(font.xform, XF_LTOL, 0, -ifi.fwdUnderscorePosition, out.ptlUnderline1);
  ApplyTransform(font.xform, XF_LTOL, 0, -ifi.fwdStrikeoutPosition, out.ptlStrikeOut);
  ApplyTransform(font.xform, XF_LTOL, 0, ifi.fwdUnderscoreSize, out.ptlULThickness);
  ApplyTransform(font.xform, XF_LTOL, 0, ifi.fwdUnderscoreSize, out.ptlSOThickness);
  out.cxMax = static_cast<ULONG>(out.lD);
  // Ascender plus descender in 28.4, rounded up to whole dots: 1600 + 400 = 2000 gives 2015 >> 4 =
  // 125.
  out.cyMax = static_cast<ULONG>((out.fxMaxAscender + out.fxMaxDescender + 15) >> 4);
  out.fdxQuantized = FD_XFORM{matrix.eM11, matrix.eM12, matrix.eM21, matrix.eM22};

  // Minimum leading is filled only for proportional single-byte faces. The resolution test also
  // keeps the divisions below from dividing by zero.
  if (!fixedPitch && !dbcsFixed && pdev.resolution > 0) {
    const LONG emDots = TransformedLength(font.xform, 0, ifi.fwdUnitsPerEm, XF_LTOL);
    // At 600 dpi an em of 100 dots is 100 × 72 / 600 = 12 points. A Swiss face then needs 2
    // points, which is 2 × 600 / 72 = 16 dots.
    const LONG points = emDots * 72 / pdev.resolution;
    const LONG minimum = MinimumLeadingPoints(ifi.jWinPitchAndFamily, points) * pdev.resolution / 72;
    const LONG ownLeading = TransformedLength(
        font.xform, 0, std::max<LONG>(0, LONG{ifi.fwdWinAscender} + ifi.fwdWinDescender - ifi.fwdUnitsPerEm), XF_LTOL);
    out.lMinD = std::max<LONG>(0, minimum - ownLeading);
  }
  return TRUE;
}

BOOL QueryAdvanceWidths(const PDEV& pdev, const REALIZEDFONT& font, DWORD entry, const HGLYPH* glyphs,
                        USHORT* widths, ULONG count) {
  // A zero count is accepted with null arrays; any other count needs both arrays.
  if (!font.xform || (count && (!glyphs || !widths))) return FALSE;
  const LONGLONG length = TransformedLength(font.xform, 4096, 0, XF_LTOFX);
  const FontList& list = pdev.fonts.lists.directory;
  for (ULONG i = 0; i < count; ++i)
    widths[i] = static_cast<USHORT>(((length * CharWidth(pdev, list, entry, glyphs[i]) >> 12) + 8) & 0xFFF0);
  return TRUE;
}
