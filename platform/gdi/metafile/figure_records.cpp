// The figure records: lines, poly-figures in 32-bit and 16-bit points, boxes, arcs and
// the path bracket, each passed on to its drawing call in the records' logical units.
#include <cmath>
#include <numeric>

#include "gdi/metafile/record_players.h"

namespace zk::gdi::emf {

namespace {

// The offsets every list record shares: its bounds, then its counts.
constexpr size_t kCountAt = 24;
// Points start at 28 only in records with a single count: the 8-byte record head and the 16-byte
// bounds put that count at 24. Poly-poly records hold a second count at 28 and their sizes at 32,
// so they work out their own points offset.
constexpr size_t kPointsAt = 28;

// Two signed 16-bit coordinates, as the 16-bit records store them; ReadPoints widens each one into
// a POINT and keeps its sign.
struct ShortPoint {
  SHORT x;
  SHORT y;
};

// Every type in this contiguous range counts as a 16-bit record, so the record's type alone
// chooses the point width.
bool Short(DWORD type) { return type >= EMR_POLYBEZIER16 && type <= EMR_POLYDRAW16; }

// `count` points at `at`, 16-bit or 32-bit ones as the record's type says.
bool ReadPoints(const RecordReader& record, size_t at, DWORD count, std::vector<POINT>& out) {
  // The points of 32-bit records are read straight into `out`; a false from ReadArray, a list that
  // does not fit, is passed on.
  if (!Short(record.type())) return record.ReadArray(at, count, out);
  std::vector<ShortPoint> points;
  if (!record.ReadArray(at, count, points)) return false;
  // Cleared first so that `out` holds only this record's points.
  out.clear();
  for (const ShortPoint& p : points) out.push_back(POINT{p.x, p.y});
  return true;
}

// Used to step past the points to whatever follows them: 5 points take 20 bytes in a 16-bit record
// and 40 in a 32-bit one.
size_t PointSize(DWORD type) { return Short(type) ? sizeof(ShortPoint) : sizeof(POINT); }

// Answers what Malformed answers, so a caller can return it directly as the record's result.
bool PointsDoNotFit(Playback& playback, const RecordReader& record, DWORD count) {
  return playback.Malformed(record, std::to_string(count) + " points do not fit the record");
}

using PointsCall = BOOL (*)(HDC, const POINT*, DWORD);

// One row serves both the 32-bit and the 16-bit type of a figure, since both draw with the same
// call once the points are widened.
struct PointsRow {
  DWORD type;
  DWORD shortType;
  PointsCall call;
};
// The lambdas capture nothing, so they convert to plain PointsCall pointers; they adapt the DWORD
// count to the int that Polygon and Polyline take.
const PointsRow kPointCalls[] = {
    {EMR_POLYBEZIER, EMR_POLYBEZIER16, [](HDC dc, const POINT* p, DWORD n) { return PolyBezier(dc, p, n); }},
    {EMR_POLYGON, EMR_POLYGON16, [](HDC dc, const POINT* p, DWORD n) { return Polygon(dc, p, static_cast<int>(n)); }},
    {EMR_POLYLINE, EMR_POLYLINE16,
     [](HDC dc, const POINT* p, DWORD n) { return Polyline(dc, p, static_cast<int>(n)); }},
    {EMR_POLYBEZIERTO, EMR_POLYBEZIERTO16, [](HDC dc, const POINT* p, DWORD n) { return PolyBezierTo(dc, p, n); }},
    {EMR_POLYLINETO, EMR_POLYLINETO16, [](HDC dc, const POINT* p, DWORD n) { return PolylineTo(dc, p, n); }},
};

// The calls of the path bracket and of the paths it makes.
struct PathRow {
  DWORD type;
  BOOL(WINAPI* call)(HDC);
};
// Each of these records has nothing after its head, so the context is all that is passed.
constexpr PathRow kPathCalls[] = {
    {EMR_BEGINPATH, BeginPath},     {EMR_ENDPATH, EndPath},
    {EMR_CLOSEFIGURE, CloseFigure}, {EMR_FILLPATH, FillPath},
    {EMR_STROKEANDFILLPATH, StrokeAndFillPath}, {EMR_STROKEPATH, StrokePath},
    {EMR_FLATTENPATH, FlattenPath}, {EMR_WIDENPATH, WidenPath},
    {EMR_ABORTPATH, AbortPath},
};

}  // namespace

bool PlayPoints(Playback& playback, const RecordReader& record) {
  DWORD count = 0;
  // ReadPoints checks this count against the record's size.
  record.Read(kCountAt, count);
  std::vector<POINT> points;
  if (!ReadPoints(record, kPointsAt, count, points)) return PointsDoNotFit(playback, record, count);
  // A type that matches no row draws nothing, yet the record still counts as played.
  for (const PointsRow& row : kPointCalls) {
    if (row.type == record.type() || row.shortType == record.type()) row.call(playback.hdc, points.data(), count);
  }
  return true;
}

bool PlayPolyPoints(Playback& playback, const RecordReader& record) {
  DWORD figures = 0;
  DWORD count = 0;
  record.Read(kCountAt, figures);
  record.Read(kCountAt + 4, count);
  std::vector<DWORD> sizes;
  // The `figures` sizes start at 32, after both counts.
  if (!record.ReadArray(kCountAt + 8, figures, sizes)) {
    return playback.Malformed(record, std::to_string(figures) + " figure sizes do not fit the record");
  }
  // The sum is taken in 64 bits so that many large sizes cannot wrap around. For example, sizes
  // {3, 4} add up to 7, which must equal `count`.
  const uint64_t total = std::accumulate(sizes.begin(), sizes.end(), uint64_t{0});
  if (total != count) {
    return playback.Malformed(record, "figure sizes add up to " + std::to_string(total) + ", not the " +
                                          std::to_string(count) + " points");
  }
  std::vector<POINT> points;
  // The points follow the sizes: with 2 figures they begin at 32 + 2 * 4 = 40.
  if (!ReadPoints(record, kCountAt + 8 + sizes.size() * sizeof(DWORD), count, points)) {
    return PointsDoNotFit(playback, record, count);
  }
  const bool polygons = record.type() == EMR_POLYPOLYGON || record.type() == EMR_POLYPOLYGON16;
  if (polygons) {
    // PolyPolygon takes INT counts, so the sizes are copied. PolyPolyline takes the DWORD sizes as
    // they are.
    const std::vector<INT> counts(sizes.begin(), sizes.end());
    PolyPolygon(playback.hdc, points.data(), counts.data(), static_cast<int>(counts.size()));
  } else {
    PolyPolyline(playback.hdc, points.data(), sizes.data(), figures);
  }
  return true;
}

bool PlayPolyDraw(Playback& playback, const RecordReader& record) {
  DWORD count = 0;
  record.Read(kCountAt, count);
  std::vector<POINT> points;
  std::vector<BYTE> types;
  if (!ReadPoints(record, kPointsAt, count, points) ||
      !record.ReadArray(kPointsAt + size_t{count} * PointSize(record.type()), count, types)) {
    return PointsDoNotFit(playback, record, count);
  }
  PolyDraw(playback.hdc, points.data(), types.data(), static_cast<int>(count));
  return true;
}

bool PlayLineTo(Playback& playback, const RecordReader& record) {
  POINTL to{};
  // The point sits right after the 8-byte record head.
  record.Read(8, to);
  LineTo(playback.hdc, to.x, to.y);
  return true;
}

// EMR_ELLIPSE draws an ellipse, and any other type routed here draws a rectangle.
bool PlayBox(Playback& playback, const RecordReader& record) {
  RECTL box{};
  record.Read(8, box);
  (record.type() == EMR_ELLIPSE ? Ellipse : Rectangle)(playback.hdc, box.left, box.top, box.right, box.bottom);
  return true;
}

bool PlayRoundRect(Playback& playback, const RecordReader& record) {
  RECTL box{};
  SIZEL corner{};
  record.Read(8, box);
  // The corner's width and height follow the 16-byte box.
  record.Read(24, corner);
  RoundRect(playback.hdc, box.left, box.top, box.right, box.bottom, corner.cx, corner.cy);
  return true;
}

bool PlayArc(Playback& playback, const RecordReader& record) {
  RECTL box{};
  POINTL start{}, end{};
  record.Read(8, box);
  record.Read(24, start);
  record.Read(32, end);
  using ArcCall = BOOL(WINAPI*)(HDC, int, int, int, int, int, int, int, int);
  // Any type other than EMR_ARC, EMR_ARCTO and EMR_CHORD draws a pie.
  const ArcCall call = record.type() == EMR_ARC     ? Arc
                       : record.type() == EMR_ARCTO ? ArcTo
                       : record.type() == EMR_CHORD ? Chord
                                                    : Pie;
  call(playback.hdc, box.left, box.top, box.right, box.bottom, start.x, start.y, end.x, end.y);
  return true;
}

bool PlayAngleArc(Playback& playback, const RecordReader& record) {
  POINTL centre{};
  DWORD radius = 0;
  // The start angle and the sweep are floats read from the record's bits, so they can be NaN or
  // infinite.
  FLOAT start = 0, sweep = 0;
  record.Read(8, centre);
  record.Read(16, radius);
  record.Read(20, start);
  record.Read(24, sweep);
  // Angles that are not numbers draw nothing.
  if (std::isfinite(start) && std::isfinite(sweep)) AngleArc(playback.hdc, centre.x, centre.y, radius, start, sweep);
  return true;
}

bool PlayPathCall(Playback& playback, const RecordReader& record) {
  for (const PathRow& row : kPathCalls) {
    // A type with no row makes no call, yet the record still counts as played.
    if (row.type == record.type()) row.call(playback.hdc);
  }
  return true;
}

}  // namespace zk::gdi::emf
