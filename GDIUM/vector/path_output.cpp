#include "vector/path_output.h"

#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <vector>

#include "core/pdev.h"
#include "vector/hpgl_output.h"
#include "vector/plot_coordinates.h"

namespace {

constexpr WORD kDetailAdjustLines = 0x8;  // "UDAdjLine": lines are widened, no RR shortcut
constexpr LONG kPlotterUnitsPerInch = 1016;
constexpr LONG kEllipseScale = 2;          // SC0,2,0,2: the box spans two user units
constexpr DWORD kPathOpenBits = kPathBezierStart | kPathPolylinePending | kPathPolylineOpen;
constexpr ULONG kRectanglePoints = 4;

// Line points round up, Bézier points (and a Bézier sub-path's first point) round down.
LONG RoundUp(FIX c) { return static_cast<LONG>((LONGLONG{c} + FIX_ONE - 1) >> 4); }
LONG RoundDown(FIX c) { return c >> 4; }
POINTL LinePoint(const POINTFIX& p) { return POINTL{RoundUp(p.x), RoundUp(p.y)}; }
POINTL BezierPoint(const POINTFIX& p) { return POINTL{RoundDown(p.x), RoundDown(p.y)}; }

bool Begins(const PATHDATA& record) { return (record.flags & PD_BEGINSUBPATH) != 0; }
bool Ends(const PATHDATA& record) { return (record.flags & (PD_ENDSUBPATH | PD_CLOSEFIGURE)) != 0; }
bool Beziers(const PATHDATA& record) { return (record.flags & PD_BEZIERS) != 0; }

// A path's records and points, copied out of its enumeration.
struct CopiedPath {
  std::vector<POINTFIX> points;
  std::vector<PATHDATA> records;  // pptfx point into `points`
};

bool CopyPath(PATHOBJ* path, CopiedPath& copy) {
  if (path == nullptr) return false;
  try {
    std::vector<ULONG> firsts;
    PATHOBJ_vEnumStart(path);
    BOOL more = FALSE;
    do {
      PATHDATA data{};
      more = PATHOBJ_bEnum(path, &data);
      if (data.count == 0) continue;
      if (data.pptfx == nullptr) return false;
      firsts.push_back(static_cast<ULONG>(copy.points.size()));
      copy.records.push_back(PATHDATA{data.flags, data.count, nullptr});
      copy.points.insert(copy.points.end(), data.pptfx, data.pptfx + data.count);
    } while (more);
    for (size_t i = 0; i < copy.records.size(); ++i) copy.records[i].pptfx = copy.points.data() + firsts[i];
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Whether every record can go out: the first starts a sub-path, a sub-path's first record
// holds its start point, Béziers come in threes (after that start point).
bool IsExpressible(std::span<const PATHDATA> records, bool beziersAllowed) {
  for (size_t i = 0; i < records.size(); ++i) {
    const PATHDATA& record = records[i];
    if (record.count > 0 && record.pptfx == nullptr) return false;
    if (i == 0 && !Begins(record)) return false;
    const ULONG start = Begins(record) ? 1 : 0;
    if (record.count < start) return false;
    if (Beziers(record) && (!beziersAllowed || (record.count - start) % 3 != 0)) return false;
  }
  return true;
}

// The fill type that paints like a screened pen: solid, shading, the PCL patterns by id.
struct ScreenFill {
  LONG screenType;
  LONG fillType;
};
constexpr ScreenFill kScreenFills[] = {{0, 0}, {1, 10}, {21, 21}, {22, 22}};

// The four corners of a one-batch closed outline when they form an axis-parallel
// rectangle: opposite corners sum alike and each edge keeps x or y.
bool IsRectangleOutline(std::span<const PATHDATA> records, std::array<POINTL, kRectanglePoints>& corners) {
  if (records.size() != 1) return false;
  const PATHDATA& record = records[0];
  if (!Begins(record) || !(record.flags & PD_CLOSEFIGURE) || Beziers(record) || record.count != kRectanglePoints)
    return false;
  for (ULONG i = 0; i < kRectanglePoints; ++i) corners[i] = LinePoint(record.pptfx[i]);
  const POINTL& a = corners[0];
  const POINTL& b = corners[1];
  const POINTL& c = corners[2];
  const POINTL& d = corners[3];
  if (a.x + c.x != b.x + d.x || a.y + c.y != b.y + d.y) return false;
  for (ULONG i = 0; i < kRectanglePoints; ++i) {
    const POINTL& from = corners[i];
    const POINTL& to = corners[(i + 1) % kRectanglePoints];
    if (from.x != to.x && from.y != to.y) return false;
  }
  return true;
}

// A one-dot rectangle outline drawn with a thin solid pen: each edge as a filled
// rectangle one dot thick, in the fill type that matches the pen's screen; the fill type
// the printer had is restored. False (nothing written) when the shortcut does not apply.
bool TryRectangleShortcut(PDEV& pdev, std::span<const PATHDATA> records, BOOL& written) {
  std::array<POINTL, kRectanglePoints> corners;
  if (!IsRectangleOutline(records, corners)) return false;
  HPGLSTATE& state = pdev.hpgl;
  if (pdev.devmode.DetailFlags & kDetailAdjustLines) return false;
  if (!HpglCacheKnown(state, kCachePenWidth) || !state.thinPen) return false;
  if (!HpglCacheKnown(state, kCacheLineType) || state.lineType != 0) return false;
  if (!HpglCacheKnown(state, kCacheScreenedVectors)) return false;
  const auto fill = std::find_if(std::begin(kScreenFills), std::end(kScreenFills),
                                 [&](const ScreenFill& f) { return f.screenType == state.screenType; });
  if (fill == std::end(kScreenFills)) return false;

  const bool restore = HpglCacheKnown(state, kCacheFillType);
  const LONG before[3] = {state.fillType, state.fillParam1, state.fillParam2};
  written = SetFillType(pdev, fill->fillType, state.screenLevel, 0);
  for (ULONG i = 0; written && i < kRectanglePoints; ++i) {
    const POINTL& from = corners[i];
    const POINTL& to = corners[(i + 1) % kRectanglePoints];
    written = FillRectCorners(pdev, RECTL{std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x) + 1,
                                          std::max(from.y, to.y) + 1});
  }
  if (written && restore) written = SetFillType(pdev, before[0], before[1], before[2]);
  return true;
}

// Writes the records of one path; the path state bits live as long as it does.
class PathWriter {
 public:
  explicit PathWriter(PDEV& pdev) : pdev_(pdev), state_(pdev.hpgl.pathState) { state_ &= ~kPathOpenBits; }
  ~PathWriter() { state_ &= ~kPathOpenBits; }
  PathWriter(const PathWriter&) = delete;
  PathWriter& operator=(const PathWriter&) = delete;

  BOOL Write(std::span<const PATHDATA> records) {
    for (const PATHDATA& record : records) {
      ULONG next = 0;
      if (Begins(record)) {
        const POINTL first = Beziers(record) ? BezierPoint(record.pptfx[0]) : LinePoint(record.pptfx[0]);
        if (!BeginSubpath(first, Beziers(record))) return FALSE;
        next = 1;
      }
      const std::span<const POINTFIX> points(record.pptfx + next, record.count - next);
      if (!(Beziers(record) ? WriteBeziers(points) : WriteLines(points))) return FALSE;
      if ((record.flags & PD_CLOSEFIGURE) && !WriteLine(start_)) return FALSE;
      if (Ends(record) && !EndPolyline()) return FALSE;
    }
    return EndPolyline();
  }

  // An edge-only polygon: each sub-path forward and back (closed ones back to the start
  // by their closing line), so that the polygon's own closing edge has no length.
  BOOL WriteOutline(std::span<const PATHDATA> records) {
    std::vector<POINTL> figure;
    for (size_t i = 0; i < records.size(); ++i) {
      const PATHDATA& record = records[i];
      for (ULONG k = 0; k < record.count; ++k) figure.push_back(LinePoint(record.pptfx[k]));
      const bool last = i + 1 == records.size() || Begins(records[i + 1]);
      if (!last) continue;
      if (!BeginSubpath(figure.front(), false)) return FALSE;
      for (size_t k = 1; k < figure.size(); ++k) {
        if (!WriteLine(figure[k])) return FALSE;
      }
      if (record.flags & PD_CLOSEFIGURE) {
        if (!WriteLine(figure.front())) return FALSE;
      } else {
        for (size_t k = figure.size() - 1; k-- > 0;) {
          if (!WriteLine(figure[k])) return FALSE;
        }
      }
      if (!EndPolyline()) return FALSE;
      figure.clear();
    }
    return TRUE;
  }

 private:
  bool PolygonRequested() const { return (state_ & kPathPolygonMode) != 0; }

  // PU at the first point; PM0 before the first sub-path of a polygon, PM1; before the
  // others; then PDBZ or PE as the first batch needs.
  BOOL BeginSubpath(POINTL first, bool beziers) {
    if (!EndPolyline()) return FALSE;
    if (polygonOpen_ && !WriteHpgl(pdev_, "PM1;")) return FALSE;
    if (!MoveTo(pdev_, first)) return FALSE;
    start_ = first;
    if (PolygonRequested() && !polygonOpen_) {
      if (!WriteHpgl(pdev_, "PM0")) return FALSE;
      polygonOpen_ = true;
    }
    if (beziers) {
      if (!WriteHpgl(pdev_, "PDBZ")) return FALSE;
      state_ = (state_ & ~kPathPolylineOpen) | kPathPolylinePending | kPathBezierStart;
      return TRUE;
    }
    if (!WriteHpgl(pdev_, "PE")) return FALSE;
    state_ = (state_ & ~kPathPolylinePending) | kPathPolylineOpen;
    return TRUE;
  }

  // Absolute BZ curves, three points each; the current point follows the curves.
  BOOL WriteBeziers(std::span<const POINTFIX> points) {
    if (points.empty()) return TRUE;
    if (state_ & kPathPolylineOpen) {
      if (!WriteHpgl(pdev_, ";BZ")) return FALSE;
      state_ = (state_ & ~kPathPolylineOpen) | kPathPolylinePending | kPathBezierStart;
    }
    for (size_t i = 0; i + 2 < points.size(); i += 3) {
      const POINTL end = BezierPoint(points[i + 2]);
      const POINTL a = PlotPoint(pdev_, BezierPoint(points[i]));
      const POINTL b = PlotPoint(pdev_, BezierPoint(points[i + 1]));
      const POINTL c = PlotPoint(pdev_, end);
      const bool first = (state_ & kPathBezierStart) != 0;
      if (!WriteHpgl(pdev_, first ? "%d,%d,%d,%d,%d,%d" : ",%d,%d,%d,%d,%d,%d", {a.x, a.y, b.x, b.y, c.x, c.y}))
        return FALSE;
      state_ &= ~kPathBezierStart;
      pdev_.hpgl.current = end;
    }
    return TRUE;
  }

  BOOL WriteLines(std::span<const POINTFIX> points) {
    for (const POINTFIX& point : points) {
      if (!WriteLine(LinePoint(point))) return FALSE;
    }
    return TRUE;
  }

  // One relative move of the encoded polyline, opened first when it is pending.
  BOOL WriteLine(POINTL point) {
    if (state_ & kPathPolylinePending) {
      if (!WriteHpgl(pdev_, "PE")) return FALSE;
      state_ = (state_ & ~kPathPolylinePending) | kPathPolylineOpen;
    }
    return WriteEncodedPoint(pdev_, point);
  }

  // ";" ends an open encoded polyline (its data runs to the next ";").
  BOOL EndPolyline() {
    if (!(state_ & kPathPolylineOpen)) return TRUE;
    if (!WriteHpgl(pdev_, ";")) return FALSE;
    state_ &= ~kPathPolylineOpen;
    return TRUE;
  }

  PDEV& pdev_;
  DWORD& state_;
  bool polygonOpen_ = false;
  POINTL start_{};
};

// A plot coordinate in plotter units (1016 to the inch); false when it does not fit.
bool ToPlotterUnits(const PDEV& pdev, LONG dots, LONG& units) {
  const LONGLONG value = LONGLONG{dots} * kPlotterUnitsPerInch / pdev.resolution;
  if (value < std::numeric_limits<LONG>::min() || value > std::numeric_limits<LONG>::max()) return false;
  units = static_cast<LONG>(value);
  return true;
}

}  // namespace

BOOL WritePathRecords(PDEV& pdev, std::span<const PATHDATA> records, BOOL rectangleShortcut) {
  if (!IsExpressible(records, true)) return FALSE;
  BOOL written = FALSE;
  if (rectangleShortcut && TryRectangleShortcut(pdev, records, written)) return written;
  return PathWriter(pdev).Write(records);
}

BOOL WritePath(PDEV& pdev, PATHOBJ* path, BOOL rectangleShortcut) {
  CopiedPath copy;
  return CopyPath(path, copy) && WritePathRecords(pdev, copy.records, rectangleShortcut);
}

BOOL WriteClipPolygon(PDEV& pdev, PATHOBJ* path) {
  CopiedPath copy;
  if (!CopyPath(path, copy) || !IsExpressible(copy.records, false)) return FALSE;
  try {
    return PathWriter(pdev).WriteOutline(copy.records);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
}

BOOL WriteEllipse(PDEV& pdev, PATHOBJ* path) {
  if (path == nullptr || pdev.resolution == 0) return FALSE;
  RECTFX bounds{};
  PATHOBJ_vGetBounds(path, &bounds);
  const RECTL box{RoundDown(bounds.xLeft), RoundDown(bounds.yTop), RoundDown(bounds.xRight),
                  RoundDown(bounds.yBottom)};
  if (box.right <= box.left || box.bottom <= box.top) return FALSE;
  const POINTL leftBottom = PlotPoint(pdev, POINTL{box.left, box.bottom});
  const POINTL rightTop = PlotPoint(pdev, POINTL{box.right, box.top});
  LONG ip[4];
  if (!ToPlotterUnits(pdev, leftBottom.x, ip[0]) || !ToPlotterUnits(pdev, leftBottom.y, ip[1]) ||
      !ToPlotterUnits(pdev, rightTop.x, ip[2]) || !ToPlotterUnits(pdev, rightTop.y, ip[3]))
    return FALSE;
  // Through the scale cache: the caller's SetScale back to dots must not be skipped.
  if (!SetInputPoints(pdev, ip[0], ip[1], ip[2], ip[3]) || !SetScale(pdev, kEllipseScale, kEllipseScale) ||
      !WriteHpgl(pdev, "PU1,1"))
    return FALSE;
  if ((pdev.hpgl.pathState & kPathPolygonMode) && !WriteHpgl(pdev, "PM0")) return FALSE;
  return WriteHpgl(pdev, "CI1");
}

BOOL FillRectCorners(PDEV& pdev, const RECTL& rectangle) {
  const POINTL first{rectangle.left, rectangle.top};
  const POINTL from = PlotPoint(pdev, first);
  const POINTL to = PlotPoint(pdev, POINTL{rectangle.right, rectangle.bottom});
  return MoveTo(pdev, first) && WriteHpgl(pdev, "RR%d,%d", {to.x - from.x, to.y - from.y});
}
