// Writes enhanced metafiles record by record, the way an application's recording context
// would: tests and the demo make their EMF documents with it. Values (map modes, pen and
// brush styles, raster operations) are the platform's; this code only lays them out.
// Invalid arguments (a DIB whose bits do not fit it, a 16-bit record with points that do
// not fit 16 bits, an object index never created) throw std::invalid_argument.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "emfwriter/dib.h"

namespace zkemf {

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
};
struct Size {
  std::int32_t cx = 0;
  std::int32_t cy = 0;
};
// Edges as the record takes them; records that bound drawing take them inclusive.
struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};
struct XForm {
  float m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
};
using Colour = std::uint32_t;  // 0x00BBGGRR
constexpr Colour Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return r | (std::uint32_t{g} << 8) | (std::uint32_t{b} << 16);
}

// The record types this writer makes.
enum RecordType : std::uint32_t {
  kHeader = 1,
  kPolyBezier = 2,
  kPolygon = 3,
  kPolyline = 4,
  kPolyPolygon = 8,
  kSetWindowExtEx = 9,
  kSetWindowOrgEx = 10,
  kSetViewportExtEx = 11,
  kSetViewportOrgEx = 12,
  kSetBrushOrgEx = 13,
  kEof = 14,
  kSetMapMode = 17,
  kSetBkMode = 18,
  kSetPolyFillMode = 19,
  kSetRop2 = 20,
  kSetStretchBltMode = 21,
  kSetTextColor = 24,
  kSetBkColor = 25,
  kMoveToEx = 27,
  kIntersectClipRect = 30,
  kSaveDc = 33,
  kRestoreDc = 34,
  kSetWorldTransform = 35,
  kModifyWorldTransform = 36,
  kSelectObject = 37,
  kCreatePen = 38,
  kCreateBrushIndirect = 39,
  kDeleteObject = 40,
  kEllipse = 42,
  kRectangle = 43,
  kRoundRect = 44,
  kArc = 45,
  kChord = 46,
  kPie = 47,
  kLineTo = 54,
  kSetArcDirection = 57,
  kSetMiterLimit = 58,
  kBeginPath = 59,
  kEndPath = 60,
  kCloseFigure = 61,
  kFillPath = 62,
  kStrokeAndFillPath = 63,
  kStrokePath = 64,
  kFlattenPath = 65,
  kWidenPath = 66,
  kSelectClipPath = 67,
  kAbortPath = 68,
  kGdiComment = 70,
  kExtSelectClipRgn = 75,
  kBitBlt = 76,
  kSetDiBitsToDevice = 80,
  kStretchDiBits = 81,
  kPolyBezier16 = 85,
  kPolygon16 = 86,
  kPolyline16 = 87,
  kPolyPolygon16 = 91,
  kCreateDibPatternBrushPt = 94,
  kExtCreatePen = 95,
};

// Stock objects by their platform index (WHITE_BRUSH 0 … DC_PEN 19); a record selects
// one as 0x80000000 | index.
inline constexpr std::uint32_t kStockObjectFlag = 0x80000000;

// The signature of EMR_HEADER (" EMF") and the format version the writer puts there.
inline constexpr std::uint32_t kEmfSignature = 0x464D4520;
inline constexpr std::uint32_t kEmfVersion = 0x00010000;

// What the header says about the picture and the device it was recorded for.
struct HeaderInfo {
  Size devicePixels{4960, 7015};  // A4 at 600 dpi
  Size deviceMillimetres{210, 297};
  std::optional<Rect> frame;   // 0.01 mm, inclusive; default: the whole device
  std::optional<Rect> bounds;  // device pixels, inclusive; default: the whole device
};

// A brush as EXTCREATEPEN and CREATEBRUSHINDIRECT take it (LOGBRUSH).
struct LogBrush {
  std::uint32_t style = 0;  // BS_SOLID
  Colour colour = 0;
  std::uint32_t hatch = 0;
};

class Writer {
 public:
  explicit Writer(HeaderInfo header = {});

