#include "vector/path_hooks.h"

#include <algorithm>
#include <array>

#include "core/pdev.h"
#include "raster/brushes.h"
#include "raster/clip_rectangles.h"
#include "raster/colour_substitution.h"
#include "raster/palettes.h"
#include "vector/brush_fill.h"
#include "vector/hpgl_output.h"
#include "vector/line_attributes.h"
#include "vector/mix.h"
#include "vector/path_output.h"
#include "vector/pen_transform.h"

namespace {

// The solid colour of a brush that has none: a pattern brush.
constexpr ULONG kNoSolidColour = 0xFFFFFFFF;
// The palette of fills without a source and of HP-GL/2 pens.
constexpr LONG kPathPalette = 5;
constexpr LONG kPlotterUnitsPerInch = 1016;
constexpr LONG kEvenOddRule = 0;  // FP0
constexpr LONG kWindingRule = 1;  // FP1
// The largest pattern one download carries; fills of larger patterns go to the engine.
constexpr ULONG kLargestPatternBytes = 32755;

// fOverPrint bit 1: solid black paths overprint (merge 0xA8 instead of replacing).
constexpr SHORT kOverprintBlackPaths = 0x2;
constexpr BYTE kOverprintRop3 = 0xA8;
constexpr std::array<BYTE, 3> kOverprintedRop3 = {0xB8, 0xF0, 0xFC};

// The ROP4s (background << 8 | foreground) with a different background the printer still
// draws: pattern AND, copy or OR where the pattern is set, the destination kept elsewhere.
// They draw in transparent mode.
constexpr std::array<ULONG, 3> kMaskedPatternRop4 = {0xAAA0, 0xAAF0, 0xAAFA};

enum class ClipKind { Page, Rectangle, Complex };

ClipKind KindOf(const CLIPOBJ* clip) {
  if (!clip) return ClipKind::Page;
  switch (clip->iDComplexity) {
    case DC_RECT: return ClipKind::Rectangle;
    case DC_COMPLEX: return ClipKind::Complex;
    default: return ClipKind::Page;
  }
}

bool IsEllipse(const PATHOBJ& path) { return (path.fl & PO_ELLIPSE) != 0; }
bool IsPatternBrush(const BRUSHOBJ& brush) { return brush.iSolidColor == kNoSolidColour; }
bool IsSolidBlack(const BRUSHOBJ& brush) { return !IsPatternBrush(brush) && SolidBrushColour(brush) == 0; }

bool IsGeometric(const LINEATTRS* line) { return line && (line->fl & LA_GEOMETRIC); }
bool IsStyled(const LINEATTRS& line) {
  return (line.fl & (LA_ALTERNATE | LA_STYLED)) != 0 || (line.cstyle != 0 && line.pstyle != nullptr);
}
// A cosmetic pen's width in dots; 0 draws as 1.
LONG CosmeticWidth(const LINEATTRS* line) { return line && line->elWidth.l > 1 ? line->elWidth.l : 1; }

// What the printer cannot draw of a pen: a pattern, a geometric pen that is styled or
// cut by a complex clip, and a pen the transform does not keep round and even.
bool RefusesPen(const BRUSHOBJ& pen, const LINEATTRS* line, XFORMOBJ* transform, ClipKind clip) {
  if (IsPatternBrush(pen)) return true;
  const bool geometric = IsGeometric(line);
  if (geometric && (clip == ClipKind::Complex || IsStyled(*line))) return true;
  return (geometric || CosmeticWidth(line) != 1) && !KeepsPenShape(transform);
}

// The merge of a solid drawing: with black overprinting on, solid black replaces nothing.
LONG MergeOf(const PDEV& pdev, BYTE rop3, bool solidBlack) {
  const bool overprint = solidBlack && (pdev.devmode.fOverPrint & kOverprintBlackPaths);
  if (overprint && std::ranges::find(kOverprintedRop3, rop3) != kOverprintedRop3.end()) return kOverprintRop3;
  return rop3;
}

// How a fill mix draws: its merge, and whether in transparent mode.
struct FillMerge {
  LONG merge;
  bool transparent;
};

// The merge of a fill mix (foreground R2 code in the low byte, background in the next);
// false for a pair the printer cannot draw.
bool FillMergeOf(const PDEV& pdev, MIX mix, const BRUSHOBJ& brush, FillMerge& result) {
  const BYTE foreground = Rop3OfMix(mix & 0xFF);
  const BYTE background = Rop3OfMix((mix >> 8) & 0xFF);
  if (foreground == background) {
    result = FillMerge{MergeOf(pdev, foreground, IsSolidBlack(brush)), false};
    return true;
  }
  const ULONG rop4 = static_cast<ULONG>(background) << 8 | foreground;
  if (std::ranges::find(kMaskedPatternRop4, rop4) == kMaskedPatternRop4.end()) return false;
  result = FillMerge{foreground, true};
  return true;
}

// A pattern larger than one download: the engine fills it.
bool RefusesFillBrush(BRUSHOBJ* brush) {
  if (!IsPatternBrush(*brush)) return false;
  const RBRUSH* realized = RealizedBrush(brush);
  return realized && BrushPatternBytes24(*realized) > kLargestPatternBytes;
}

// The input window of the clip: a rectangle clip's bounds, else the whole page (a complex
// clip narrows it per rectangle when drawing).
BOOL SetPathWindow(PDEV& pdev, const CLIPOBJ* clip) {
  return KindOf(clip) == ClipKind::Rectangle ? SetInputWindow(pdev, clip->rclBounds) : ClearInputWindow(pdev);
}

// Colour pages draw paths with the pens of their own palette. The pen widths belong to
// the palette too: after a switch the printer's width is not the one last sent.
BOOL SelectPathPalette(PDEV& pdev) {
  if (!IsColourMode(pdev.devmode)) return TRUE;
  const LONG before = pdev.palettes.current;
  if (!SelectPalette(pdev, kPathPalette)) return FALSE;
  if (before != kPathPalette) ForgetHpglCaches(pdev, kCachePenWidth);
  return TRUE;
}

// The line attributes and the pen colour of a stroke.
BOOL SetStrokePen(PDEV& pdev, const BRUSHOBJ& pen, const LINEATTRS* line, XFORMOBJ* transform) {
  return SetLineAttributes(pdev, line, transform) && SetPenFromColour(pdev, SolidBrushColour(pen));
}

// After an ellipse: the page's input points and one user unit per dot again.
BOOL RestorePlotScale(PDEV& pdev) {
  return SetInputPoints(pdev, 0, 0, kPlotterUnitsPerInch, kPlotterUnitsPerInch) &&
         SetScale(pdev, pdev.resolution, pdev.resolution);
}

// The path into the polygon buffer (the ellipse shortcut for ellipses), closed with PM2.
// A path that cannot be expressed fails with nothing written.
BOOL WritePolygon(PDEV& pdev, PATHOBJ* path, bool edgeOnly) {
  const bool ellipse = IsEllipse(*path);
  pdev.hpgl.pathState |= kPathPolygonMode;
  const BOOL written = ellipse ? WriteEllipse(pdev, path)
                       : edgeOnly ? WriteClipPolygon(pdev, path)
                                  : WritePath(pdev, path, FALSE);
  pdev.hpgl.pathState &= ~kPathPolygonMode;
  if (!written || !WriteHpgl(pdev, "PM2")) return FALSE;
  return !ellipse || RestorePlotScale(pdev);
}

// `draw` once, or under a complex clip once per clip rectangle inside its input window.
template <typename Draw>
BOOL PerClipRectangle(PDEV& pdev, CLIPOBJ* clip, Draw draw) {
  if (KindOf(clip) != ClipKind::Complex) return draw();
  return ForEachClipRectangle(clip, clip->rclBounds,
                              [&](const RECTL& rectangle) { return SetInputWindow(pdev, rectangle) && draw(); });
}

// FP with the fill rule of the call, between TR and TR0 in transparent mode.
BOOL FillWithRule(PDEV& pdev, FLONG options, bool transparent) {
  if (transparent && !SetTransparency(pdev, TRUE)) return FALSE;
  if (!FillPolygon(pdev, options == FP_WINDINGMODE ? kWindingRule : kEvenOddRule)) return FALSE;
  return !transparent || SetTransparency(pdev, FALSE);
}

// The answer of a hook that does not draw: FALSE once the output failed, TRUE while
// drawing is suppressed.
bool Skips(const PDEV& pdev, BOOL& answer) {
  if (pdev.flags & kDocOutputFailed) {
    answer = FALSE;
    return true;
  }
  if (pdev.flags & kDocTextSuppressed) {
    answer = TRUE;
    return true;
  }
  return false;
}

// The fill of a polygon whose refusals the caller has checked: window, palette, the
// polygon, merge, fill type, FP per clip rectangle.
BOOL Fill(PDEV& pdev, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush, const FillMerge& merge, FLONG options) {
  if (!SetPathWindow(pdev, clip) || !SelectPathPalette(pdev) || !WritePolygon(pdev, path, false)) return FALSE;
  if (!SetMergeControl(pdev, merge.merge)) return FALSE;
  BrushFill fills = BrushFill::DrawsNothing;
  if (!SetFillFromBrush(pdev, brush, merge.transparent, fills)) return FALSE;
  if (fills == BrushFill::DrawsNothing) return TRUE;
  return PerClipRectangle(pdev, clip, [&] { return FillWithRule(pdev, options, merge.transparent); });
}

}  // namespace

