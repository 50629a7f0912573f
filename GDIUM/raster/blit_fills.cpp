#include "raster/blit_fills.h"

#include "core/pdev.h"
#include "raster/clip_rectangles.h"
#include "raster/colour_substitution.h"
#include "raster/palettes.h"
#include "raster/raster_image.h"
#include "vector/brush_fill.h"
#include "vector/hpgl_output.h"
#include "vector/path_output.h"
#include "vector/plot_coordinates.h"

namespace {

constexpr LONG kFillPalette = 5;
// Destinations narrower or lower than this are filled rectangle by rectangle: the polygon
// of a thin clip costs more than its few rectangles.
constexpr LONG kSmallestPolygonFill = 16;
// A step long enough to survive any scaling, to learn which way the plotter axes run.
constexpr LONG kProbeStep = 1000;

constexpr ROP4 kMaskedPatternRop4s[] = {0xAAA0, 0xAAF0, 0xAAFA};

LONG Sign(LONG value) { return value < 0 ? -1 : 1; }

// A non-empty extent the scaling took to 0 stays one dot in its direction.
LONG AtLeastOneDot(LONG extent, LONG direction) { return extent != 0 ? extent : Sign(direction); }

// The drawing's rotation: the page's, plus the cell's turn while the orientation changed
// inside an N-up sheet.
LONG DrawingRotation(const PDEV& pdev) {
  const LONG turn = (pdev.flags & kDocNupOrientationChanged) ? pdev.geometry.cellRotation : 0;
  return pdev.pageSetup.pageRotation + turn;
}

// A pattern is laid in the drawing's own axes, so that it turns with the page.
BOOL FillPatternRectangle(PDEV& pdev, const RECTL& r) {
  const LONGLONG scaling = ImageScaling(pdev);
  const LONG width = AtLeastOneDot(static_cast<LONG>((r.right - r.left) * scaling / 1000), 1);
  const LONG height = AtLeastOneDot(static_cast<LONG>(-(r.bottom - r.top) * scaling / 1000), -1);
  const BOOL transparent = pdev.blit.transparentPattern;
  return SetRotation(pdev, DrawingRotation(pdev)) && (!transparent || SetTransparency(pdev, TRUE)) &&
         WriteHpgl(pdev, "RR%d,%d", {width, height}) && (!transparent || SetTransparency(pdev, FALSE)) &&
         SetRotation(pdev, pdev.pageSetup.pageRotation);
}

// A solid colour spans the plotter points of the rectangle's corners.
BOOL FillSolidRectangle(PDEV& pdev, const RECTL& r) {
  const POINTL from = PlotPoint(pdev, POINTL{r.left, r.top});
  const POINTL to = PlotPoint(pdev, POINTL{r.right, r.bottom});
  const POINTL probe = PlotPoint(pdev, POINTL{r.left + kProbeStep, r.top + kProbeStep});
  return WriteHpgl(pdev, "RR%d,%d",
                   {AtLeastOneDot(to.x - from.x, probe.x - from.x), AtLeastOneDot(to.y - from.y, probe.y - from.y)});
}

BOOL FillRectangle(PDEV& pdev, const RECTL& r, bool pattern) {
  if (!MoveTo(pdev, POINTL{r.left, r.top})) return FALSE;
  return pattern ? FillPatternRectangle(pdev, r) : FillSolidRectangle(pdev, r);
}

bool IsPatternBrush(const BRUSHOBJ* brush) { return brush != nullptr && brush->iSolidColor == 0xFFFFFFFF; }

BOOL SelectFillPalette(PDEV& pdev) { return !IsColourMode(pdev.devmode) || SelectPalette(pdev, kFillPalette); }

// The brush's fill type; `draws` false for a brush without colour.
BOOL SetBrushFill(PDEV& pdev, BRUSHOBJ* brush, bool& draws) {
  BrushFill fill = BrushFill::DrawsNothing;
  if (!SetFillFromBrush(pdev, brush, pdev.blit.transparentPattern, fill)) return FALSE;
  draws = fill == BrushFill::Fills;
  return TRUE;
}

// The engine's path of a clip, deleted with its owner.
class ClipPath {
 public:
  explicit ClipPath(CLIPOBJ* clip) : path_(CLIPOBJ_ppoGetPath(clip)) {}
  ~ClipPath() {
    if (path_ != nullptr) EngDeletePath(path_);
  }
  ClipPath(const ClipPath&) = delete;
  ClipPath& operator=(const ClipPath&) = delete;
  PATHOBJ* get() const { return path_; }

 private:
  PATHOBJ* path_;
};

BOOL FillClipPolygon(PDEV& pdev, CLIPOBJ* clip) {
  const ClipPath path(clip);
  if (path.get() == nullptr) return FALSE;
  pdev.hpgl.pathState |= kPathPolygonMode;
  const BOOL written = WritePath(pdev, path.get(), FALSE);
  pdev.hpgl.pathState &= ~static_cast<DWORD>(kPathPolygonMode);
  if (!written || !WriteHpgl(pdev, "PM2")) return FALSE;
  const BOOL transparent = pdev.blit.transparentPattern;
  return (!transparent || SetTransparency(pdev, TRUE)) && WriteHpgl(pdev, "FP%d", {0}) &&
         (!transparent || SetTransparency(pdev, FALSE));
}

}  // namespace

bool IsMaskedPatternRop4(ROP4 rop4) {
  for (const ROP4 masked : kMaskedPatternRop4s)
    if ((rop4 & 0xFFFF) == masked) return true;
  return false;
}

BOOL FillRectangles(PDEV& pdev, CLIPOBJ* clip, const RECTL& destination, BRUSHOBJ* brush, ROP4 rop4) {
  bool draws = false;
  if (!SetMergeControl(pdev, ForegroundRop3(rop4)) || !ClearInputWindow(pdev) || !SelectFillPalette(pdev) ||
      !SetBrushFill(pdev, brush, draws)) {
    return FALSE;
  }
  if (!draws) return TRUE;
  const bool pattern = IsPatternBrush(brush);
  return ForEachClipRectangle(clip, destination, [&](const RECTL& r) { return FillRectangle(pdev, r, pattern); });
}

BOOL FillClipRegion(PDEV& pdev, CLIPOBJ* clip, const RECTL& destination, BRUSHOBJ* brush, ROP4 rop4) {
  bool draws = false;
  if (!SetInputWindow(pdev, clip->rclBounds) || !SelectFillPalette(pdev) ||
      !SetMergeControl(pdev, ForegroundRop3(rop4)) || !SetBrushFill(pdev, brush, draws)) {
    return FALSE;
  }
  if (!draws) return TRUE;
  const LONG width = destination.right - destination.left;
  const LONG height = destination.bottom - destination.top;
  if (width < kSmallestPolygonFill || height < kSmallestPolygonFill) {
    const bool pattern = IsPatternBrush(brush);
    return ForEachClipRectangle(clip, destination, [&](const RECTL& r) { return FillRectangle(pdev, r, pattern); });
  }
  return FillClipPolygon(pdev, clip);
}
