/*
 * Builds an EMF file in memory. Each drawing or state call appends one finished record to records_
 * through RecordBuilder and counts it. Object-creating calls take indices from a handle table that
 * DeleteObject frees for reuse. Bytes() puts a header in front of the collected records, built
 * from the reference device, the record count and the handle table size, and an EOF record after
 * them. Records that carry a bitmap reserve the DIB offset fields where their layout puts them and
 * fill those fields in when the bitmap is appended at the record's end. Refused input throws
 * std::invalid_argument, and exceeded sizes throw std::length_error.
 */
#include "emfwriter/emf_writer.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "emfwriter/record_builder.h"

namespace zkemf {

namespace {

constexpr std::uint32_t kDibRgbColours = 0;      // DIB_RGB_COLORS
constexpr std::uint32_t kRectangleRegion = 1;    // RDH_RECTANGLES
constexpr std::uint32_t kRegionHeaderSize = 32;  // RGNDATAHEADER
constexpr std::uint32_t kRgnCopy = 5;            // RGN_COPY

void WriteRect(FieldWriter& out, const Rect& r) {
  out.I32(r.left);
  out.I32(r.top);
  out.I32(r.right);
  out.I32(r.bottom);
}

void WriteXForm(FieldWriter& out, const XForm& x) {
  for (float value : {x.m11, x.m12, x.m21, x.m22, x.dx, x.dy}) out.F32(value);
}

// The 16-bit form throws for coordinates outside int16 rather than truncating them.
void WritePoint(FieldWriter& out, Point p, bool shortPoint) {
  if (!shortPoint) {
    out.I32(p.x);
    out.I32(p.y);
    return;
  }
  constexpr auto kLow = std::numeric_limits<std::int16_t>::min();
  constexpr auto kHigh = std::numeric_limits<std::int16_t>::max();
  if (p.x < kLow || p.x > kHigh || p.y < kLow || p.y > kHigh)
    throw std::invalid_argument("point (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                                ") does not fit a 16-bit record");
  out.U16(static_cast<std::uint16_t>(p.x));
  out.U16(static_cast<std::uint16_t>(p.y));
}

// The inclusive bounds of points; an empty list bounds nothing (right < left).
Rect BoundsOf(std::span<const Point> points) {
  // Right and bottom below left and top mark the bounds of an empty list as empty.
  if (points.empty()) return Rect{0, 0, -1, -1};
  Rect bounds{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const Point& p : points) {
    bounds.left = std::min(bounds.left, p.x);
    bounds.top = std::min(bounds.top, p.y);
    bounds.right = std::max(bounds.right, p.x);
    bounds.bottom = std::max(bounds.bottom, p.y);
  }
  return bounds;
}

std::uint32_t Count(std::size_t count) {
  // Limits counts to a size where count × 8, the bytes of 32-bit points, still fits 32 bits.
  if (count > std::numeric_limits<std::uint32_t>::max() / 8) throw std::invalid_argument("too many points");
  return static_cast<std::uint32_t>(count);
}

// The four offset and size fields of a record that carries a DIB (offBmi, cbBmi,
// offBits, cbBits), reserved where the record's layout puts them and filled in when the
// bitmap is appended at the record's end.
class DibFields {
 public:
  // Reserves the four 32-bit fields in order at the builder's current position, so the object must
  // be created exactly where the record's layout puts offBmi.
  explicit DibFields(FieldWriter& record)
      : record_(record),
        offInfo_(record.Reserve()),
        info_(record.Reserve()),
        offBits_(record.Reserve()),
        bits_(record.Reserve()) {}

  void Append(const Dib& dib) {
    const std::vector<std::uint8_t> info = BitmapInfoOf(dib);
    // Each offset field is set from the position where its data starts, and each size field from
    // that data's byte count.
    record_.SetOffsetHere(offInfo_);
    record_.Raw(info);
    record_.Set(info_, static_cast<std::uint32_t>(info.size()));
    record_.SetOffsetHere(offBits_);
    record_.Raw(dib.bits);
    record_.Set(bits_, static_cast<std::uint32_t>(dib.bits.size()));
  }

