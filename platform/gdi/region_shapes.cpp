// Elliptic, rounded and poly-polygon regions; a region set to a rectangle; regions from
// and to their data (RGNDATA).
//
// Rules kept here, as on the platform:
//   an elliptic region holds the pixels whose centres lie inside the ellipse inscribed in
//     its box (corners in either order, right and bottom edges outside), so it is
//     symmetric about both axes of the box; an empty box makes an empty region;
//   a rounded rectangle's corners are quarters of a w-by-h ellipse, cut to the box; a
//     corner of zero width or height leaves the corner square;
//   a poly-polygon region takes its polygons together by the fill mode (each polygon is
//     closed; every count at least 2);
//   shapes reach no further than device coordinates (27 bits): beyond, they fail with
//     ERROR_INVALID_PARAMETER;
//   ExtCreateRegion takes RDH_RECTANGLES data whose header is a plain RGNDATAHEADER and
//     whose rectangles fit both nCount bytes and nRgnSize (when not 0); the XFORM, when
//     given, maps the rectangles (scale and translation exactly, rotation and shear by
//     the pixels inside the mapped corners); anything else fails with
//     ERROR_INVALID_PARAMETER;
//   GetRegionData with no buffer answers the bytes it needs; with a buffer that holds
//     them it writes the header and rectangles and answers nCount; a smaller buffer
//     gets nothing written and the answer 0 (ERROR_INSUFFICIENT_BUFFER).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include "base/guard.h"
#include "gdi/handles.h"

using namespace zk::gdi;

namespace {

constexpr size_t kHeaderSize = sizeof(RGNDATAHEADER);

struct RowSpan {
  LONG left, right;
};

// The pixels of row y inside the ellipse inscribed in `box` (ordered, not empty). In
// doubled units from the centre a pixel centre is X = 2x + 1 - (left + right), and it is
// inside when (X / width)² + (Y / height)² <= 1; X and -X give the same answer, which
// keeps the region symmetric.
std::optional<RowSpan> EllipseRow(const RECT& box, LONG y) {
  const double width = static_cast<double>(box.right) - box.left, height = static_cast<double>(box.bottom) - box.top;
  const double across = 2.0 * y + 1 - (static_cast<double>(box.top) + box.bottom);
  const double share = 1.0 - (across * across) / (height * height);
  if (share < 0) return std::nullopt;
  const double halfWidth = width * std::sqrt(share);
  const double sum = static_cast<double>(box.left) + box.right;
  const auto left = static_cast<LONG>(std::ceil((sum - 1 - halfWidth) / 2));
  const auto right = static_cast<LONG>(std::floor((sum - 1 + halfWidth) / 2)) + 1;
  if (left >= right) return std::nullopt;
  return RowSpan{left, right};
}

// A region of one span per row from `top` down, rows with no span left empty: each row
// is a band of its own, merged with the band above when their spans match, which is
// the normal form.
class RowRegion {
 public:
  void Add(LONG y, std::optional<RowSpan> span) {
    if (!span) return;
    if (!rects_.empty() && rects_.back().bottom == y && rects_.back().left == span->left &&
        rects_.back().right == span->right) {
      rects_.back().bottom = y + 1;
    } else {
      rects_.push_back(RECT{span->left, y, span->right, y + 1});
    }
  }
  Rects Take() { return std::move(rects_); }

 private:
  Rects rects_;
};

bool InDeviceRange(const RECT& box) {
  const POINT corners[] = {{box.left, box.top}, {box.right, box.bottom}};
  return zk::gdi::InDeviceRange(corners, 2);
}

Rects EllipsePixels(const RECT& box) {
  RowRegion region;
  if (box.left == box.right || box.top == box.bottom) return region.Take();
  for (LONG y = box.top; y < box.bottom; ++y) region.Add(y, EllipseRow(box, y));
  return region.Take();
}

// The box with its corners rounded by a w-by-h ellipse (w and h already cut to the box).
Rects RoundRectPixels(const RECT& box, LONG w, LONG h) {
  if (w == 0 || h == 0) return Normalised({box});
  RowRegion region;
  for (LONG y = box.top; y < box.bottom; ++y) {
    // Rows above the centres of the upper corners follow the upper arcs, rows below the
    // centres of the lower corners the lower arcs; the rows between are whole.
    const double centre = 2.0 * y + 1;
    LONG top = 0;
    if (centre < 2.0 * box.top + h) {
      top = box.top;
    } else if (centre > 2.0 * box.bottom - h) {
      top = box.bottom - h;
    } else {
      region.Add(y, RowSpan{box.left, box.right});
      continue;
    }
    const auto left = EllipseRow(RECT{box.left, top, box.left + w, top + h}, y);
    const auto right = EllipseRow(RECT{box.right - w, top, box.right, top + h}, y);
    if (left && right) region.Add(y, RowSpan{left->left, right->right});
  }
  return region.Take();
}

bool Finite(const XFORM& xform) {
  for (FLOAT value : {xform.eM11, xform.eM12, xform.eM21, xform.eM22, xform.eDx, xform.eDy}) {
    if (!std::isfinite(value)) return false;
  }
  return true;
}

}  // namespace

// CreateEllipticRgn
HRGN WINAPI CreateEllipticRgn(int x1, int y1, int x2, int y2) {
  return zk::Guard(HRGN{}, [&] {
    const RECT box = Ordered(RECT{x1, y1, x2, y2});
    if (!InDeviceRange(box)) return zk::Fail(ERROR_INVALID_PARAMETER, HRGN{});
    return AddRegion(EllipsePixels(box));
  });
}