  // State.
  void SaveDc();
  void RestoreDc(std::int32_t which = -1);  // negative: relative to the newest saved state
  void SetMapMode(std::uint32_t mode);
  void SetWindowOrg(Point origin);
  void SetWindowExt(Size extent);
  void SetViewportOrg(Point origin);
  void SetViewportExt(Size extent);
  void SetWorldTransform(const XForm& transform);
  void ModifyWorldTransform(const XForm& transform, std::uint32_t mode);
  void SetTextColour(Colour colour);
  void SetBkColour(Colour colour);
  void SetBkMode(std::uint32_t mode);
  void SetPolyFillMode(std::uint32_t mode);
  void SetRop2(std::uint32_t mode);
  void SetStretchBltMode(std::uint32_t mode);
  void SetArcDirection(std::uint32_t direction);
  void SetMiterLimit(std::uint32_t limit);
  void SetBrushOrg(Point origin);

  // Objects: each Create answers the object's index in the metafile's handle table, the
  // lowest free one from 1, as the recording context hands them out.
  std::uint32_t CreatePen(std::uint32_t style, std::int32_t width, Colour colour);
  std::uint32_t ExtCreatePen(std::uint32_t style, std::uint32_t width, const LogBrush& brush,
                             std::span<const std::uint32_t> dashes = {});
  std::uint32_t CreateBrushIndirect(const LogBrush& brush);
  std::uint32_t CreateDibPatternBrush(const Dib& pattern);
  void SelectObject(std::uint32_t index);
  void SelectStockObject(std::uint32_t stockIndex);
  void DeleteObject(std::uint32_t index);

  // Drawing; the 16-bit forms keep each coordinate in 16 bits.
  void MoveTo(Point point);
  void LineTo(Point point);
  void Polyline(std::span<const Point> points);
  void Polyline16(std::span<const Point> points);
  void Polygon(std::span<const Point> points);
  void Polygon16(std::span<const Point> points);
  void PolyBezier(std::span<const Point> points);
  void PolyBezier16(std::span<const Point> points);
  void PolyPolygon(std::span<const std::vector<Point>> polygons);
  void PolyPolygon16(std::span<const std::vector<Point>> polygons);
  void Rectangle(const Rect& box);
  void Ellipse(const Rect& box);
  void RoundRect(const Rect& box, Size corner);
  void Arc(const Rect& box, Point start, Point end);
  void Chord(const Rect& box, Point start, Point end);
  void Pie(const Rect& box, Point start, Point end);

  // Paths; the fill and stroke records carry the path's bounds.
  void BeginPath();
  void EndPath();
  void CloseFigure();
  void AbortPath();
  void FlattenPath();
  void WidenPath();
  void FillPath(const Rect& bounds);
  void StrokePath(const Rect& bounds);
  void StrokeAndFillPath(const Rect& bounds);
  void SelectClipPath(std::uint32_t mode);

  // Clipping: a region of rectangles in device units combined by `mode` (RGN_AND …
  // RGN_COPY); RGN_COPY with no rectangles restores the default clip.
  void ExtSelectClipRgn(std::span<const Rect> rectangles, std::uint32_t mode);
  void IntersectClipRect(const Rect& clip);

  // Bitmaps, colours from the DIB's own table (DIB_RGB_COLORS).
  void StretchDiBits(const Rect& destination, const Rect& source, const Dib& dib, std::uint32_t rop);
  // With no source DIB the record carries the raster operation alone (a pattern blit).
  void BitBlt(Point destination, Size size, std::uint32_t rop, Point sourceOrigin = {}, const Dib* source = nullptr,
              const XForm& sourceTransform = {}, Colour sourceBackground = 0xFFFFFF);
  void SetDiBitsToDevice(Point destination, const Rect& source, std::uint32_t startScan, std::uint32_t scans,
                         const Dib& dib);

  void GdiComment(std::span<const std::uint8_t> data);

  // The whole metafile: the header with its byte, record and handle counts, the records,
  // and the end-of-file record. The writer can go on recording afterwards.
  std::vector<std::uint8_t> Bytes() const;

 private:
  std::uint32_t AllocateHandle();
  void NoFieldRecord(RecordType type);
  void ValueRecord(RecordType type, std::uint32_t value);
  void PointRecord(RecordType type, Point point);
  void BoxRecord(RecordType type, const Rect& box);
  void BoxAndPointsRecord(RecordType type, const Rect& box, Point start, Point end);
  void PolyRecord(RecordType type, std::span<const Point> points, bool shortPoints);
  void PolyPolyRecord(RecordType type, std::span<const std::vector<Point>> polygons, bool shortPoints);
  void CountRecord();

  HeaderInfo header_;
  std::vector<std::uint8_t> records_;
  std::uint32_t recordCount_ = 0;
  std::vector<bool> handlesInUse_{true};  // entry 0 is the metafile's own
};

}  // namespace zkemf