 private:
  FieldWriter& record_;
  std::size_t offInfo_, info_, offBits_, bits_;
};

}  // namespace

// Bytes() derives the default bounds and frame from these sizes, so zero or negative sizes are
// refused here.
Writer::Writer(HeaderInfo header) : header_(header) {
  if (header_.devicePixels.cx <= 0 || header_.devicePixels.cy <= 0 || header_.deviceMillimetres.cx <= 0 ||
      header_.deviceMillimetres.cy <= 0)
    throw std::invalid_argument("the reference device needs a positive size");
}

void Writer::CountRecord() {
  // Stops two short of the maximum, so adding the header and the EOF record to recordCount_ in
  // Bytes() cannot overflow.
  if (recordCount_ == std::numeric_limits<std::uint32_t>::max() - 2) throw std::length_error("too many records");
  ++recordCount_;
}

void Writer::NoFieldRecord(RecordType type) {
  RecordBuilder(records_, type).Finish();
  CountRecord();
}

void Writer::ValueRecord(RecordType type, std::uint32_t value) {
  RecordBuilder record(records_, type);
  record.U32(value);
  record.Finish();
  CountRecord();
}

void Writer::PointRecord(RecordType type, Point point) {
  RecordBuilder record(records_, type);
  WritePoint(record, point, false);
  record.Finish();
  CountRecord();
}

void Writer::BoxRecord(RecordType type, const Rect& box) {
  RecordBuilder record(records_, type);
  WriteRect(record, box);
  record.Finish();
  CountRecord();
}

void Writer::BoxAndPointsRecord(RecordType type, const Rect& box, Point start, Point end) {
  RecordBuilder record(records_, type);
  WriteRect(record, box);
  WritePoint(record, start, false);
  WritePoint(record, end, false);
  record.Finish();
  CountRecord();
}

// Checked before the record starts, so that a refused call leaves no partial record.
void Writer::PolyRecord(RecordType type, std::span<const Point> points, bool shortPoints) {
  // The record is built in a local buffer because Count and WritePoint can throw partway through.
  // records_ receives only a finished record.
  std::vector<std::uint8_t> record;
  RecordBuilder builder(record, type);
  WriteRect(builder, BoundsOf(points));
  builder.U32(Count(points.size()));
  for (const Point& p : points) WritePoint(builder, p, shortPoints);
  builder.Finish();
  records_.insert(records_.end(), record.begin(), record.end());
  CountRecord();
}

void Writer::PolyPolyRecord(RecordType type, std::span<const std::vector<Point>> polygons, bool shortPoints) {
  std::vector<Point> all;
  // All points are gathered into one list, both to bound them together and to write them in one
  // run after the per-polygon counts.
  for (const auto& polygon : polygons) all.insert(all.end(), polygon.begin(), polygon.end());
  std::vector<std::uint8_t> record;
  RecordBuilder builder(record, type);
  WriteRect(builder, BoundsOf(all));
  builder.U32(Count(polygons.size()));
  builder.U32(Count(all.size()));
  // One point count per polygon follows the two totals, in polygon order.
  for (const auto& polygon : polygons) builder.U32(Count(polygon.size()));
  for (const Point& p : all) WritePoint(builder, p, shortPoints);
  builder.Finish();
  records_.insert(records_.end(), record.begin(), record.end());
  CountRecord();
}

void Writer::SaveDc() { NoFieldRecord(kSaveDc); }
// A negative, relative level is written as its two's-complement bits.
void Writer::RestoreDc(std::int32_t which) { ValueRecord(kRestoreDc, static_cast<std::uint32_t>(which)); }
void Writer::SetMapMode(std::uint32_t mode) { ValueRecord(kSetMapMode, mode); }
void Writer::SetWindowOrg(Point origin) { PointRecord(kSetWindowOrgEx, origin); }
void Writer::SetWindowExt(Size extent) { PointRecord(kSetWindowExtEx, {extent.cx, extent.cy}); }
void Writer::SetViewportOrg(Point origin) { PointRecord(kSetViewportOrgEx, origin); }
void Writer::SetViewportExt(Size extent) { PointRecord(kSetViewportExtEx, {extent.cx, extent.cy}); }
void Writer::SetTextColour(Colour colour) { ValueRecord(kSetTextColor, colour); }
void Writer::SetBkColour(Colour colour) { ValueRecord(kSetBkColor, colour); }
void Writer::SetBkMode(std::uint32_t mode) { ValueRecord(kSetBkMode, mode); }
void Writer::SetPolyFillMode(std::uint32_t mode) { ValueRecord(kSetPolyFillMode, mode); }
void Writer::SetRop2(std::uint32_t mode) { ValueRecord(kSetRop2, mode); }
void Writer::SetStretchBltMode(std::uint32_t mode) { ValueRecord(kSetStretchBltMode, mode); }
void Writer::SetArcDirection(std::uint32_t direction) { ValueRecord(kSetArcDirection, direction); }
void Writer::SetMiterLimit(std::uint32_t limit) { ValueRecord(kSetMiterLimit, limit); }
void Writer::SetBrushOrg(Point origin) { PointRecord(kSetBrushOrgEx, origin); }

void Writer::SetWorldTransform(const XForm& transform) {
  RecordBuilder record(records_, kSetWorldTransform);
  WriteXForm(record, transform);
  record.Finish();
  CountRecord();
}

void Writer::ModifyWorldTransform(const XForm& transform, std::uint32_t mode) {
  RecordBuilder record(records_, kModifyWorldTransform);
  WriteXForm(record, transform);
  record.U32(mode);
  record.Finish();
  CountRecord();
}

std::uint32_t Writer::AllocateHandle() {
  // Reuses the lowest freed index before growing the table.
  const auto free = std::find(handlesInUse_.begin(), handlesInUse_.end(), false);
  const auto index = static_cast<std::uint32_t>(free - handlesInUse_.begin());
  if (free == handlesInUse_.end()) {
    // The table is capped at 65535 entries because the header's handle count is written as 16
    // bits.
    if (handlesInUse_.size() == std::numeric_limits<std::uint16_t>::max())
      throw std::length_error("the handle table is full");
    handlesInUse_.push_back(true);
  } else {
    *free = true;
  }
  return index;
}

std::uint32_t Writer::CreatePen(std::uint32_t style, std::int32_t width, Colour colour) {
  const std::uint32_t index = AllocateHandle();
  RecordBuilder record(records_, kCreatePen);
  record.U32(index);
  record.U32(style);
  WritePoint(record, {width, 0}, false);  // LOGPEN's width is a POINT whose y is unused
  record.U32(colour);
  record.Finish();
  CountRecord();
  return index;
}

std::uint32_t Writer::ExtCreatePen(std::uint32_t style, std::uint32_t width, const LogBrush& brush,
                                   std::span<const std::uint32_t> dashes) {
  const std::uint32_t index = AllocateHandle();
  RecordBuilder record(records_, kExtCreatePen);
  record.U32(index);
  for (int field = 0; field < 4; ++field) record.U32(0);  // no pattern bitmap: offBmi, cbBmi, offBits, cbBits
  record.U32(style);
  record.U32(width);
  record.U32(brush.style);
  record.U32(brush.colour);
  record.U32(brush.hatch);
  record.U32(Count(dashes.size()));
  for (std::uint32_t dash : dashes) record.U32(dash);
  record.Finish();
  CountRecord();
  return index;
}

std::uint32_t Writer::CreateBrushIndirect(const LogBrush& brush) {
  const std::uint32_t index = AllocateHandle();
  RecordBuilder record(records_, kCreateBrushIndirect);
  record.U32(index);
  record.U32(brush.style);
  record.U32(brush.colour);
  record.U32(brush.hatch);
  record.Finish();
  CountRecord();
  return index;
}

std::uint32_t Writer::CreateDibPatternBrush(const Dib& pattern) {
  // Checked before a handle is taken, so a refused pattern neither uses an index nor leaves a
  // partial record.
  CheckDib(pattern);
  const std::uint32_t index = AllocateHandle();
  RecordBuilder record(records_, kCreateDibPatternBrushPt);
  record.U32(index);
  record.U32(kDibRgbColours);
  // The DIB fields directly follow the usage field, and the bitmap is appended after them.
  DibFields(record).Append(pattern);
  record.Finish();
  CountRecord();
  return index;
}

void Writer::SelectObject(std::uint32_t index) {
  // Index 0, indices past the table and freed indices are all refused.
  if (index >= handlesInUse_.size() || index == 0 || !handlesInUse_[index])
    throw std::invalid_argument("object " + std::to_string(index) + " was never created or is deleted");
  ValueRecord(kSelectObject, index);
}

void Writer::SelectStockObject(std::uint32_t stockIndex) {
  // Callers pass the bare stock index, and the stock flag is added here.
  if (stockIndex & kStockObjectFlag) throw std::invalid_argument("stock objects are selected by their index");
  ValueRecord(kSelectObject, kStockObjectFlag | stockIndex);
}

void Writer::DeleteObject(std::uint32_t index) {
  if (index >= handlesInUse_.size() || index == 0 || !handlesInUse_[index])
    throw std::invalid_argument("object " + std::to_string(index) + " was never created or is deleted");
  ValueRecord(kDeleteObject, index);
  // The slot is freed only after the delete record is written, so the next create may reuse this
  // index.
  handlesInUse_[index] = false;
}

void Writer::MoveTo(Point point) { PointRecord(kMoveToEx, point); }
void Writer::LineTo(Point point) { PointRecord(kLineTo, point); }
void Writer::Polyline(std::span<const Point> points) { PolyRecord(kPolyline, points, false); }
void Writer::Polyline16(std::span<const Point> points) { PolyRecord(kPolyline16, points, true); }
void Writer::Polygon(std::span<const Point> points) { PolyRecord(kPolygon, points, false); }
void Writer::Polygon16(std::span<const Point> points) { PolyRecord(kPolygon16, points, true); }
void Writer::PolyBezier(std::span<const Point> points) { PolyRecord(kPolyBezier, points, false); }
void Writer::PolyBezier16(std::span<const Point> points) { PolyRecord(kPolyBezier16, points, true); }
void Writer::PolyPolygon(std::span<const std::vector<Point>> polygons) {
  PolyPolyRecord(kPolyPolygon, polygons, false);
}
void Writer::PolyPolygon16(std::span<const std::vector<Point>> polygons) {
  PolyPolyRecord(kPolyPolygon16, polygons, true);
}
void Writer::Rectangle(const Rect& box) { BoxRecord(kRectangle, box); }
void Writer::Ellipse(const Rect& box) { BoxRecord(kEllipse, box); }

void Writer::RoundRect(const Rect& box, Size corner) {
  RecordBuilder record(records_, kRoundRect);
  WriteRect(record, box);
  WritePoint(record, {corner.cx, corner.cy}, false);
  record.Finish();
  CountRecord();
}

void Writer::Arc(const Rect& box, Point start, Point end) { BoxAndPointsRecord(kArc, box, start, end); }
void Writer::Chord(const Rect& box, Point start, Point end) { BoxAndPointsRecord(kChord, box, start, end); }
void Writer::Pie(const Rect& box, Point start, Point end) { BoxAndPointsRecord(kPie, box, start, end); }

void Writer::BeginPath() { NoFieldRecord(kBeginPath); }
void Writer::EndPath() { NoFieldRecord(kEndPath); }
void Writer::CloseFigure() { NoFieldRecord(kCloseFigure); }
void Writer::AbortPath() { NoFieldRecord(kAbortPath); }
void Writer::FlattenPath() { NoFieldRecord(kFlattenPath); }
void Writer::WidenPath() { NoFieldRecord(kWidenPath); }
void Writer::FillPath(const Rect& bounds) { BoxRecord(kFillPath, bounds); }
void Writer::StrokePath(const Rect& bounds) { BoxRecord(kStrokePath, bounds); }
void Writer::StrokeAndFillPath(const Rect& bounds) { BoxRecord(kStrokeAndFillPath, bounds); }
void Writer::SelectClipPath(std::uint32_t mode) { ValueRecord(kSelectClipPath, mode); }

void Writer::ExtSelectClipRgn(std::span<const Rect> rectangles, std::uint32_t mode) {
  // Only RGN_COPY may be given no rectangles, in which case no region data follows the mode.
  if (rectangles.empty() && mode != kRgnCopy)
    throw std::invalid_argument("only RGN_COPY takes no region (the default clip)");
  RecordBuilder record(records_, kExtSelectClipRgn);
  // The region's byte count comes before the mode and is filled in once the region is written.
  const std::size_t regionSize = record.Reserve();
  record.U32(mode);
  if (!rectangles.empty()) {
    // rcBound is the box around all rectangles.
    Rect bound = rectangles[0];
    for (const Rect& r : rectangles) {
      bound.left = std::min(bound.left, r.left);
      bound.top = std::min(bound.top, r.top);
      bound.right = std::max(bound.right, r.right);
      bound.bottom = std::max(bound.bottom, r.bottom);
    }
    const std::size_t regionStart = record.Size();
    record.U32(kRegionHeaderSize);
    record.U32(kRectangleRegion);
    record.U32(Count(rectangles.size()));
    // Counts only the rectangles' bytes. For example, 3 rectangles give 48.
    const std::size_t rectangleBytes = record.Reserve();  // nRgnSize
    WriteRect(record, bound);
    const std::size_t rectanglesStart = record.Size();
    for (const Rect& r : rectangles) WriteRect(record, r);
    record.Set(rectangleBytes, static_cast<std::uint32_t>(record.Size() - rectanglesStart));
    // Adds the 32-byte region header to the rectangles. For example, 3 rectangles give 32 + 48 =
    // 80.
    record.Set(regionSize, static_cast<std::uint32_t>(record.Size() - regionStart));
  }
  record.Finish();
  CountRecord();
}

void Writer::IntersectClipRect(const Rect& clip) { BoxRecord(kIntersectClipRect, clip); }

void Writer::StretchDiBits(const Rect& destination, const Rect& source, const Dib& dib, std::uint32_t rop) {
  CheckDib(dib);
  RecordBuilder record(records_, kStretchDiBits);
  // The destination rectangle is exclusive, and the record's bounds are inclusive, hence the -1 on
  // right and bottom.
  WriteRect(record, {destination.left, destination.top, destination.right - 1, destination.bottom - 1});
  record.I32(destination.left);
  record.I32(destination.top);
  record.I32(source.left);
  record.I32(source.top);
  // The source extents come from the source rectangle's sides.
  record.I32(source.right - source.left);
  record.I32(source.bottom - source.top);
  // The DIB fields sit between the source extents and the usage field, so they must be reserved
  // exactly here.
  DibFields bitmap(record);
  record.U32(kDibRgbColours);
  record.U32(rop);
  // The destination extents follow the raster operation.
  record.I32(destination.right - destination.left);
  record.I32(destination.bottom - destination.top);
  bitmap.Append(dib);
  record.Finish();
  CountRecord();
}

void Writer::BitBlt(Point destination, Size size, std::uint32_t rop, Point sourceOrigin, const Dib* source,
                    const XForm& sourceTransform, Colour sourceBackground) {
  // The source bitmap is optional. Without one, the four DIB fields keep the values Reserve gave
  // them and nothing is appended.
  if (source) CheckDib(*source);
  RecordBuilder record(records_, kBitBlt);
  // The inclusive bounds end one pixel before destination plus size.
  WriteRect(record, {destination.x, destination.y, destination.x + size.cx - 1, destination.y + size.cy - 1});
  WritePoint(record, destination, false);
  WritePoint(record, {size.cx, size.cy}, false);
  record.U32(rop);
  WritePoint(record, sourceOrigin, false);
  WriteXForm(record, sourceTransform);
  record.U32(sourceBackground);
  record.U32(kDibRgbColours);
  DibFields bitmap(record);
  if (source) bitmap.Append(*source);
  record.Finish();
  CountRecord();
}

void Writer::SetDiBitsToDevice(Point destination, const Rect& source, std::uint32_t startScan, std::uint32_t scans,
                               const Dib& dib) {
  CheckDib(dib);
  RecordBuilder record(records_, kSetDiBitsToDevice);
  // The copied width and height come from the source rectangle, and the destination bounds span
  // the same size.
  const std::int32_t width = source.right - source.left, height = source.bottom - source.top;
  WriteRect(record, {destination.x, destination.y, destination.x + width - 1, destination.y + height - 1});
  WritePoint(record, destination, false);
  record.I32(source.left);
  record.I32(source.top);
  record.I32(width);
  record.I32(height);
  DibFields bitmap(record);
  record.U32(kDibRgbColours);
  record.U32(startScan);
  record.U32(scans);
  bitmap.Append(dib);
  record.Finish();
  CountRecord();
}

void Writer::GdiComment(std::span<const std::uint8_t> data) {
  RecordBuilder record(records_, kGdiComment);
  record.U32(Count(data.size()));
  record.Raw(data);
  record.Finish();
  CountRecord();
}

std::vector<std::uint8_t> Writer::Bytes() const {
  std::vector<std::uint8_t> end;
  // The EOF record is built first so that its size is known when the file's total is computed.
  RecordBuilder eof(end, kEof);
  eof.U32(0);  // no palette entries
  const std::size_t paletteOffset = eof.Reserve();
  // With no palette entries, offPalEntries points at the position just after itself, where entries
  // would begin.
  eof.SetOffsetHere(paletteOffset);  // where entries would start: right here
  const std::size_t sizeLast = eof.Reserve();
  // Set once nSizeLast itself is reserved, so the size includes that last field.
  eof.Set(sizeLast, static_cast<std::uint32_t>(eof.Size()));
  eof.Finish();

  const Size& pixels = header_.devicePixels;
  const Size& millimetres = header_.deviceMillimetres;
  std::vector<std::uint8_t> file;
  RecordBuilder header(file, kHeader);
  // The default bounds cover every device pixel, inclusive. For example, 4960 pixels give 0..4959.
  WriteRect(header, header_.bounds.value_or(Rect{0, 0, pixels.cx - 1, pixels.cy - 1}));
  // The default frame is in hundredths of a millimetre, inclusive. For example, 210 mm gives
  // 0..20999.
  WriteRect(header, header_.frame.value_or(Rect{0, 0, millimetres.cx * 100 - 1, millimetres.cy * 100 - 1}));
  header.U32(kEmfSignature);
  header.U32(kEmfVersion);
  const std::size_t totalBytes = header.Reserve();
  header.U32(recordCount_ + 2);  // the header and the end record count too
  // The handle count is the table's current size, freed slots included.
  header.U16(static_cast<std::uint16_t>(handlesInUse_.size()));
  header.U16(0);  // reserved
  header.U32(0);  // nDescription
  header.U32(0);  // offDescription
  header.U32(0);  // nPalEntries
  WritePoint(header, {pixels.cx, pixels.cy}, false);
  WritePoint(header, {millimetres.cx, millimetres.cy}, false);
  header.U32(0);                                                              // cbPixelFormat
  header.U32(0);                                                              // offPixelFormat
  header.U32(0);                                                              // bOpenGL
  WritePoint(header, {millimetres.cx * 1000, millimetres.cy * 1000}, false);  // micrometres
  header.Finish();
  // Computed after the header is finished, so the header's own size is final.
  const std::size_t total = file.size() + records_.size() + end.size();
  if (total > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("metafile larger than 4 GiB");
  // The header's total size is filled in only after the 4 GiB check has passed.
  header.Set(totalBytes, static_cast<std::uint32_t>(total));
  file.insert(file.end(), records_.begin(), records_.end());
  file.insert(file.end(), end.begin(), end.end());
  return file;
}

}  // namespace zkemf