BOOL VectorStrokePath(PDEV& pdev, SURFOBJ*, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL*,
                      LINEATTRS* plineattrs, MIX mix) {
  BOOL answer = FALSE;
  if (Skips(pdev, answer)) return answer;
  if (!ppo || !pbo) return FALSE;
  const ClipKind clip = KindOf(pco);
  if (RefusesPen(*pbo, plineattrs, pxo, clip)) return FALSE;
  // The edge-only polygon of a clipped stroke has no curves.
  const bool edgePolygon = clip == ClipKind::Complex && !IsEllipse(*ppo);
  if (edgePolygon && (ppo->fl & PO_BEZIERS)) return FALSE;

  if (!SetMergeControl(pdev, MergeOf(pdev, Rop3OfMix(mix), IsSolidBlack(*pbo)))) return FALSE;
  if (!SetPathWindow(pdev, pco) || !SelectPathPalette(pdev) || !SetStrokePen(pdev, *pbo, plineattrs, pxo))
    return FALSE;
  if (!edgePolygon && !IsEllipse(*ppo)) return WritePath(pdev, ppo, TRUE);
  if (!WritePolygon(pdev, ppo, edgePolygon)) return FALSE;
  return PerClipRectangle(pdev, pco, [&] { return WriteHpgl(pdev, "EP"); });
}

