// Region objects: CreateRectRgn, CreateRectRgnIndirect, CreatePolygonRgn, CombineRgn,
// OffsetRgn, GetRgnBox, PtInRegion, RectInRegion and EqualRgn.
//
// Rules kept here, as on the platform:
//   a rectangle's corners may come in either order; it holds the pixels from its left
//     and top edges up to, not including, its right and bottom edges;
//   a polygon region holds the pixels whose centres lie inside the polygon, by the
//     ALTERNATE or WINDING rule; fewer than three points make an empty region; a bad
//     mode or a point beyond device coordinates (27 bits) fails (ERROR_INVALID_PARAMETER);
//   CombineRgn writes its destination (which may be one of its sources) and answers the
//     kind of the result, ERROR for a bad handle or mode; RGN_COPY ignores the second;
//   OffsetRgn and GetRgnBox answer the region's kind (GetRgnBox gives an empty region
//     an all-zero box); RectInRegion takes the rectangle in either order.
#include <algorithm>

#include "base/guard.h"
#include "gdi/handles.h"

using namespace zk::gdi;

// CreateRectRgn
HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2) {
  return zk::Guard(HRGN{}, [&] { return AddRegion(Normalised({Ordered(RECT{x1, y1, x2, y2})})); });
}

// CreateRectRgnIndirect
HRGN WINAPI CreateRectRgnIndirect(const RECT* lprect) {
  return zk::Guard(HRGN{}, [&] {
    if (lprect == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, HRGN{});
    return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
  });
}

// CreatePolygonRgn
HRGN WINAPI CreatePolygonRgn(const POINT* pptl, int cPoint, int iMode) {
  return zk::Guard(HRGN{}, [&] {
    if ((iMode != ALTERNATE && iMode != WINDING) || (pptl == nullptr && cPoint > 0) || cPoint < 0 ||
        !InDeviceRange(pptl, static_cast<size_t>(cPoint))) {
      return zk::Fail(ERROR_INVALID_PARAMETER, HRGN{});
    }
    return AddRegion(cPoint < 3 ? Rects{} : PolygonPixels(pptl, cPoint, iMode));
  });
}

// CombineRgn
int WINAPI CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode) {
  return zk::Guard(ERROR, [&] {
    const auto target = FindRegion(hrgnDst), first = FindRegion(hrgnSrc1);
    if (!target || !first) return ERROR;
    if (iMode == RGN_COPY) {
      *target = *first;
      return KindOf(*target);
    }
    if (iMode < RGN_AND || iMode > RGN_DIFF) return zk::Fail(ERROR_INVALID_PARAMETER, ERROR);
    const auto second = FindRegion(hrgnSrc2);
    if (!second) return ERROR;
    static constexpr RegionOp kOps[] = {RegionOp::And, RegionOp::Or, RegionOp::Xor, RegionOp::Diff};
    *target = Combined(*first, *second, kOps[iMode - RGN_AND]);
    return KindOf(*target);
  });
}

// OffsetRgn
int WINAPI OffsetRgn(HRGN hrgn, int x, int y) {
  return zk::Guard(ERROR, [&] {
    const auto region = FindRegion(hrgn);
    if (!region) return ERROR;
    *region = Offset(*region, x, y);
    return KindOf(*region);
  });
}

// GetRgnBox
int WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc) {
  return zk::Guard(ERROR, [&] {
    const auto region = FindRegion(hrgn);
    if (!region) return ERROR;
    if (lprc == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, ERROR);
    *lprc = BoundsOf(*region);
    return KindOf(*region);
  });
}

// PtInRegion
BOOL WINAPI PtInRegion(HRGN hrgn, int x, int y) {
  return zk::Guard(FALSE, [&] {
    const auto region = FindRegion(hrgn);
    if (!region) return FALSE;
    return std::any_of(region->begin(), region->end(),
                       [&](const RECT& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; })
               ? TRUE
               : FALSE;
  });
}

// RectInRegion
BOOL WINAPI RectInRegion(HRGN hrgn, const RECT* lprect) {
  return zk::Guard(FALSE, [&] {
    const auto region = FindRegion(hrgn);
    if (!region) return FALSE;
    if (lprect == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    return Combined(*region, Normalised({Ordered(*lprect)}), RegionOp::And).empty() ? FALSE : TRUE;
  });
}

// EqualRgn
BOOL WINAPI EqualRgn(HRGN hrgn1, HRGN hrgn2) {
  return zk::Guard(FALSE, [&] {
    const auto first = FindRegion(hrgn1), second = FindRegion(hrgn2);
    if (!first || !second) return FALSE;
    return std::equal(first->begin(), first->end(), second->begin(), second->end(),
                      [](const RECT& a, const RECT& b) {
                        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
                      })
               ? TRUE
               : FALSE;
  });
}
