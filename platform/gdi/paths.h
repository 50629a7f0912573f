// Figures in device coordinates as the drawing calls build them, and the path a context
// records between BeginPath and EndPath instead of drawing.
#pragma once

#include <vector>

#include "gdi/device_context.h"
#include "gdi/region.h"

namespace zk::gdi {

// Figures in 28.4 device coordinates with the point types GetPath reports: a figure
// starts with PT_MOVETO, PT_LINETO and PT_BEZIERTO (three points a curve) follow, and
// PT_CLOSEFIGURE on a figure's last point closes it. A run of figures may also start
// without a move: it then continues the figure it is appended to.
struct Figures {
  std::vector<POINTFIX> points;
  std::vector<BYTE> types;

  // A move replaces a move that no segment followed.
  void MoveTo(POINTFIX point);
  // A segment after a closed figure starts the next figure at that figure's last point.
  void LineTo(POINTFIX point);
  void BezierTo(POINTFIX first, POINTFIX second, POINTFIX end);
  // Closes the figure being drawn; nothing without a segment to close.
  void Close();

  bool IsEmpty() const { return points.empty(); }
  // Whether the last figure is closed (or there is none): what follows starts a new one.
  bool EndsClosed() const;
};

// The path of a context: open from BeginPath until EndPath (figure calls are recorded
// into it), then closed until a path call uses it up. Saved states share it: change it
// only through WritablePath.
struct RecordedPath {
  Figures figures;
  bool open = true;
  // The next call that continues from the current position starts a figure there
  // (after BeginPath, MoveToEx, CloseFigure and every figure that stands alone).
  bool startsFigure = true;
};

// Whether figure calls go into the context's path instead of drawing.
bool Recording(const DeviceContext& context);
// The context's path, copied first when a saved state shares it. The path must exist.
RecordedPath& WritablePath(DeviceContext& context);
// Appends a call's figures to the path: `continues` for calls that go on from the current
// position (their figures then start without a move while the path's figure is open).
void Record(RecordedPath& path, const Figures& figures, bool continues);

// Curves replaced by the lines of their flattening.
Figures Flattened(const Figures& figures);
// The figures for the engine, curves kept or flattened; lone moves are left out.
engine::Path EnginePath(const Figures& figures, bool curves);
// The pixels whose centres lie inside the figures (each closed by a line to its start)
// by the fill mode, ALTERNATE or WINDING. Curves must be flattened first.
Rects FigurePixels(const Figures& flattened, int fillMode);
// The outline of the area a geometric line `width` pixels wide covers when it strokes
// the flattened figures, with the line's end cap and join (PS_ENDCAP_*, PS_JOIN_*): one
// closed figure around each open figure, two (outside and inside) around each closed
// one, all flattened. Where the inside of a sharp corner folds over, the outline loops:
// it is meant to be filled by the winding rule.
Figures Widened(const Figures& flattened, double width, DWORD endCap, DWORD join, double miterLimit);

}  // namespace zk::gdi
