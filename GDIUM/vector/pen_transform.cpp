#include "vector/pen_transform.h"

#include <cmath>

namespace {

// Factors closer than this (relative) count as one: the engine's matrices are floats.
constexpr double kSameFactor = 1.0e-4;

}  // namespace

BOOL KeepsPenShape(XFORMOBJ* transform) {
  if (!transform) return TRUE;
  XFORML matrix{};
  switch (XFORMOBJ_iGetXform(transform, &matrix)) {
    case GX_IDENTITY:
    case GX_OFFSET: return TRUE;
    case GX_SCALE: break;
    default: return FALSE;
  }
  // The kind is the engine's word; the matrix decides.
  const double x = matrix.eM11;
  const double y = matrix.eM22;
  if (matrix.eM12 != 0.0F || matrix.eM21 != 0.0F || !(x > 0.0) || !(y > 0.0)) return FALSE;
  return std::fabs(x - y) <= kSameFactor * std::fmax(x, y) ? TRUE : FALSE;
}