// CreateEllipticRgnIndirect
HRGN WINAPI CreateEllipticRgnIndirect(const RECT* lprect) {
  return zk::Guard(HRGN{}, [&] {
    if (lprect == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, HRGN{});
    return CreateEllipticRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
  });
}

// CreateRoundRectRgn
HRGN WINAPI CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h) {
  return zk::Guard(HRGN{}, [&] {
    const RECT box = Ordered(RECT{x1, y1, x2, y2});
    if (!InDeviceRange(box)) return zk::Fail(ERROR_INVALID_PARAMETER, HRGN{});
    // The box is within device range, so its sides fit a LONG; |INT_MIN| does not fit an int.
    const auto cut = [](int corner, LONG side) {
      return static_cast<LONG>(std::min<LONGLONG>(std::llabs(static_cast<LONGLONG>(corner)), side));
    };
    const LONG width = cut(w, box.right - box.left), height = cut(h, box.bottom - box.top);
    return AddRegion(RoundRectPixels(box, width, height));
  });
}

// CreatePolyPolygonRgn
HRGN WINAPI CreatePolyPolygonRgn(const POINT* pptl, const INT* pc, int cPoly, int iMode) {
  return zk::Guard(HRGN{}, [&] {
    if ((iMode != ALTERNATE && iMode != WINDING) || pptl == nullptr || pc == nullptr || cPoly <= 0) {
      return zk::Fail(ERROR_INVALID_PARAMETER, HRGN{});
    }
    std::vector<std::vector<RealPoint>> polygons(static_cast<size_t>(cPoly));
    const POINT* point = pptl;
    for (int i = 0; i < cPoly; ++i) {
      if (pc[i] < 2 || !InDeviceRange(point, static_cast<size_t>(pc[i]))) return zk::Fail(ERROR_INVALID_PARAMETER, HRGN{});
      for (int k = 0; k < pc[i]; ++k, ++point) {
        polygons[static_cast<size_t>(i)].push_back(RealPoint{static_cast<double>(point->x), static_cast<double>(point->y)});
      }
    }
    return AddRegion(PolyPolygonPixels(polygons, iMode));
  });
}

// SetRectRgn
BOOL WINAPI SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom) {
  return zk::Guard(FALSE, [&] {
    const auto region = FindRegion(hrgn);
    if (!region) return FALSE;
    *region = Normalised({Ordered(RECT{left, top, right, bottom})});
    return TRUE;
  });
}

// ExtCreateRegion
HRGN WINAPI ExtCreateRegion(const XFORM* lpx, DWORD nCount, const RGNDATA* lpData) {
  return zk::Guard(HRGN{}, [&] {
    if (lpData == nullptr || nCount < kHeaderSize) return zk::Fail(ERROR_INVALID_PARAMETER, HRGN{});
    RGNDATAHEADER header;
    std::memcpy(&header, lpData, kHeaderSize);
    const ULONGLONG rectBytes = ULONGLONG{header.nCount} * sizeof(RECT);
    if (header.dwSize != kHeaderSize || header.iType != RDH_RECTANGLES || rectBytes > nCount - kHeaderSize ||
        (header.nRgnSize != 0 && header.nRgnSize < rectBytes)) {
      return zk::Fail(ERROR_INVALID_PARAMETER, HRGN{});
    }
    Rects rects(header.nCount);
    if (rectBytes != 0) {
      std::memcpy(rects.data(), reinterpret_cast<const BYTE*>(lpData) + kHeaderSize, static_cast<size_t>(rectBytes));
    }
    if (lpx == nullptr) return AddRegion(Normalised(rects));
    if (!Finite(*lpx)) return zk::Fail(ERROR_INVALID_PARAMETER, HRGN{});
    Rects mapped;
    if (!Transformed(Normalised(rects), *lpx, mapped)) return zk::Fail(ERROR_INVALID_PARAMETER, HRGN{});
    return AddRegion(std::move(mapped));
  });
}

// GetRegionData
DWORD WINAPI GetRegionData(HRGN hrgn, DWORD nCount, LPRGNDATA lpRgnData) {
  return zk::Guard(DWORD{0}, [&] {
    const auto region = FindRegion(hrgn);
    if (!region) return DWORD{0};
    const size_t rectBytes = region->size() * sizeof(RECT);
    const size_t needed = kHeaderSize + rectBytes;
    if (needed > std::numeric_limits<DWORD>::max()) return zk::Fail(ERROR_INVALID_PARAMETER, DWORD{0});
    if (lpRgnData == nullptr) return static_cast<DWORD>(needed);
    if (nCount < needed) return zk::Fail(ERROR_INSUFFICIENT_BUFFER, DWORD{0});
    RGNDATAHEADER header{};
    header.dwSize = kHeaderSize;
    header.iType = RDH_RECTANGLES;
    header.nCount = static_cast<DWORD>(region->size());
    header.nRgnSize = static_cast<DWORD>(rectBytes);
    header.rcBound = BoundsOf(*region);
    std::memcpy(lpRgnData, &header, kHeaderSize);
    if (rectBytes != 0) std::memcpy(reinterpret_cast<BYTE*>(lpRgnData) + kHeaderSize, region->data(), rectBytes);
    return nCount;
  });
}
