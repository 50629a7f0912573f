// The fill and pen choice of HP-GL/2 shapes: one place decides what a brush or a pen colour
// becomes, for the path hooks and the blit fills alike.
#include "vector/brush_fill.h"

#include "core/pdev.h"
#include "raster/brushes.h"
#include "raster/palettes.h"
#include "raster/patterns.h"
#include "vector/hpgl_output.h"

namespace {

constexpr ULONG kPatternBrush = 0xFFFFFFFF;  // iSolidColor of a brush that is not solid
constexpr LONG kFillSolid = 1;               // FT1: solid in the current pen
constexpr LONG kFillUserPattern = 22;        // FT22,<pattern id>
constexpr LONG kScreenSolid = 0;             // SV;
constexpr LONG kScreenUserPattern = 22;      // SV22,<pattern id>

bool OutputFailed(const PDEV& pdev) { return (pdev.flags & kDocOutputFailed) != 0; }

// A colour on the grey route: its grey-level pattern, downloaded once, and its id.
BOOL GreyPattern(PDEV& pdev, COLORREF colour, LONG& id) {
  id = Luminance(colour);
  return DownloadGreyPattern(pdev, colour);
}

}  // namespace

BOOL SetFillFromBrush(PDEV& pdev, BRUSHOBJ* brush, BOOL transparent, BrushFill& result) {
  result = BrushFill::DrawsNothing;
  if (OutputFailed(pdev)) return FALSE;
  if (!brush) return TRUE;
  result = BrushFill::Fills;
  if (brush->iSolidColor == kPatternBrush) {
    // A pattern the driver cannot realise is left to the engine.
    const RBRUSH* realized = RealizedBrush(brush);
    if (!realized || !DownloadBrushPattern(pdev, *realized, transparent, transparent && BrushHasMask(*realized)))
      return FALSE;
    return SetFillType(pdev, kFillUserPattern, BrushPatternId(*realized), 0);
  }
  const COLORREF colour = SolidBrushColour(*brush);
  if (IsColourRoute(pdev, colour)) {
    const BOOL pens = SetSolidColour(pdev, colour, FALSE);
    return SetFillType(pdev, kFillSolid, 0, 0) && pens;
  }
  LONG level = 0;
  if (!GreyPattern(pdev, colour, level)) return FALSE;
  return SetFillType(pdev, kFillUserPattern, level, 0);
}

BOOL SetPenFromColour(PDEV& pdev, COLORREF colour) {
  if (OutputFailed(pdev)) return FALSE;
  colour &= 0xFFFFFF;
  if (IsColourRoute(pdev, colour)) {
    const BOOL pens = SetSolidColour(pdev, colour, FALSE);
    return SetScreenedVectors(pdev, kScreenSolid, 0) && pens;
  }
  LONG level = 0;
  if (!GreyPattern(pdev, colour, level)) return FALSE;
  return SetScreenedVectors(pdev, kScreenUserPattern, level);
}