BOOL VectorFillPath(PDEV& pdev, SURFOBJ*, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL*, MIX mix,
                    FLONG flOptions) {
  BOOL answer = FALSE;
  if (Skips(pdev, answer)) return answer;
  if (!ppo || !pbo || RefusesFillBrush(pbo)) return FALSE;
  FillMerge merge{};
  if (!FillMergeOf(pdev, mix, *pbo, merge)) return FALSE;
  return Fill(pdev, ppo, pco, pbo, merge, flOptions);
}

BOOL VectorStrokeAndFillPath(PDEV& pdev, SURFOBJ*, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                             BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL*, MIX mixFill,
                             FLONG flOptions) {
  BOOL answer = FALSE;
  if (Skips(pdev, answer)) return answer;
  if (!ppo || !pboStroke || !pboFill) return FALSE;
  // A complex clip is the engine's to break down, as for winding fills.
  const ClipKind clip = KindOf(pco);
  if (clip == ClipKind::Complex || RefusesPen(*pboStroke, plineattrs, pxo, clip) || RefusesFillBrush(pboFill))
    return FALSE;
  FillMerge merge{};
  if (!FillMergeOf(pdev, mixFill, *pboFill, merge)) return FALSE;

  if (!Fill(pdev, ppo, pco, pboFill, merge, flOptions)) return FALSE;
  if (!SetMergeControl(pdev, MergeOf(pdev, Rop3OfMix(mixFill), IsSolidBlack(*pboStroke)))) return FALSE;
  return SetStrokePen(pdev, *pboStroke, plineattrs, pxo) && WriteHpgl(pdev, "EP");
}
