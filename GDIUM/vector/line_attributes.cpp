#include "vector/line_attributes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>

#include "core/pdev.h"
#include "vector/hpgl_output.h"

namespace {

constexpr WORD kDetailDriverExpand = 0x1;  // "UDfDriverExpand": the driver scales the page
constexpr WORD kDetailAdjustLines = 0x8;   // "UDAdjLine": no pen thinner than 0.051 mm
constexpr LONG kThinnestAdjustedPen = 13;  // 0.051 mm in 24.8

constexpr LONG kFixedOne = 256;  // 1.0 in 24.8
// HP-GL/2 takes miter limits up to 32767; GDI's are floats of any size.
constexpr double kLargestMiterLimit = 32767;

// LA codes indexed by GDI's ENDCAP_ and JOIN_ codes.
constexpr std::array<LONG, 3> kLineEndCodes = {4, 2, 1};   // round, square, butt
constexpr std::array<LONG, 3> kLineJoinCodes = {4, 5, 1};  // round, bevel, miter
static_assert(ENDCAP_ROUND == 0 && ENDCAP_SQUARE == 1 && ENDCAP_BUTT == 2);
static_assert(JOIN_ROUND == 0 && JOIN_BEVEL == 1 && JOIN_MITER == 2);

struct LineEnds {
  LONG end;
  LONG join;
  LONG miterLimit;  // 24.8
};

// Without attributes: round ends, mitered joins, limit 10, 0.262 mm.
constexpr LineEnds kDefaultEnds{4, 1, 10 * kFixedOne};
constexpr LONG kDefaultPenWidth = 67;

// The dots of one user style unit, and the UL pattern of LA_ALTERNATE (every other dot
// comes out as a 1 mm pattern of two equal gaps).
constexpr LONG kStyleUnitsPerInch = 25;
constexpr LONG kAlternateGaps[] = {1, 1};
constexpr LONG kAlternatePattern = kFixedOne;
static_assert(kMaxUserStyleGaps <= kCachedStyleValues, "every pattern sent must fit the cache");

constexpr LONG kUserLineType = 1;     // LT1: UL pattern 1
constexpr LONG kAbsolutePattern = 1;  // LT mode 1: pattern length in millimetres

// "UL1" and a comma and number for each gap, ";".
constexpr size_t kUserPatternText = 4 + kMaxUserStyleGaps * 12;

// What a pen asks of the printer, worked out before anything is written.
struct PenPlan {
  bool geometric = false;
  LineEnds ends = kDefaultEnds;
  LONG width = kDefaultPenWidth;  // 24.8 mm
  bool thin = false;
  std::array<LONG, kMaxUserStyleGaps> gaps{};
  ULONG gapCount = 0;  // 0: solid
  LONG pattern = 0;    // 24.8 mm, the sum of the gaps
};

bool InLong(double value) {
  return value >= static_cast<double>(std::numeric_limits<LONG>::min()) &&
         value <= static_cast<double>(std::numeric_limits<LONG>::max());
}

// The 24.8 millimetre value PW sends for a pen `dots` wide (0 counts as 1): the driver's
// scaling applied, truncated, raised to 0.051 mm under "UDAdjLine"; -1 when the width is
// negative, not a number or too wide. Integer widths come out exact: dots × scaling ×
// 65024 / (1000 × 10 × resolution) is one correctly rounded division.
LONG PenWidthValue(const PDEV& pdev, double dots) {
  if (!(dots >= 0) || pdev.resolution == 0) return -1;
  if (dots == 0) dots = 1;
  const double scaling = (pdev.devmode.DetailFlags & kDetailDriverExpand) ? pdev.geometry.scaling : 1000.0;
  const double value = std::floor(dots * scaling * 65024.0 / (1000.0 * 10.0 * pdev.resolution));
  if (!InLong(value)) return -1;
  LONG width = static_cast<LONG>(value);
  if ((pdev.devmode.DetailFlags & kDetailAdjustLines) && width < kThinnestAdjustedPen) width = kThinnestAdjustedPen;
  return width;
}

// The world-to-device scale of a geometric width: the square root of the transform's
// area factor (1 without a transform).
double TransformScale(XFORMOBJ* transform) {
  XFORML m{};
  if (transform == nullptr || XFORMOBJ_iGetXform(transform, &m) == DDI_ERROR) return 1.0;
  return std::sqrt(std::fabs(static_cast<double>(m.eM11) * m.eM22 - static_cast<double>(m.eM12) * m.eM21));
}

// The UL gaps of a cosmetic style in dots: each value × (resolution / 25). GDI repeats
// its array with dashes and gaps alternating, UL restarts at a dash: an odd count goes
// out twice. A style that starts with a gap is turned by one value. The pattern length
// is their sum in 24.8 millimetres. False for what UL cannot carry.
bool PlanUserStyle(const PDEV& pdev, const LINEATTRS& line, PenPlan& plan) {
  if (line.pstyle == nullptr) return false;
  const std::span<const FLOAT_LONG> style(line.pstyle, line.cstyle);
  const ULONG count = line.cstyle % 2 == 0 ? line.cstyle : 2 * line.cstyle;
  if (count > kMaxUserStyleGaps) return false;
  const LONGLONG unit = pdev.resolution / kStyleUnitsPerInch;
  const ULONG turn = (line.fl & LA_STARTGAP) ? 1 : 0;
  LONGLONG sum = 0;
  for (ULONG i = 0; i < count; ++i) {
    const LONG value = style[(i + turn) % style.size()].l;
    const LONGLONG gap = unit * value;
    if (value < 0 || gap > std::numeric_limits<LONG>::max()) return false;
    plan.gaps[i] = static_cast<LONG>(gap);
    sum += gap;
  }
  const LONGLONG pattern = sum * 2540 * kFixedOne / (LONGLONG{pdev.resolution} * 100);
  if (sum == 0 || pattern > std::numeric_limits<LONG>::max()) return false;
  plan.gapCount = count;
  plan.pattern = static_cast<LONG>(pattern);
  return true;
}

bool PlanGeometric(const PDEV& pdev, const LINEATTRS& line, XFORMOBJ* transform, PenPlan& plan) {
  // HP-GL/2 dashes only cosmetic lines here; a styled geometric line is the engine's.
  if (line.cstyle != 0) return false;
  if (line.iEndCap >= kLineEndCodes.size() || line.iJoin >= kLineJoinCodes.size()) return false;
  if (std::isnan(line.eMiterLimit)) return false;
  const double miter = std::fmin(std::fmax(static_cast<double>(line.eMiterLimit), 1.0), kLargestMiterLimit);
  plan.geometric = true;
  plan.ends = LineEnds{kLineEndCodes[line.iEndCap], kLineJoinCodes[line.iJoin], static_cast<LONG>(miter * kFixedOne)};
  const double width = static_cast<double>(line.elWidth.e) * TransformScale(transform);
  plan.width = PenWidthValue(pdev, width);
  plan.thin = width <= 1.0;
  return plan.width >= 0;
}

bool PlanCosmetic(const PDEV& pdev, const LINEATTRS& line, PenPlan& plan) {
  plan.width = PenWidthValue(pdev, line.elWidth.l);
  plan.thin = line.elWidth.l <= 1;
  if (plan.width < 0) return false;
  if (line.fl & LA_ALTERNATE) {
    std::copy(std::begin(kAlternateGaps), std::end(kAlternateGaps), plan.gaps.begin());
    plan.gapCount = std::size(kAlternateGaps);
    plan.pattern = kAlternatePattern;
    return true;
  }
  return line.cstyle == 0 || PlanUserStyle(pdev, line, plan);
}

// LA1,<end>,2,<join>,3,<miter limit> when any of them changed.
BOOL SetLineEnds(PDEV& pdev, const LineEnds& ends) {
  HPGLSTATE& state = pdev.hpgl;
  if (HpglCacheKnown(state, kCacheLineAttributes) && state.lineEnd == ends.end &&
      state.lineJoin == ends.join && state.miterLimit == ends.miterLimit)
    return TRUE;
  if (!WriteHpgl(pdev, "LA1,%d,2,%d,3,%f", {ends.end, ends.join, ends.miterLimit})) return FALSE;
  state.lineEnd = ends.end;
  state.lineJoin = ends.join;
  state.miterLimit = ends.miterLimit;
  state.known |= kCacheLineAttributes;
  return TRUE;
}

// PW<width> when the width or its kind changed.
BOOL SetPenWidth(PDEV& pdev, LONG width, LONG kind, bool thin) {
  HPGLSTATE& state = pdev.hpgl;
  if (HpglCacheKnown(state, kCachePenWidth) && state.penWidth == width && state.penKind == kind) {
    state.thinPen = thin;
    return TRUE;
  }
  if (!WriteHpgl(pdev, "PW%f", {width})) return FALSE;
  state.penWidth = width;
  state.penKind = kind;
  state.thinPen = thin;
  state.known |= kCachePenWidth;
  return TRUE;
}

// UL1,<gap>,...; when the pattern differs from the printer's.
BOOL SetUserPattern(PDEV& pdev, std::span<const LONG> gaps) {
  HPGLSTATE& state = pdev.hpgl;
  if (HpglCacheKnown(state, kCacheStyle) && state.styleCount == gaps.size() &&
      std::equal(gaps.begin(), gaps.end(), state.style))
    return TRUE;
  std::array<char, kUserPatternText> text;
  int used = FormatCommand(text, "UL1", {});
  for (const LONG gap : gaps) {
    const int length = used < 0 ? -1 : FormatCommand(std::span(text).subspan(static_cast<size_t>(used)), ",%d", {gap});
    used = length < 0 ? -1 : used + length;
  }
  if (used < 0 || static_cast<size_t>(used) == text.size()) return FALSE;
  text[static_cast<size_t>(used++)] = ';';
  if (!SetHpglMode(pdev, TRUE) || !WriteOutput(pdev, text.data(), static_cast<size_t>(used))) return FALSE;
  std::copy(gaps.begin(), gaps.end(), state.style);
  state.styleCount = static_cast<ULONG>(gaps.size());
  state.known |= kCacheStyle;
  return TRUE;
}

}  // namespace

BOOL SetLineAttributes(PDEV& pdev, const LINEATTRS* attributes, XFORMOBJ* transform) {
  PenPlan plan;
  if (attributes != nullptr) {
    const bool planned = (attributes->fl & LA_GEOMETRIC) ? PlanGeometric(pdev, *attributes, transform, plan)
                                                          : PlanCosmetic(pdev, *attributes, plan);
    if (!planned) return FALSE;
  }
  // The line ends belong to geometric lines (and to the defaults); cosmetic lines keep
  // whatever the printer has.
  if ((plan.geometric || attributes == nullptr) && !SetLineEnds(pdev, plan.ends)) return FALSE;
  if (!SetPenWidth(pdev, plan.width, plan.geometric || attributes == nullptr ? kPenGeometric : kPenCosmetic,
                   plan.thin))
    return FALSE;
  if (plan.gapCount == 0) return SetLineType(pdev, 0, 0, 0);
  return SetUserPattern(pdev, std::span(plan.gaps).first(plan.gapCount)) &&
         SetLineType(pdev, kUserLineType, plan.pattern, kAbsolutePattern);
}
