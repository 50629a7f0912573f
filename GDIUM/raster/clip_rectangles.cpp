/*
 * Splits a destination into the parts a clip lets through and hands each to a visitor. Every part
 * is first cut to the clip bounds, using the two rectangle helpers.
 */
#include "raster/clip_rectangles.h"

#include <algorithm>

namespace {

// Rectangles asked from a complex clip at a time.
constexpr ULONG kClipBatch = 50;

// Laid out as CLIPOBJ_bEnum fills it: a count, then up to kClipBatch rectangles.
struct ClipBatch {
  ULONG count;
  RECTL rectangles[kClipBatch];
};

}  // namespace

RECTL Intersection(const RECTL& a, const RECTL& b) {
  return RECTL{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
}

bool IsEmptyRect(const RECTL& rectangle) {
  return rectangle.left >= rectangle.right || rectangle.top >= rectangle.bottom;
}

BOOL ForEachClipRectangle(CLIPOBJ* clip, const RECTL& destination, const std::function<BOOL(const RECTL&)>& visit) {
  // With no clip or a trivial one, the destination is visited whole; an empty destination succeeds
  // without a visit.
  if (!clip || clip->iDComplexity == DC_TRIVIAL) return IsEmptyRect(destination) || visit(destination);
  const RECTL bounded = Intersection(destination, clip->rclBounds);
  if (clip->iDComplexity != DC_COMPLEX) return IsEmptyRect(bounded) || visit(bounded);
  if (IsEmptyRect(bounded)) return TRUE;
  CLIPOBJ_cEnumStart(clip, TRUE, CT_RECTANGLES, CD_ANY, 0);
  BOOL more = TRUE;
  while (more) {
    ClipBatch batch{};
    more = CLIPOBJ_bEnum(clip, sizeof batch, reinterpret_cast<ULONG*>(&batch));
    // The min stops a reported count above the batch size from indexing past the array.
    for (ULONG i = 0; i < std::min(batch.count, kClipBatch); ++i) {
      const RECTL part = Intersection(bounded, batch.rectangles[i]);
      if (!IsEmptyRect(part) && !visit(part)) return FALSE;
    }
  }
  return TRUE;
}
