// Several figures in one call: PolyPolygon, PolyPolyline, PolylineTo and PolyDraw.
//
// Rules kept here, as on the platform:
//   PolyPolygon draws one path of closed figures filled by the polygon fill mode;
//     PolyPolyline one path of open figures; neither uses nor moves the current position;
//     each figure needs at least two points and the count of figures must be positive
//     (ERROR_INVALID_PARAMETER);
//   PolylineTo draws lines from the current position through the points and moves it to
//     the last one; no points draw nothing;
//   PolyDraw starts at the current position and takes each point by its type: PT_MOVETO
//     starts a figure, PT_LINETO draws a line, PT_BEZIERTO comes in threes (the control
//     points and the end) and PT_CLOSEFIGURE on a line or a curve's last point closes
//     the figure; any other type or an incomplete curve fails with
//     ERROR_INVALID_PARAMETER and draws nothing; the figures are stroked, never filled,
//     and the current position ends at the last point;
//   coordinates beyond 27 bits fail with ERROR_INVALID_PARAMETER.
#include <vector>

#include "gdi/figures.h"
#include "gdi/transform.h"

using namespace zk::gdi;

namespace {

// Figures of `sizes[i]` points each, closed or open.
template <typename Count>
bool PolyFigures(const DeviceContext& context, const POINT* points, const Count* sizes, size_t figures, bool closed,
                 Figures& out) {
  if (points == nullptr || sizes == nullptr || figures == 0) return zk::Fail(ERROR_INVALID_PARAMETER, false);
  size_t next = 0;
  for (size_t f = 0; f < figures; ++f) {
    if (sizes[f] < 2) return zk::Fail(ERROR_INVALID_PARAMETER, false);
    for (size_t i = 0; i < static_cast<size_t>(sizes[f]); ++i, ++next) {
      POINTFIX fix{};
      if (!ToDeviceFix(context, points[next], fix)) return false;
      if (i == 0) {
        out.MoveTo(fix);
      } else {
        out.LineTo(fix);
      }
    }
    if (closed) out.Close();
  }
  return true;
}

bool ValidTypes(const BYTE* types, int count) {
  for (int i = 0; i < count; ++i) {
    switch (types[i] & ~PT_CLOSEFIGURE) {
      case PT_MOVETO:
        if (types[i] & PT_CLOSEFIGURE) return false;
        break;
      case PT_LINETO:
        break;
      case PT_BEZIERTO:
        // Three in a row, only the last may close the figure.
        if (i + 2 >= count || types[i] != PT_BEZIERTO || types[i + 1] != PT_BEZIERTO ||
            (types[i + 2] & ~PT_CLOSEFIGURE) != PT_BEZIERTO) {
          return false;
        }
        i += 2;
        break;
      default:
        return false;
    }
  }
  return true;
}

}  // namespace

// PolyPolygon
BOOL WINAPI PolyPolygon(HDC hdc, const POINT* apt, const INT* asz, int csz) {
  return OnFigureContext(hdc, [&](DeviceContext& context) {
    if (csz <= 0) return zk::Fail(ERROR_INVALID_PARAMETER, false);
    Figures figures;
    return PolyFigures(context, apt, asz, static_cast<size_t>(csz), true, figures) &&
           Output(context, figures, FigureKind::Polygon);
  });
}

// PolyPolyline
BOOL WINAPI PolyPolyline(HDC hdc, const POINT* apt, const DWORD* asz, DWORD csz) {
  return OnFigureContext(hdc, [&](DeviceContext& context) {
    Figures figures;
    return PolyFigures(context, apt, asz, csz, false, figures) && Output(context, figures, FigureKind::Open);
  });
}

// PolylineTo
BOOL WINAPI PolylineTo(HDC hdc, const POINT* apt, DWORD cpt) {
  return OnFigureContext(hdc, [&](DeviceContext& context) {
    if (cpt == 0) return true;
    if (apt == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, false);
    Figures figures;
    if (!FromPosition(context, figures)) return false;
    for (DWORD i = 0; i < cpt; ++i) {
      POINTFIX fix{};
      if (!ToDeviceFix(context, apt[i], fix)) return false;
      figures.LineTo(fix);
    }
    context.position = apt[cpt - 1];
    return Output(context, figures, FigureKind::Continued);
  });
}

// PolyDraw
BOOL WINAPI PolyDraw(HDC hdc, const POINT* apt, const BYTE* aj, int cpt) {
  return OnFigureContext(hdc, [&](DeviceContext& context) {
    if (cpt < 0 || (cpt > 0 && (apt == nullptr || aj == nullptr)) || !ValidTypes(aj, cpt)) {
      return zk::Fail(ERROR_INVALID_PARAMETER, false);
    }
    if (cpt == 0) return true;
    std::vector<POINTFIX> fixed(static_cast<size_t>(cpt));
    for (size_t i = 0; i < fixed.size(); ++i) {
      if (!ToDeviceFix(context, apt[i], fixed[i])) return false;
    }
    Figures figures;
    if (!FromPosition(context, figures)) return false;
    for (size_t i = 0; i < fixed.size(); ++i) {
      switch (aj[i] & ~PT_CLOSEFIGURE) {
        case PT_MOVETO:
          figures.MoveTo(fixed[i]);
          break;
        case PT_LINETO:
          figures.LineTo(fixed[i]);
          break;
        default:
          figures.BezierTo(fixed[i], fixed[i + 1], fixed[i + 2]);
          i += 2;
          break;
      }
      if (aj[i] & PT_CLOSEFIGURE) figures.Close();
    }
    context.position = apt[cpt - 1];
    return Output(context, figures, FigureKind::Continued);
  });
}
