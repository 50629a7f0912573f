// Path brackets and what is done with a path: BeginPath, EndPath, AbortPath, CloseFigure,
// StrokePath, FillPath, StrokeAndFillPath, FlattenPath, WidenPath, SelectClipPath,
// PathToRegion and GetPath. Figures are recorded in device coordinates (see
// gdi/paths.h); the path belongs to the context's drawing state, so SaveDC keeps it.
//
// Rules kept here, as on the platform:
//   BeginPath discards any path and opens a bracket; EndPath closes it, CloseFigure
//     closes the figure being drawn (the next line starts a new one); both fail without
//     an open bracket (ERROR_CAN_NOT_COMPLETE); AbortPath discards the path, open or not;
//   the calls that use a path need a closed one (ERROR_CAN_NOT_COMPLETE, GetPath -1):
//     StrokePath strokes it with the pen, FillPath closes its open figures and fills it
//     with the brush by the polygon fill mode, StrokeAndFillPath does both (one DDI call
//     each), SelectClipPath combines the pixels inside it with the clip region by its
//     mode (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF or RGN_COPY, else
//     ERROR_INVALID_PARAMETER), PathToRegion makes a region of them; each of these
//     discards the path once done, and keeps it when the drawing fails;
//   FlattenPath turns every curve into lines;
//   WidenPath turns the path into the outline of what the pen would paint: it takes a
//     geometric pen (ExtCreatePen's, or CreatePen's wider than one) and else fails with
//     ERROR_CAN_NOT_COMPLETE; the pen's width is scaled to the device, its end caps and
//     joins are kept, its dashes are not; the outline is flattened;
//   GetPath answers the number of points with their PT_* types in logical units; with a
//     count of 0 it only answers the number, with a count too small or no buffers it
//     fails (-1, ERROR_INVALID_PARAMETER) and writes nothing.
#include <algorithm>
#include <memory>
#include <vector>

#include "gdi/figures.h"
#include "gdi/transform.h"

using namespace zk::gdi;

namespace {

// The closed path a call uses; nullptr (ERROR_CAN_NOT_COMPLETE) without one.
const RecordedPath* ClosedPath(const DeviceContext& context) {
  if (!context.path || context.path->open) return zk::Fail(ERROR_CAN_NOT_COMPLETE, nullptr);
  return context.path.get();
}

// Every figure closed, as fills take them.
Figures AllClosed(const Figures& figures) {
  Figures closed = figures;
  for (size_t i = 1; i <= closed.points.size(); ++i) {
    const bool last = i == closed.points.size() || (closed.types[i] & ~PT_CLOSEFIGURE) == PT_MOVETO;
    if (last && closed.types[i - 1] != PT_MOVETO) closed.types[i - 1] |= PT_CLOSEFIGURE;
  }
  return closed;
}

// Draws the closed path: its figures closed first when `fill`. Done, the path is gone.
BOOL UsePath(HDC hdc, bool stroke, bool fill) {
  return OnFigureContext(hdc, [&](DeviceContext& context) {
    const RecordedPath* path = ClosedPath(context);
    if (path == nullptr) return false;
    zk::engine::Path drawn = EnginePath(fill ? AllClosed(path->figures) : path->figures, TakesCurves(context));
    if (!drawn.IsEmpty() && !DrawPath(context, std::move(drawn), stroke, fill, FillModeOf(context))) return false;
    context.path.reset();
    return true;
  });
}

// The pixels inside the closed path by the polygon fill mode.
Rects PixelsOf(const DeviceContext& context, const RecordedPath& path) {
  return FigurePixels(Flattened(path.figures), context.polyFillMode == WINDING ? WINDING : ALTERNATE);
}

}  // namespace

// BeginPath
BOOL WINAPI BeginPath(HDC hdc) {
  return OnFigureContext(hdc, [&](DeviceContext& context) {
    context.path = std::make_shared<RecordedPath>();
    return true;
  });
}

// EndPath
BOOL WINAPI EndPath(HDC hdc) {
  return OnFigureContext(hdc, [&](DeviceContext& context) {
    if (!Recording(context)) return zk::Fail(ERROR_CAN_NOT_COMPLETE, false);
    WritablePath(context).open = false;
    return true;
  });
}

