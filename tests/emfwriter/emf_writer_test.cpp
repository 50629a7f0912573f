// The EMF writer, read back field by field with a reader of its own: header counts, each
// record's size and fields, the bitmaps records carry, and calls that are refused.
#include "emfwriter/emf_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "emf_reading.h"

namespace {

using emftest::Bytes;
using emftest::F32;
using emftest::Record;
using emftest::Records;
using emftest::U16;
using emftest::U32;
using emftest::Words;
using zkemf::Dib;
using zkemf::Point;
using zkemf::Rect;
using zkemf::Writer;

// The record after the header of a metafile that holds one drawing record.
Record OnlyRecord(const Bytes& file) {
  // A metafile with one drawing call reads as header, that record and the end record, so three
  // records are expected. On any other count a zeroed Record comes back: its type matches no case,
  // and its size of zero makes Words return nothing.
  const auto records = Records(file);
  EXPECT_EQ(records.size(), 3u);
  return records.size() == 3 ? records[1] : Record{0, 0, 0};
}

// Floats are compared as their raw bit patterns, so expected float fields can sit in the same word
// lists as the integer fields and match only an exact value.
std::uint32_t Bits(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

TEST(EmfWriter, HeaderCountsBytesRecordsAndHandles) {
  Writer writer({.devicePixels = {1000, 2000},
                 .deviceMillimetres = {100, 200},
                 .frame = Rect{0, 0, 9999, 19999},
                 .bounds = Rect{10, 20, 30, 40}});
  // Handle 0 is reserved, so the pen gets handle 1 and the brush handle 2.
  const std::uint32_t pen = writer.CreatePen(0, 3, zkemf::Rgb(1, 2, 3));
  const std::uint32_t brush = writer.CreateBrushIndirect({0, zkemf::Rgb(4, 5, 6), 0});
  writer.Rectangle({1, 2, 3, 4});
  writer.DeleteObject(pen);
  const Bytes file = writer.Bytes();

  ASSERT_GE(file.size(), 108u);
  EXPECT_EQ(U32(file, 0), zkemf::kHeader);
  EXPECT_EQ(U32(file, 4), 108u) << "header size";
  // Words reads from offset + 8 up to offset + size, so any stretch of the file can be read. A
  // made-up record at 0 with size 24 reads bytes 8 to 24, the bounds; one at 16 reads bytes 24 to
  // 40, the frame.
  EXPECT_EQ(Words(file, {0, 1, 24}), (std::vector<std::uint32_t>{10, 20, 30, 40})) << "bounds";
  EXPECT_EQ(Words(file, {16, 1, 24}), (std::vector<std::uint32_t>{0, 0, 9999, 19999})) << "frame";
  EXPECT_EQ(U32(file, 40), zkemf::kEmfSignature);
  EXPECT_EQ(U32(file, 44), 0x10000u) << "version";
  EXPECT_EQ(U32(file, 48), file.size()) << "nBytes";
  const auto records = Records(file);
  EXPECT_EQ(U32(file, 52), records.size()) << "nRecords";
  // The brush holds index 2, so nHandles is 3. Deleting the pen at index 1 does not lower the
  // count.
  EXPECT_EQ(U16(file, 56), brush + 1) << "nHandles: entry 0 and the highest index used";
  // Reads bytes 60 to 88: the description count and offset, the palette count, then the device
  // size in pixels and in millimetres.
  EXPECT_EQ(Words(file, {52, 1, 8 + 28}),
            (std::vector<std::uint32_t>{0, 0, 0, 1000, 2000, 100, 200}))  // description, palette, device, mm
      << "description, palette, device, millimetres";
  // Reads bytes 88 to 108, which ends the 108-byte header. The micrometre size is the millimetre
  // size times 1000, so 100 gives 100000.
  EXPECT_EQ(Words(file, {80, 1, 8 + 20}), (std::vector<std::uint32_t>{0, 0, 0, 100000, 200000}))
      << "pixel format, OpenGL, micrometres";

  // The six records are header, pen, brush, rectangle, delete and end record, so index 3 is the
  // rectangle and is not checked here.
  ASSERT_EQ(records.size(), 6u);
  EXPECT_EQ(records[1].type, zkemf::kCreatePen);
  EXPECT_EQ(records[2].type, zkemf::kCreateBrushIndirect);
  EXPECT_EQ(records[4].type, zkemf::kDeleteObject);
  const Record& eof = records.back();
  EXPECT_EQ(eof.type, zkemf::kEof);
  EXPECT_EQ(eof.size, 20u);
  // The 20-byte end record holds no palette entries, a palette offset of 16, and its own size as
  // nSizeLast.
  EXPECT_EQ(Words(file, eof), (std::vector<std::uint32_t>{0, 16, 20})) << "no palette, nSizeLast";
}

TEST(EmfWriter, DefaultHeaderCoversTheWholeDevice) {
  const Bytes file = Writer().Bytes();
  // A writer with no calls still emits the 108-byte header and the 20-byte end record.
  EXPECT_EQ(file.size(), 108u + 20u);
  // The 40 bytes from offset 8 hold the bounds and then the frame, read here as one run of eight
  // words.
  EXPECT_EQ(Words(file, {0, 1, 40}), (std::vector<std::uint32_t>{0, 0, 4959, 7014, 0, 0, 20999, 29699}));
  EXPECT_EQ(U32(file, 52), 2u) << "header and end record";
  EXPECT_EQ(U16(file, 56), 1u) << "only the reserved entry";
}

// Each call and the exact fields of the record it makes.
TEST(EmfWriter, RecordFields) {
  // Casts a signed field to the unsigned word it is stored as, so u(-2) is 0xFFFFFFFE.
  const auto u = [](std::int32_t v) { return static_cast<std::uint32_t>(v); };
  const std::vector<Point> tri{{10, 20}, {-30, 40}, {50, -5}};
  const std::vector<std::vector<Point>> two{{{0, 0}, {10, 0}, {0, 10}}, {{20, 20}, {30, 20}}};
  const zkemf::XForm turn{0.5f, 0.25f, -0.25f, 0.5f, 100.0f, -7.5f};
  const std::uint32_t dashes[] = {30, 10, 5, 10};
  struct Case {
    const char* name;
    std::function<void(Writer&)> call;
    std::uint32_t type;
    std::vector<std::uint32_t> words;
  };
  // Each row's words are what follows the record's type and size. Shape records lead with
  // inclusive bounds worked out from their points: for tri, x runs from -30 to 50 and y from -5 to
  // 40, which gives {-30, -5, 50, 40} ahead of the count. The 16-bit forms pack each point into
  // one word, x in the low half and y in the high half, so (-30, 40) becomes 40 << 16 | 0xFFE2.
  const Case cases[] = {
      {"SaveDC", [](Writer& w) { w.SaveDc(); }, zkemf::kSaveDc, {}},
      {"RestoreDC", [](Writer& w) { w.RestoreDc(-2); }, zkemf::kRestoreDc, {u(-2)}},
      {"SetMapMode", [](Writer& w) { w.SetMapMode(2); }, zkemf::kSetMapMode, {2}},
      {"SetWindowOrgEx", [](Writer& w) { w.SetWindowOrg({-5, 6}); }, zkemf::kSetWindowOrgEx, {u(-5), 6}},
      {"SetWindowExtEx", [](Writer& w) { w.SetWindowExt({100, -200}); }, zkemf::kSetWindowExtEx, {100, u(-200)}},
      {"SetViewportOrgEx", [](Writer& w) { w.SetViewportOrg({7, 8}); }, zkemf::kSetViewportOrgEx, {7, 8}},
      {"SetViewportExtEx", [](Writer& w) { w.SetViewportExt({9, 10}); }, zkemf::kSetViewportExtEx, {9, 10}},
      {"SetWorldTransform", [&](Writer& w) { w.SetWorldTransform(turn); }, zkemf::kSetWorldTransform,
       {Bits(0.5f), Bits(0.25f), Bits(-0.25f), Bits(0.5f), Bits(100.0f), Bits(-7.5f)}},
      {"ModifyWorldTransform", [&](Writer& w) { w.ModifyWorldTransform(turn, 2); }, zkemf::kModifyWorldTransform,
       {Bits(0.5f), Bits(0.25f), Bits(-0.25f), Bits(0.5f), Bits(100.0f), Bits(-7.5f), 2}},
      {"SetTextColor", [](Writer& w) { w.SetTextColour(zkemf::Rgb(1, 2, 3)); }, zkemf::kSetTextColor, {0x030201}},
      {"SetBkColor", [](Writer& w) { w.SetBkColour(zkemf::Rgb(0xAA, 0, 0xBB)); }, zkemf::kSetBkColor, {0xBB00AA}},
      {"SetBkMode", [](Writer& w) { w.SetBkMode(1); }, zkemf::kSetBkMode, {1}},
      {"SetPolyFillMode", [](Writer& w) { w.SetPolyFillMode(2); }, zkemf::kSetPolyFillMode, {2}},
      {"SetROP2", [](Writer& w) { w.SetRop2(13); }, zkemf::kSetRop2, {13}},
      {"SetStretchBltMode", [](Writer& w) { w.SetStretchBltMode(4); }, zkemf::kSetStretchBltMode, {4}},
      {"SetArcDirection", [](Writer& w) { w.SetArcDirection(2); }, zkemf::kSetArcDirection, {2}},
      {"SetMiterLimit", [](Writer& w) { w.SetMiterLimit(10); }, zkemf::kSetMiterLimit, {10}},
      {"SetBrushOrgEx", [](Writer& w) { w.SetBrushOrg({3, 4}); }, zkemf::kSetBrushOrgEx, {3, 4}},
      {"CreatePen", [](Writer& w) { w.CreatePen(2, 5, 0x112233); }, zkemf::kCreatePen, {1, 2, 5, 0, 0x112233}},
      {"ExtCreatePen",
       [&](Writer& w) { w.ExtCreatePen(0x10007, 12, {0, 0x445566, 0}, dashes); },
       zkemf::kExtCreatePen,
       {1, 0, 0, 0, 0, 0x10007, 12, 0, 0x445566, 0, 4, 30, 10, 5, 10}},
      {"CreateBrushIndirect", [](Writer& w) { w.CreateBrushIndirect({2, 0x00FF00, 3}); },
       zkemf::kCreateBrushIndirect, {1, 2, 0x00FF00, 3}},
      {"SelectObject stock", [](Writer& w) { w.SelectStockObject(5); }, zkemf::kSelectObject, {0x80000005}},
      {"MoveToEx", [](Writer& w) { w.MoveTo({-1, 2}); }, zkemf::kMoveToEx, {u(-1), 2}},
      {"LineTo", [](Writer& w) { w.LineTo({3, -4}); }, zkemf::kLineTo, {3, u(-4)}},
      {"Polyline", [&](Writer& w) { w.Polyline(tri); }, zkemf::kPolyline,
       {u(-30), u(-5), 50, 40, 3, 10, 20, u(-30), 40, 50, u(-5)}},
      {"Polygon", [&](Writer& w) { w.Polygon(tri); }, zkemf::kPolygon,
       {u(-30), u(-5), 50, 40, 3, 10, 20, u(-30), 40, 50, u(-5)}},
      {"PolyBezier", [&](Writer& w) { w.PolyBezier(std::vector<Point>{{0, 0}, {1, 2}, {3, 4}, {5, 6}}); },
       zkemf::kPolyBezier, {0, 0, 5, 6, 4, 0, 0, 1, 2, 3, 4, 5, 6}},
      {"Polyline16", [&](Writer& w) { w.Polyline16(tri); }, zkemf::kPolyline16,
       {u(-30), u(-5), 50, 40, 3, 20u << 16 | 10, 40u << 16 | 0xFFE2, 0xFFFBu << 16 | 50}},
      {"Polygon16 pads to four bytes", [](Writer& w) { w.Polygon16(std::vector<Point>{{1, 2}}); },
       zkemf::kPolygon16, {1, 2, 1, 2, 1, 2u << 16 | 1}},
      {"PolyBezier16", [](Writer& w) { w.PolyBezier16(std::vector<Point>{{1, 2}, {3, 4}, {5, 6}, {7, 8}}); },
       zkemf::kPolyBezier16, {1, 2, 7, 8, 4, 2u << 16 | 1, 4u << 16 | 3, 6u << 16 | 5, 8u << 16 | 7}},
      {"PolyPolygon", [&](Writer& w) { w.PolyPolygon(two); }, zkemf::kPolyPolygon,
       {0, 0, 30, 20, 2, 5, 3, 2, 0, 0, 10, 0, 0, 10, 20, 20, 30, 20}},
      {"PolyPolygon16", [&](Writer& w) { w.PolyPolygon16(two); }, zkemf::kPolyPolygon16,
       {0, 0, 30, 20, 2, 5, 3, 2, 0, 10, 10u << 16, 20u << 16 | 20, 20u << 16 | 30}},
      {"Rectangle", [](Writer& w) { w.Rectangle({1, 2, 3, 4}); }, zkemf::kRectangle, {1, 2, 3, 4}},
      {"Ellipse", [](Writer& w) { w.Ellipse({5, 6, 7, 8}); }, zkemf::kEllipse, {5, 6, 7, 8}},
      {"RoundRect", [](Writer& w) { w.RoundRect({1, 2, 3, 4}, {9, 10}); }, zkemf::kRoundRect, {1, 2, 3, 4, 9, 10}},
      {"Arc", [](Writer& w) { w.Arc({0, 0, 100, 50}, {100, 25}, {0, 25}); }, zkemf::kArc,
       {0, 0, 100, 50, 100, 25, 0, 25}},
      {"Chord", [](Writer& w) { w.Chord({0, 0, 10, 10}, {1, 2}, {3, 4}); }, zkemf::kChord, {0, 0, 10, 10, 1, 2, 3, 4}},
      {"Pie", [](Writer& w) { w.Pie({0, 0, 10, 10}, {5, 6}, {7, 8}); }, zkemf::kPie, {0, 0, 10, 10, 5, 6, 7, 8}},
      {"BeginPath", [](Writer& w) { w.BeginPath(); }, zkemf::kBeginPath, {}},
      {"EndPath", [](Writer& w) { w.EndPath(); }, zkemf::kEndPath, {}},
      {"CloseFigure", [](Writer& w) { w.CloseFigure(); }, zkemf::kCloseFigure, {}},
      {"AbortPath", [](Writer& w) { w.AbortPath(); }, zkemf::kAbortPath, {}},
      {"FlattenPath", [](Writer& w) { w.FlattenPath(); }, zkemf::kFlattenPath, {}},
      {"WidenPath", [](Writer& w) { w.WidenPath(); }, zkemf::kWidenPath, {}},
      {"FillPath", [](Writer& w) { w.FillPath({1, 2, 3, 4}); }, zkemf::kFillPath, {1, 2, 3, 4}},
      {"StrokePath", [](Writer& w) { w.StrokePath({1, 2, 3, 4}); }, zkemf::kStrokePath, {1, 2, 3, 4}},
      {"StrokeAndFillPath", [](Writer& w) { w.StrokeAndFillPath({1, 2, 3, 4}); }, zkemf::kStrokeAndFillPath,
       {1, 2, 3, 4}},
      {"SelectClipPath", [](Writer& w) { w.SelectClipPath(1); }, zkemf::kSelectClipPath, {1}},
      {"ExtSelectClipRgn", [](Writer& w) {
         // The bound is the union of both rectangles, {0, 10, 60, 40}. cbRgnData is 64: a 32-byte
         // header plus two 16-byte rectangles. nRgnSize is 32 and counts the rectangles only.
         const Rect parts[] = {{10, 10, 50, 20}, {0, 20, 60, 40}};
         // An empty region is accepted with mode 5 in the next row, but
         // RefusedCallsLeaveTheMetafileUnchanged shows it refused with mode 1.
         w.ExtSelectClipRgn(parts, 1);
       },
       zkemf::kExtSelectClipRgn,
       // cbRgnData, mode; RGNDATAHEADER: dwSize, RDH_RECTANGLES, nCount, nRgnSize, rcBound; the rectangles
       {64, 1, 32, 1, 2, 32, 0, 10, 60, 40, 10, 10, 50, 20, 0, 20, 60, 40}},
      {"ExtSelectClipRgn default clip", [](Writer& w) { w.ExtSelectClipRgn({}, 5); }, zkemf::kExtSelectClipRgn,
       {0, 5}},
      {"IntersectClipRect", [](Writer& w) { w.IntersectClipRect({1, 2, 3, 4}); }, zkemf::kIntersectClipRect,
       {1, 2, 3, 4}},
      {"BitBlt without a source", [](Writer& w) { w.BitBlt({10, 20}, {30, 40}, 0xF00021); }, zkemf::kBitBlt,
       {10, 20, 39, 59, 10, 20, 30, 40, 0xF00021, 0, 0, Bits(1), 0, 0, Bits(1), 0, 0, 0xFFFFFF, 0, 0, 0, 0, 0}},
      {"GdiComment", [](Writer& w) { w.GdiComment(std::vector<std::uint8_t>{'a', 'b', 'c', 'd', 'e'}); },
       zkemf::kGdiComment, {5, 0x64636261, 0x65}},
  };
  // Each row runs on a fresh writer, so its record is the only drawing record. Checking the size
  // against the word count also proves the record holds nothing beyond the listed words.
  for (size_t i = 0; i < std::size(cases); ++i) {
    Writer writer;
    cases[i].call(writer);
    const Bytes file = writer.Bytes();
    const Record r = OnlyRecord(file);
    EXPECT_EQ(r.type, cases[i].type) << "row " << i << " " << cases[i].name;
    EXPECT_EQ(r.size, 8 + 4 * cases[i].words.size()) << "row " << i << " " << cases[i].name;
    // Among the rows: Rgb puts red in the low byte, so Rgb(1, 2, 3) is 0x030201. A stock object is
    // written with the top bit set on its index. BitBlt's bounds end one short of origin plus
    // size, 10 + 30 - 1 = 39. A GDI comment stores its length and then its bytes, with the last
    // word zero-padded.
    EXPECT_EQ(Words(file, r), cases[i].words) << "row " << i << " " << cases[i].name;
  }
}

TEST(EmfWriter, HandlesAreReusedLowestFirstAndChecked) {
  Writer writer;
  // Index 0 is reserved, so the first three objects get 1, 2 and 3 in creation order.
  EXPECT_EQ(writer.CreatePen(0, 1, 0), 1u);
  EXPECT_EQ(writer.CreateBrushIndirect({}), 2u);
  EXPECT_EQ(writer.CreatePen(0, 1, 0), 3u);
  // Freeing 2 makes it the lowest free index, so it is handed out before the never-used 4.
  writer.DeleteObject(2);
  EXPECT_EQ(writer.CreateBrushIndirect({}), 2u) << "a deleted entry is handed out again";
  writer.DeleteObject(1);
  // Once deleted, index 1 is refused both for selecting and for a second delete.
  EXPECT_THROW(writer.SelectObject(1), std::invalid_argument) << "deleted";
  EXPECT_THROW(writer.DeleteObject(1), std::invalid_argument) << "deleted twice";
  EXPECT_THROW(writer.SelectObject(0), std::invalid_argument) << "the reserved entry";
  EXPECT_THROW(writer.SelectObject(9), std::invalid_argument) << "never created";
  // The stock call takes a bare index and sets the flag itself, so index 5 is written as
  // 0x80000005. An index that already carries the flag is refused.
  EXPECT_THROW(writer.SelectStockObject(zkemf::kStockObjectFlag | 4), std::invalid_argument);
  writer.SelectObject(3);
  const Bytes file = writer.Bytes();
  // The highest index ever handed out is 3, which makes a table of four entries even though 1 was
  // deleted.
  EXPECT_EQ(U16(file, 56), 4u) << "the table reaches index 3";
}

// A DIB of the given depth, its bytes counting up so that a shifted copy shows.
Dib MakeDib(int width, int height, std::uint16_t bits) {
  Dib dib;
  dib.width = width;
  dib.height = height;
  dib.bitCount = bits;
  // Colour counts are capped at 20: 2 at 1 bit, 16 at 4 bits and 20 at 8 bits. Depths above 8 get
  // no palette.
  if (bits <= 8)
    for (std::uint32_t i = 0; i < (1u << bits) && i < 20; ++i) dib.palette.push_back(0x010203 * i);
  // A negative height is sized by its absolute value, so -5 rows take as many bytes as 5.
  dib.bits.resize(dib.Stride() * static_cast<size_t>(height < 0 ? -height : height));
  // Values step by 7 and wrap at 256, so neighbouring bytes never match. A copy shifted by one
  // byte therefore fails the comparison.
  for (size_t i = 0; i < dib.bits.size(); ++i) dib.bits[i] = static_cast<std::uint8_t>(i * 7 + 1);
  return dib;
}

// Checks the BITMAPINFO and bits a record points at through the offset and size fields
// at `fields` (offBmi, cbBmi, offBits, cbBits), all inside the record.
void ExpectCarriedDib(const Bytes& file, const Record& r, size_t fields, const Dib& dib, const std::string& where) {
  // The offsets count from the start of the record, not from the start of the file.
  const std::uint32_t offInfo = U32(file, r.offset + fields), infoSize = U32(file, r.offset + fields + 4);
  const std::uint32_t offBits = U32(file, r.offset + fields + 8), bitsSize = U32(file, r.offset + fields + 12);
  // The info is a 40-byte BITMAPINFOHEADER plus four bytes per colour, so the 8-bit MakeDib with
  // 20 colours gives 120.
  ASSERT_EQ(infoSize, 40 + 4 * dib.palette.size()) << where;
  ASSERT_EQ(bitsSize, dib.bits.size()) << where;
  // The info must end at or before the start of the bits, and the bits must end inside the record.
  ASSERT_LE(offInfo + infoSize, offBits) << where;
  ASSERT_LE(offBits + bitsSize, r.size) << where;
  const size_t info = r.offset + offInfo;
  EXPECT_EQ(U32(file, info), 40u) << where << " biSize";
  EXPECT_EQ(U32(file, info + 4), static_cast<std::uint32_t>(dib.width)) << where;
  EXPECT_EQ(U32(file, info + 8), static_cast<std::uint32_t>(dib.height)) << where;
  EXPECT_EQ(U16(file, info + 12), 1u) << where << " planes";
  EXPECT_EQ(U16(file, info + 14), dib.bitCount) << where;
  EXPECT_EQ(U32(file, info + 16), 0u) << where << " BI_RGB";
  EXPECT_EQ(U32(file, info + 20), dib.bits.size()) << where << " biSizeImage";
  // The resolution fields at 24 and 28 and the important-colour count at 36 are left unchecked.
  EXPECT_EQ(U32(file, info + 32), dib.palette.size()) << where << " biClrUsed";
  for (size_t i = 0; i < dib.palette.size(); ++i)
    EXPECT_EQ(U32(file, info + 40 + 4 * i), dib.palette[i]) << where << " colour " << i;
  EXPECT_TRUE(std::equal(dib.bits.begin(), dib.bits.end(), file.begin() + static_cast<long>(r.offset + offBits)))
      << where << " bits";
}

TEST(EmfWriter, StretchDiBitsCarriesTheDibAtEveryDepth) {
  const std::uint16_t depths[] = {1, 4, 8, 16, 24, 32};
  for (size_t i = 0; i < std::size(depths); ++i) {
    // Odd rows pass a negative height, which MakeDib sizes by its absolute value.
    const Dib dib = MakeDib(13, i % 2 ? -5 : 5, depths[i]);  // odd width: rows padded
    Writer writer;
    // Destination and source are passed as left, top, right, bottom. The destination {100, 200,
    // 126, 210} becomes bounds ending at 125, 209 and a size of 26 by 10. The source {1, 0, 12, 5}
    // becomes an origin of 1, 0 and a size of 11 by 5.
    writer.StretchDiBits({100, 200, 126, 210}, {1, 0, 12, 5}, dib, 0xCC0020);
    const Bytes file = writer.Bytes();
    const Record r = OnlyRecord(file);
    const std::string where = "row " + std::to_string(i) + " (" + std::to_string(depths[i]) + " bits)";
    ASSERT_EQ(r.type, zkemf::kStretchDiBits) << where;
    const auto w = Words(file, r);
    ASSERT_GE(w.size(), 18u) << where;
    EXPECT_EQ(std::vector<std::uint32_t>(w.begin(), w.begin() + 10),
              (std::vector<std::uint32_t>{100, 200, 125, 209, 100, 200, 1, 0, 11, 5}))
        << where << ": bounds, destination, source";
    // Words 10 to 13 hold the bitmap offsets and sizes; ExpectCarriedDib checks them below.
    EXPECT_EQ(w[14], 0u) << where << " DIB_RGB_COLORS";
    EXPECT_EQ(w[15], 0xCC0020u) << where << " rop";
    EXPECT_EQ(w[16], 26u) << where << " cxDest";
    EXPECT_EQ(w[17], 10u) << where << " cyDest";
    // Word 10, where the bitmap fields start, sits at byte 8 + 4 * 10 = 48 of the record.
    ExpectCarriedDib(file, r, 48, dib, where);
  }
}

TEST(EmfWriter, BitBltSetDiBitsAndPatternBrushCarryTheirDibs) {
  const Dib dib = MakeDib(7, 3, 8);
  const zkemf::XForm half{0.5f, 0, 0, 0.5f, 0, 0};
  Writer writer;
  // The bounds end at 5 + 7 - 1 = 11 and 6 + 3 - 1 = 8.
  writer.BitBlt({5, 6}, {7, 3}, 0xCC0020, {0, 0}, &dib, half, 0x123456);
  writer.SetDiBitsToDevice({40, 50}, {0, 0, 7, 3}, 0, 3, dib);
  writer.CreateDibPatternBrush(dib);
  const Bytes file = writer.Bytes();
  const auto records = Records(file);
  ASSERT_EQ(records.size(), 5u);

  const Record& blt = records[1];
  ASSERT_EQ(blt.type, zkemf::kBitBlt);
  const auto b = Words(file, blt);
  EXPECT_EQ(std::vector<std::uint32_t>(b.begin(), b.begin() + 9),
            (std::vector<std::uint32_t>{5, 6, 11, 8, 5, 6, 7, 3, 0xCC0020}));
  // Byte 52 is word 11, the first transform entry, which follows the bounds, destination, rop and
  // source origin.
  EXPECT_EQ(F32(file, blt.offset + 52), 0.5f) << "source transform eM11";
  EXPECT_EQ(b[17], 0x123456u) << "source background";
  // Word 19, at byte 8 + 4 * 19 = 84, starts the source bitmap fields. It follows the six
  // transform words, the background at word 17 and the usage at word 18.
  ExpectCarriedDib(file, blt, 84, dib, "BitBlt");

  const Record& set = records[2];
  ASSERT_EQ(set.type, zkemf::kSetDiBitsToDevice);
  const auto s = Words(file, set);
  EXPECT_EQ(std::vector<std::uint32_t>(s.begin(), s.begin() + 10),
            (std::vector<std::uint32_t>{40, 50, 46, 52, 40, 50, 0, 0, 7, 3}));
  EXPECT_EQ(std::vector<std::uint32_t>(s.begin() + 14, s.begin() + 17), (std::vector<std::uint32_t>{0, 0, 3}))
      << "usage, first scan, scans";
  // SetDIBitsToDevice puts its bitmap fields at words 10 to 13, byte 48, before the usage and scan
  // fields read above.
  ExpectCarriedDib(file, set, 48, dib, "SetDIBitsToDevice");

  const Record& brush = records[3];
  ASSERT_EQ(brush.type, zkemf::kCreateDibPatternBrushPt);
  // The pattern brush is the only object created, so it gets handle 1.
  EXPECT_EQ(U32(file, brush.offset + 8), 1u) << "handle";
  EXPECT_EQ(U32(file, brush.offset + 12), 0u) << "DIB_RGB_COLORS";
  // The bitmap fields start at byte 16, right after the handle and the usage.
  ExpectCarriedDib(file, brush, 16, dib, "CreateDIBPatternBrushPt");
}

// Refused calls throw and leave no record behind.
TEST(EmfWriter, RefusedCallsLeaveTheMetafileUnchanged) {
  const auto shortOf = [](Dib dib) {
    dib.bits.pop_back();
    return dib;
  };
  const auto withPalette = [](Dib dib, size_t entries) {
    dib.palette.assign(entries, 0);
    return dib;
  };
  // 40000 and -40000 lie outside the signed 16-bit range that the 16-bit records pack into.
  const std::vector<Point> far{{0, 0}, {40000, 1}};
  const std::vector<std::vector<Point>> farPolygons{{{0, 0}, {1, -40000}}};
  struct Case {
    const char* name;
    std::function<void(Writer&)> call;
  };
  const Case cases[] = {
      {"depth 2",
       [](Writer& w) {
         // Depth 2 is not one of the depths 1, 4, 8, 16, 24 and 32 carried above.
         w.StretchDiBits({0, 0, 1, 1}, {0, 0, 1, 1}, MakeDib(4, 4, 2), 0xCC0020);
       }},
      {"bits too short",
       [&](Writer& w) {
         // The bits are one byte fewer than MakeDib sized for 5 by 3 at 24 bits.
         w.StretchDiBits({0, 0, 1, 1}, {0, 0, 1, 1}, shortOf(MakeDib(5, 3, 24)), 0);
       }},
      {"bits too long",
       [](Writer& w) {
         Dib dib = MakeDib(5, 3, 4);
         dib.bits.push_back(0);
         w.SetDiBitsToDevice({0, 0}, {0, 0, 5, 3}, 0, 3, dib);
       }},
      {"palette too long", [&](Writer& w) { w.CreateDibPatternBrush(withPalette(MakeDib(8, 8, 1), 3)); }},
      {"palette above 8 bits",
       [&](Writer& w) {
         // A 24-bit DIB is refused with even a single palette entry.
         const Dib dib = withPalette(MakeDib(2, 2, 24), 1);
         w.BitBlt({0, 0}, {2, 2}, 0xCC0020, {}, &dib);
       }},
      {"zero width",
       [](Writer& w) {
         Dib dib = MakeDib(1, 1, 8);
         // The width is zeroed while the bits stay sized for a width of 1.
         dib.width = 0;
         w.StretchDiBits({0, 0, 1, 1}, {0, 0, 1, 1}, dib, 0);
       }},
      {"16-bit polyline out of range", [&](Writer& w) { w.Polyline16(far); }},
      {"16-bit poly-polygon out of range", [&](Writer& w) { w.PolyPolygon16(farPolygons); }},
      {"no region but RGN_AND", [](Writer& w) { w.ExtSelectClipRgn({}, 1); }},
      {"select never created", [](Writer& w) { w.SelectObject(2); }},
  };
  // Each writer already holds a rectangle, so equal bytes after the throw show that the refused
  // call appended no record and changed no header count.
  for (size_t i = 0; i < std::size(cases); ++i) {
    Writer writer;
    writer.Rectangle({0, 0, 1, 1});
    const Bytes before = writer.Bytes();
    EXPECT_THROW(cases[i].call(writer), std::invalid_argument) << "row " << i << " " << cases[i].name;
    EXPECT_EQ(writer.Bytes(), before) << "row " << i << " " << cases[i].name;
  }
}

TEST(EmfWriter, SixteenBitRecordsTakeTheirWholeRange) {
  Writer writer;
  writer.Polyline16(std::vector<Point>{{-32768, 32767}});
  const Bytes file = writer.Bytes();
  // -32768 packs as 0x8000 in the low half and 32767 as 0x7FFF in the high half, the two ends of
  // the range. The record's last word is its single point.
  EXPECT_EQ(Words(file, OnlyRecord(file)).back(), 0x7FFF8000u);
}

}  // namespace
