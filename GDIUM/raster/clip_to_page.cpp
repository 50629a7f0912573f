#include "raster/clip_to_page.h"

#include <algorithm>

#include "core/pdev.h"
#include "core/sheets.h"
#include "raster/raster_image.h"

namespace {

constexpr DWORD kPosterLayout = 2;
constexpr LONGLONG kFullScale = 1000;

// Where a drawing surface lies: the page position of its pixel (0, 0), the page it must
// stay on and the scaling from surface to page, all in printer dots.
struct PageFrame {
  POINTL origin;
  SIZEL extent;
  LONGLONG scaling;
};

// The vector pipeline draws on the logical page (the N-up cell while cells are collected)
// with the driver's scaling, placed by the page origin and the drawing offset. The raster
// pipeline draws on a band of the logical page; N-up cells are collected on a bitmap of
// the whole sheet, which is then the page.
PageFrame FrameOf(const PDEV& pdev) {
  if (IsRasterPipeline(pdev)) {
    if (NupCellCount(pdev) > 1) return PageFrame{POINTL{0, 0}, pdev.document.bands.bitmap, kFullScale};
    return PageFrame{pdev.document.bands.origin, pdev.geometry.logicalPage, kFullScale};
  }
  return PageFrame{POINTL{pdev.hpgl.pageOrigin.x + pdev.pageSetup.drawingOffset.x,
                          pdev.hpgl.pageOrigin.y + pdev.pageSetup.drawingOffset.y},
                   NupCellCount(pdev) > 1 ? pdev.geometry.cell : pdev.geometry.logicalPage, ImageScaling(pdev)};
}

RECTL Ordered(const RECTL& r) {
  return RECTL{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
               std::max(r.top, r.bottom)};
}

// One axis of the bounds: `low` and `high` in device units, mapped by `scaling` and moved
// by `origin`; pulled in to 0..extent. False when the axis misses the page altogether.
bool CutAxis(LONG& low, LONG& high, LONGLONG scaling, LONGLONG origin, LONGLONG extent) {
  const LONGLONG mappedLow = low * scaling / kFullScale + origin;
  const LONGLONG mappedHigh = high * scaling / kFullScale + origin;
  if (mappedLow > extent || mappedHigh <= 0) return false;
  if (mappedLow < 0) low += static_cast<LONG>(-mappedLow * kFullScale / scaling);
  if (mappedHigh > extent) high -= static_cast<LONG>((mappedHigh - extent) * kFullScale / scaling);
  return true;
}

}  // namespace

bool CollectsPageParts(const PDEV& pdev) {
  return NupCellCount(pdev) > 1 || pdev.devmode.dwFinishingMode == kPosterLayout;
}

PageClip::PageClip(PDEV& pdev, const RECTL& destination, CLIPOBJ* callerClip) {
  CLIPOBJ* clip = callerClip;
  if (clip == nullptr || clip->iDComplexity == DC_TRIVIAL) {
    made_.iUniq = 0;
    made_.rclBounds = Ordered(destination);
    made_.iDComplexity = DC_RECT;
    clip = &made_;
  } else {
    caller_ = callerClip;
    savedBounds_ = callerClip->rclBounds;
  }
  const PageFrame frame = FrameOf(pdev);
  RECTL& bounds = clip->rclBounds;
  if (!CutAxis(bounds.left, bounds.right, frame.scaling, frame.origin.x, frame.extent.cx) ||
      !CutAxis(bounds.top, bounds.bottom, frame.scaling, frame.origin.y, frame.extent.cy)) {
    dropResult_ = CollectsPageParts(pdev) ? TRUE : FALSE;
    return;
  }
  clip_ = clip;
}

PageClip::~PageClip() {
  if (caller_ != nullptr) caller_->rclBounds = savedBounds_;
}