// AbortPath
BOOL WINAPI AbortPath(HDC hdc) {
  return OnFigureContext(hdc, [&](DeviceContext& context) {
    context.path.reset();
    return true;
  });
}

// CloseFigure
BOOL WINAPI CloseFigure(HDC hdc) {
  return OnFigureContext(hdc, [&](DeviceContext& context) {
    if (!Recording(context)) return zk::Fail(ERROR_CAN_NOT_COMPLETE, false);
    RecordedPath& path = WritablePath(context);
    path.figures.Close();
    path.startsFigure = true;
    return true;
  });
}

// StrokePath
BOOL WINAPI StrokePath(HDC hdc) { return UsePath(hdc, true, false); }

// FillPath
BOOL WINAPI FillPath(HDC hdc) { return UsePath(hdc, false, true); }

// StrokeAndFillPath
BOOL WINAPI StrokeAndFillPath(HDC hdc) { return UsePath(hdc, true, true); }

// FlattenPath
BOOL WINAPI FlattenPath(HDC hdc) {
  return OnFigureContext(hdc, [&](DeviceContext& context) {
    if (ClosedPath(context) == nullptr) return false;
    RecordedPath& path = WritablePath(context);
    path.figures = Flattened(path.figures);
    return true;
  });
}

// WidenPath
BOOL WINAPI WidenPath(HDC hdc) {
  return OnFigureContext(hdc, [&](DeviceContext& context) {
    if (ClosedPath(context) == nullptr) return false;
    const GdiObject& pen = *context.pen;
    if (!pen.geometric || pen.style == PS_NULL) return zk::Fail(ERROR_CAN_NOT_COMPLETE, false);
    const double width = pen.width * DeviceScale(context);
    RecordedPath& path = WritablePath(context);
    path.figures = Widened(Flattened(path.figures), width, pen.endCap, pen.join, context.miterLimit);
    return true;
  });
}

// SelectClipPath
BOOL WINAPI SelectClipPath(HDC hdc, int mode) {
  return OnFigureContext(hdc, [&](DeviceContext& context) {
    if (mode < RGN_AND || mode > RGN_COPY) return zk::Fail(ERROR_INVALID_PARAMETER, false);
    const RecordedPath* path = ClosedPath(context);
    if (path == nullptr) return false;
    const HRGN region = AddRegion(PixelsOf(context, *path));
    const int kind = ExtSelectClipRgn(hdc, region, mode);
    DeleteObject(region);
    if (kind == ERROR) return false;
    context.path.reset();
    return true;
  });
}

// PathToRegion
HRGN WINAPI PathToRegion(HDC hdc) {
  return zk::Guard(HRGN{}, [&] {
    const auto context = FindContext(hdc);
    if (!context) return HRGN{};
    const RecordedPath* path = ClosedPath(*context);
    if (path == nullptr) return HRGN{};
    const HRGN region = AddRegion(PixelsOf(*context, *path));
    context->path.reset();
    return region;
  });
}

// GetPath
int WINAPI GetPath(HDC hdc, LPPOINT apt, LPBYTE aj, int cpt) {
  return zk::Guard(-1, [&] {
    const auto context = FindContext(hdc);
    if (!context) return -1;
    const RecordedPath* path = ClosedPath(*context);
    if (path == nullptr) return -1;
    const Figures& figures = path->figures;
    const auto count = static_cast<int>(figures.points.size());
    if (cpt == 0) return count;
    if (cpt < count || apt == nullptr || aj == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, -1);
    std::vector<POINT> points(figures.points.size());
    for (size_t i = 0; i < points.size(); ++i) {
      const DevicePoint device{static_cast<double>(figures.points[i].x) / FIX_ONE,
                               static_cast<double>(figures.points[i].y) / FIX_ONE};
      if (!ToLogical(*context, device, points[i])) return zk::Fail(ERROR_CAN_NOT_COMPLETE, -1);
    }
    std::copy(points.begin(), points.end(), apt);
    std::copy(figures.types.begin(), figures.types.end(), aj);
    return count;
  });
}
