// Playing records on a memory context: each kind of record draws what its own call draws
// (the same picture made with the calls directly), the context's state comes back after
// playback, and the frame lands on the rectangle asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gdi/canvas.h"
#include "gdi/metafile/emf_bytes.h"
#include "windows.h"
#include "zk/metafile.h"

namespace {

using zktest::Bytes;
using zktest::Canvas;
using zktest::EmfBytes;
using zktest::FloatBits;
using zktest::Point16;

// The four colours Picture tells apart; any other pixel colour, black included, shows as '#'.
constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 160, 0),
                   kWhite = RGB(255, 255, 255);
// Canvas size in pixels; Play's default rectangle covers all of it, and Picture reads exactly this
// many columns and rows.
constexpr LONG kWidth = 40, kHeight = 30;
// High bit that marks an EMR_SELECTOBJECT index as a stock object rather than a handle-table slot,
// so kStock | NULL_PEN selects the stock null pen.
constexpr LONG kStock = static_cast<LONG>(0x80000000U);

// Turns the raw records into a metafile handle, plays it into rect and frees the handle. The last
// error is read right after playback and set back after DeleteEnhMetaFile, so callers see what
// playback left rather than what the cleanup left.
BOOL Play(const Bytes& bytes, HDC dc, RECT rect = {0, 0, kWidth, kHeight}) {
  const HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
  EXPECT_NE(emf, nullptr) << zk::LastMetafileError();
  const BOOL played = PlayEnhMetaFile(dc, emf, &rect);
  const DWORD error = GetLastError();
  DeleteEnhMetaFile(emf);
  SetLastError(error);
  return played;
}

// Slot 1 a blue pen, slot 2 a red brush, both selected.
EmfBytes WithPenAndBrush() {
  EmfBytes emf;
  // EMR_CREATEPEN's words are slot, style, width x, width y and colour; EMR_CREATEBRUSHINDIRECT's
  // are slot, style, colour and hatch. Later records that create into slot 1 or 2 replace these
  // objects in the table.
  emf.Add(EMR_CREATEPEN, {1, PS_SOLID, 1, 0, static_cast<LONG>(kBlue)})
      .Add(EMR_CREATEBRUSHINDIRECT, {2, BS_SOLID, static_cast<LONG>(kRed), 0})
      .Add(EMR_SELECTOBJECT, {1})
      .Add(EMR_SELECTOBJECT, {2});
  return emf;
}

// The same with the calls, in the advanced graphics mode playback draws in.
template <typename Draw>
void DrawDirectly(HDC dc, Draw&& draw) {
  SetGraphicsMode(dc, GM_ADVANCED);
  const HPEN pen = CreatePen(PS_SOLID, 1, kBlue);
  const HBRUSH brush = CreateSolidBrush(kRed);
  // The previous objects are put back before the pen and brush are deleted, because GDI does not
  // delete an object still selected into a context.
  const HGDIOBJ oldPen = SelectObject(dc, pen);
  const HGDIOBJ oldBrush = SelectObject(dc, brush);
  draw(dc);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

// One character per pixel plus a newline per row, so each row takes kWidth + 1 = 41 characters and
// a failed comparison prints both pictures.
std::string Picture(const Canvas& canvas) {
  std::string rows;
  for (LONG y = 0; y < kHeight; ++y) {
    for (LONG x = 0; x < kWidth; ++x) {
      const COLORREF c = canvas.At(x, y);
      rows += c == kWhite ? '.' : c == kRed ? 'r' : c == kBlue ? 'b' : c == kGreen ? 'g' : '#';
    }
    rows += '\n';
  }
  return rows;
}

// A one-bit DIB of 8 × 8 (black and white colours) whose rows alternate 0xF0 and 0x0F.
Bytes CheckerDib() {
  // 40 bytes of BITMAPINFOHEADER, 8 for two RGBQUAD colours, then 8 rows of 4 bytes, since DIB
  // rows are padded to whole DWORDs though an 8-pixel row needs only one byte.
  Bytes dib(40 + 8 + 32, 0);
  // biSize, biWidth and biHeight; the positive height makes the rows bottom-up.
  const LONG header[] = {40, 8, 8};
  std::memcpy(dib.data(), header, sizeof header);
  dib[12] = 1;   // planes
  dib[14] = 1;   // bits
  // Colour 0 at bytes 40 to 43 stays zero, black; the fourth byte of colour 1 is the reserved byte
  // and stays zero.
  dib[44] = dib[45] = dib[46] = 0xFF;  // colour 1 white
  // Only the first byte of each padded row carries pixels: 0xF0 gives the left four pixels colour
  // 1 and the right four colour 0, and 0x0F the reverse.
  for (int row = 0; row < 8; ++row) dib[48 + 4 * row] = row % 2 == 0 ? 0xF0 : 0x0F;
  return dib;
}

// The fields of a record carrying a DIB after `fixed` words of its own: the words given,
// then offBmi, cbBmi, offBits, cbBits pointing past them, then the DIB.
std::vector<DWORD> WithDib(std::vector<DWORD> fields, size_t offsetsAt, const Bytes& dib, size_t headerSize) {
  // Offsets count from the start of the record, whose type and size words take 8 bytes before the
  // fields; with six fields the header lands at 8 + 24 = 32.
  const auto bmiAt = static_cast<DWORD>(8 + 4 * fields.size());
  // fields must already hold four placeholder words from offsetsAt on, since they are overwritten,
  // not appended.
  fields[offsetsAt] = bmiAt;
  fields[offsetsAt + 1] = static_cast<DWORD>(headerSize);
  fields[offsetsAt + 2] = bmiAt + static_cast<DWORD>(headerSize);
  // With CheckerDib and a header size of 48, cbBits is 80 - 48 = 32 and offBits is 32 + 48 = 80.
  fields[offsetsAt + 3] = static_cast<DWORD>(dib.size() - headerSize);
  // Copies the DIB four bytes at a time, so its size must be a multiple of four; CheckerDib's 80
  // bytes give 20 words.
  for (size_t i = 0; i < dib.size(); i += 4) {
    DWORD word = 0;
    std::memcpy(&word, dib.data() + i, 4);
    fields.push_back(word);
  }
  return fields;
}

TEST(MetafilePlaybackTest, RecordsDrawWhatTheirCallsDraw) {
  // Builds RGNDATA: a 32-byte header with type, rectangle count, byte size of the rectangles and a
  // zero bounding box, then left, top, right, bottom quadruples. Two rectangles give count 2, size
  // 32 and 16 words in all.
  const auto region = [](std::vector<LONG> rects) {
    std::vector<LONG> words = {32, RDH_RECTANGLES, static_cast<LONG>(rects.size() / 4),
                               static_cast<LONG>(rects.size() * 4), 0, 0, 0, 0};
    words.insert(words.end(), rects.begin(), rects.end());
    return words;
  };
  // Record fields are written as LONGs so negative values read naturally; the conversion to DWORD
  // keeps their bit patterns.
  const auto add = [](EmfBytes& emf, DWORD type, std::vector<LONG> words) {
    emf.AddWords(type, std::vector<DWORD>(words.begin(), words.end()));
  };
  const Bytes checker = CheckerDib();
  // Each row pairs the records under test with the direct calls that should draw the same pixels;
  // both run after the blue pen and red brush are selected.
  const struct {
    const char* name;
    std::function<void(EmfBytes&)> records;
    std::function<void(HDC)> calls;
  } rows[] = {
      {"rectangle", [](EmfBytes& e) { e.Add(EMR_RECTANGLE, {2, 3, 20, 15}); },
       [](HDC dc) { Rectangle(dc, 2, 3, 20, 15); }},
      {"ellipse", [](EmfBytes& e) { e.Add(EMR_ELLIPSE, {4, 4, 30, 25}); }, [](HDC dc) { Ellipse(dc, 4, 4, 30, 25); }},
      {"rounded rectangle", [](EmfBytes& e) { e.Add(EMR_ROUNDRECT, {2, 2, 30, 25, 8, 6}); },
       [](HDC dc) { RoundRect(dc, 2, 2, 30, 25, 8, 6); }},
      {"polygon", [](EmfBytes& e) { e.Add(EMR_POLYGON, {0, 0, 0, 0, 3, 2, 2, 30, 5, 10, 25}); },
       [](HDC dc) {
         // The EMR_POLYGON record holds four zero words for the bounds, the point count 3, then x,
         // y pairs for these same points.
         const POINT p[] = {{2, 2}, {30, 5}, {10, 25}};
         Polygon(dc, p, 3);
       }},
      {"16-bit polygon",
       [](EmfBytes& e) {
         // The same triangle in the 16-bit record: zero bounds, the count, then the points.
         e.AddWords(EMR_POLYGON16, {0, 0, 0, 0, 3, Point16(2, 2), Point16(30, 5), Point16(10, 25)});
       },
       [](HDC dc) {
         const POINT p[] = {{2, 2}, {30, 5}, {10, 25}};
         Polygon(dc, p, 3);
       }},
      {"16-bit polyline, negative points",
       [](EmfBytes& e) {
         // The -5 lies left of the canvas; the pictures only match if it comes through the 16-bit
         // form as a negative coordinate.
         e.AddWords(EMR_POLYLINE16, {0, 0, 0, 0, 3, Point16(-5, 2), Point16(30, 5), Point16(10, 25)});
       },
       [](HDC dc) {
         const POINT p[] = {{-5, 2}, {30, 5}, {10, 25}};
         Polyline(dc, p, 3);
       }},
      {"bezier", [](EmfBytes& e) { e.Add(EMR_POLYBEZIER, {0, 0, 0, 0, 4, 2, 2, 40, 0, 0, 30, 38, 28}); },
       [](HDC dc) {
         // Four points make one cubic segment, a start, two control points and an end; PolyBezier
         // takes 3n + 1 points.
         const POINT p[] = {{2, 2}, {40, 0}, {0, 30}, {38, 28}};
         PolyBezier(dc, p, 4);
       }},
      {"16-bit poly-polygon",
       [](EmfBytes& e) {
         // After the zero bounds come the number of polygons (2), the total point count (7), the
         // per-polygon counts 3 and 4, then all seven points in order.
         e.AddWords(EMR_POLYPOLYGON16, {0, 0, 0, 0, 2, 7, 3, 4, Point16(1, 1), Point16(15, 1), Point16(8, 12),
                                        Point16(20, 10), Point16(38, 10), Point16(38, 28), Point16(20, 28)});
       },
       [](HDC dc) {
         const POINT p[] = {{1, 1}, {15, 1}, {8, 12}, {20, 10}, {38, 10}, {38, 28}, {20, 28}};
         const INT counts[] = {3, 4};
         PolyPolygon(dc, p, counts, 2);
       }},
      {"poly-polyline",
       [](EmfBytes& e) { e.Add(EMR_POLYPOLYLINE, {0, 0, 0, 0, 2, 4, 2, 2, 1, 1, 30, 1, 5, 5, 5, 25}); },
       [](HDC dc) {
         // The record's words after the bounds are 2 polylines, 4 points, counts 2 and 2, then the
         // points: two separate segments.
         const POINT p[] = {{1, 1}, {30, 1}, {5, 5}, {5, 25}};
         const DWORD counts[] = {2, 2};
         PolyPolyline(dc, p, counts, 2);
       }},
      {"line from a moved position",
       [](EmfBytes& e) { e.Add(EMR_MOVETOEX, {3, 4}).Add(EMR_LINETO, {33, 20}).Add(EMR_LINETO, {3, 28}); },
       [](HDC dc) {
         // LineTo draws from the current position and moves it on, so the second line starts at
         // (33, 20).
         MoveToEx(dc, 3, 4, nullptr);
         LineTo(dc, 33, 20);
         LineTo(dc, 3, 28);
       }},
      {"16-bit polyline and bezier to",
       [](EmfBytes& e) {
         e.Add(EMR_MOVETOEX, {3, 4});
         // Both "to" records start from the current position, (3, 4) and then (20, 20) after the
         // polyline, and the Bézier needs three points per segment.
         e.AddWords(EMR_POLYLINETO16, {0, 0, 0, 0, 2, Point16(20, 4), Point16(20, 20)});
         e.Add(EMR_POLYBEZIERTO, {0, 0, 0, 0, 3, 30, 30, 0, 30, 5, 10});
       },
       [](HDC dc) {
         MoveToEx(dc, 3, 4, nullptr);
         const POINT line[] = {{20, 4}, {20, 20}};
         PolylineTo(dc, line, 2);
         const POINT curve[] = {{30, 30}, {0, 30}, {5, 10}};
         PolyBezierTo(dc, curve, 3);
       }},
      {"arcs, chord and pie",
       [](EmfBytes& e) {
         // Each arc record holds the bounding box, then the start and end radial points.
         e.Add(EMR_ARC, {1, 1, 20, 14, 20, 0, 0, 14});
         e.Add(EMR_CHORD, {20, 1, 39, 14, 39, 0, 20, 14});
         e.Add(EMR_PIE, {1, 15, 20, 29, 20, 15, 1, 29});
         // The direction changes only after the pie, so only the ARCTO runs clockwise; the direct
         // calls keep the same order.
         e.Add(EMR_SETARCDIRECTION, {AD_CLOCKWISE});
         e.Add(EMR_ARCTO, {20, 15, 39, 29, 39, 15, 20, 29});
       },
       [](HDC dc) {
         Arc(dc, 1, 1, 20, 14, 20, 0, 0, 14);
         Chord(dc, 20, 1, 39, 14, 39, 0, 20, 14);
         Pie(dc, 1, 15, 20, 29, 20, 15, 1, 29);
         SetArcDirection(dc, AD_CLOCKWISE);
         ArcTo(dc, 20, 15, 39, 29, 39, 15, 20, 29);
       }},
      {"angle arc",
       [](EmfBytes& e) {
         e.Add(EMR_MOVETOEX, {2, 2});
         // Centre (20, 15), radius 10, then start and sweep angles in degrees as float bits;
         // AngleArc also draws a line from the current position (2, 2) to the arc's start.
         e.AddWords(EMR_ANGLEARC, {20, 15, 10, FloatBits(30), FloatBits(200)});
       },
       [](HDC dc) {
         MoveToEx(dc, 2, 2, nullptr);
         AngleArc(dc, 20, 15, 10, 30, 200);
       }},
      {"poly-draw",
       [](EmfBytes& e) {
         // Four point types packed one byte each into a word, the first point's type in the lowest
         // byte, matching the byte array the direct call takes.
         const DWORD types = PT_MOVETO | PT_LINETO << 8 | PT_LINETO << 16 | (PT_LINETO | PT_CLOSEFIGURE) << 24;
         e.AddWords(EMR_POLYDRAW16,
                    {0, 0, 0, 0, 4, Point16(2, 2), Point16(30, 4), Point16(25, 25), Point16(4, 20), types});
       },
       [](HDC dc) {
         const POINT p[] = {{2, 2}, {30, 4}, {25, 25}, {4, 20}};
         const BYTE types[] = {PT_MOVETO, PT_LINETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE};
         PolyDraw(dc, p, types, 4);
       }},
      {"winding fill, no pen",
       [](EmfBytes& e) {
         e.Add(EMR_SETPOLYFILLMODE, {WINDING}).Add(EMR_SELECTOBJECT, {kStock | NULL_PEN});
         // The five points' edges cross, so the fill mode decides which inner areas fill; the null
         // pen leaves only the red fill to compare.
         e.Add(EMR_POLYGON, {0, 0, 0, 0, 5, 2, 2, 38, 2, 8, 28, 20, -4, 32, 28});
       },
       [](HDC dc) {
         SetPolyFillMode(dc, WINDING);
         SelectObject(dc, GetStockObject(NULL_PEN));
         const POINT p[] = {{2, 2}, {38, 2}, {8, 28}, {20, -4}, {32, 28}};
         Polygon(dc, p, 5);
       }},
      {"mix mode", [](EmfBytes& e) { e.Add(EMR_SETROP2, {R2_NOTCOPYPEN}).Add(EMR_RECTANGLE, {2, 3, 20, 15}); },
       [](HDC dc) {
         // The mix mode applies to the pen outline and the brush fill alike.
         SetROP2(dc, R2_NOTCOPYPEN);
         Rectangle(dc, 2, 3, 20, 15);
       }},
      {"hatched brush over the background colour",
       [](EmfBytes& e) {
         e.Add(EMR_CREATEBRUSHINDIRECT, {3, BS_HATCHED, static_cast<LONG>(kBlue), HS_DIAGCROSS});
         // The hatch brush goes into slot 3, so the pen and brush in slots 1 and 2 stay as they
         // are.
         e.Add(EMR_SELECTOBJECT, {3}).Add(EMR_SETBKCOLOR, {static_cast<LONG>(kGreen)});
         // With the default opaque mode the first rectangle's hatch gaps take the green
         // background; after TRANSPARENT the second's gaps keep what was under them.
         e.Add(EMR_RECTANGLE, {1, 1, 20, 20}).Add(EMR_SETBKMODE, {TRANSPARENT}).Add(EMR_RECTANGLE, {18, 8, 39, 29});
       },
       [](HDC dc) {
         const HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, kBlue);
         SelectObject(dc, hatch);
         SetBkColor(dc, kGreen);
         Rectangle(dc, 1, 1, 20, 20);
         SetBkMode(dc, TRANSPARENT);
         Rectangle(dc, 18, 8, 39, 29);
         // The hatch is swapped out before deletion, since a selected brush is not deleted;
         // DrawDirectly then puts its own earlier brush back.
         SelectObject(dc, GetStockObject(WHITE_BRUSH));
         DeleteObject(hatch);
       }},
      {"geometric pen with user dashes",
       [](EmfBytes& e) {
         // After the slot come four zero words for a brush DIB, then style, width 3, brush style,
         // colour, hatch, the dash count 2 and the dashes, 6 on and 3 off.
         e.Add(EMR_EXTCREATEPEN, {3, 0, 0, 0, 0, PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_MITER, 3,
                                   BS_SOLID, static_cast<LONG>(kGreen), 0, 2, 6, 3});
         e.AddWords(EMR_SETMITERLIMIT, {FloatBits(4)});
         // The polyline's sharp turn at (36, 5) is where the miter join and its limit of 4 show.
         e.Add(EMR_SELECTOBJECT, {3}).Add(EMR_POLYLINE, {0, 0, 0, 0, 3, 3, 3, 36, 5, 5, 27});
       },
       [](HDC dc) {
         const LOGBRUSH brush{BS_SOLID, kGreen, 0};
         const DWORD dashes[] = {6, 3};
         const HPEN pen =
             ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_MITER, 3, &brush, 2, dashes);
         SetMiterLimit(dc, 4, nullptr);
         SelectObject(dc, pen);
         const POINT p[] = {{3, 3}, {36, 5}, {5, 27}};
         Polyline(dc, p, 3);
         SelectObject(dc, GetStockObject(BLACK_PEN));
         DeleteObject(pen);
       }},
      {"path stroked and filled",
       [](EmfBytes& e) {
         // Lines drawn between BEGINPATH and ENDPATH build the path instead of drawing;
         // CLOSEFIGURE joins (12, 27) back to (3, 3).
         e.Add(EMR_BEGINPATH, {}).Add(EMR_MOVETOEX, {3, 3}).Add(EMR_LINETO, {35, 8}).Add(EMR_LINETO, {12, 27});
         e.Add(EMR_CLOSEFIGURE, {}).Add(EMR_ENDPATH, {}).Add(EMR_STROKEANDFILLPATH, {0, 0, 0, 0});
       },
       [](HDC dc) {
         BeginPath(dc);
         MoveToEx(dc, 3, 3, nullptr);
         LineTo(dc, 35, 8);
         LineTo(dc, 12, 27);
         CloseFigure(dc);
         EndPath(dc);
         StrokeAndFillPath(dc);
       }},
      {"path widened and filled",
       [](EmfBytes& e) {
         // A 4-unit black geometric pen in slot 3; its colour never shows, since FILLPATH paints
         // the widened outline with the red brush.
         e.Add(EMR_EXTCREATEPEN, {3, 0, 0, 0, 0, PS_GEOMETRIC, 4, BS_SOLID, 0, 0, 0}).Add(EMR_SELECTOBJECT, {3});
         // WIDENPATH turns the ellipse's outline into the area the pen would cover, a ring 4 units
         // wide.
         e.Add(EMR_BEGINPATH, {}).Add(EMR_ELLIPSE, {6, 6, 34, 24}).Add(EMR_ENDPATH, {}).Add(EMR_WIDENPATH, {});
         e.Add(EMR_FILLPATH, {0, 0, 0, 0});
       },
       [](HDC dc) {
         const LOGBRUSH brush{BS_SOLID, 0, 0};
         const HPEN pen = ExtCreatePen(PS_GEOMETRIC, 4, &brush, 0, nullptr);
         SelectObject(dc, pen);
         BeginPath(dc);
         Ellipse(dc, 6, 6, 34, 24);
         EndPath(dc);
         WidenPath(dc);
         FillPath(dc);
         SelectObject(dc, GetStockObject(BLACK_PEN));
         DeleteObject(pen);
       }},
      {"clip rectangles",
       [](EmfBytes& e) {
         // The clip ends as the rectangle minus the hole, moved 3 right and 2 up: (8, 3) to (33,
         // 23) with a hole at (13, 8) to (23, 18).
         e.Add(EMR_INTERSECTCLIPRECT, {5, 5, 30, 25}).Add(EMR_EXCLUDECLIPRECT, {10, 10, 20, 20});
         e.Add(EMR_OFFSETCLIPRGN, {3, -2}).Add(EMR_RECTANGLE, {0, 0, 40, 30});
       },
       [](HDC dc) {
         IntersectClipRect(dc, 5, 5, 30, 25);
         ExcludeClipRect(dc, 10, 10, 20, 20);
         OffsetClipRgn(dc, 3, -2);
         Rectangle(dc, 0, 0, 40, 30);
       }},
      {"clip path", [](EmfBytes& e) {
         e.Add(EMR_BEGINPATH, {}).Add(EMR_ELLIPSE, {2, 2, 38, 28}).Add(EMR_ENDPATH, {});
         // RGN_COPY makes the ellipse path the whole clip, so the full-canvas rectangle shows its
         // shape.
         e.Add(EMR_SELECTCLIPPATH, {RGN_COPY}).Add(EMR_RECTANGLE, {0, 0, 40, 30});
       },
       [](HDC dc) {
         BeginPath(dc);
         Ellipse(dc, 2, 2, 38, 28);
         EndPath(dc);
         SelectClipPath(dc, RGN_COPY);
         Rectangle(dc, 0, 0, 40, 30);
       }},
      {"clip region",
       [&](EmfBytes& e) {
         // EMR_EXTSELECTCLIPRGN's words are the RGNDATA size in bytes and the mode, then the
         // RGNDATA; words[0] is set once the region is built, 16 words giving 64.
         std::vector<LONG> words = {0, RGN_COPY};
         const std::vector<LONG> data = region({2, 2, 12, 28, 20, 5, 38, 15});
         words[0] = static_cast<LONG>(data.size() * 4);
         words.insert(words.end(), data.begin(), data.end());
         add(e, EMR_EXTSELECTCLIPRGN, words);
         e.Add(EMR_RECTANGLE, {0, 0, 40, 30});
       },
       [](HDC dc) {
         const HRGN a = CreateRectRgn(2, 2, 12, 28);
         const HRGN b = CreateRectRgn(20, 5, 38, 15);
         // a becomes the union of both rectangles; b is still a region of its own and is deleted
         // too.
         CombineRgn(a, a, b, RGN_OR);
         SelectClipRgn(dc, a);
         Rectangle(dc, 0, 0, 40, 30);
         DeleteObject(a);
         DeleteObject(b);
       }},
      {"regions painted",
       [&](EmfBytes& e) {
         const std::vector<LONG> data = region({2, 2, 12, 12, 14, 4, 30, 10});
         const auto size = static_cast<LONG>(data.size() * 4);
         // EMR_FILLRGN: zero bounds, region size, brush slot 2 (the red brush), then the region.
         std::vector<LONG> fill = {0, 0, 0, 0, size, 2};
         fill.insert(fill.end(), data.begin(), data.end());
         add(e, EMR_FILLRGN, fill);
         // EMR_FRAMERGN: zero bounds, region size, brush slot 1, frame width 2 and height 1, then
         // the region.
         std::vector<LONG> frame = {0, 0, 0, 0, size, 1, 2, 1};
         frame.insert(frame.end(), data.begin(), data.end());
         const std::vector<LONG> moved = region({5, 15, 35, 28});
         // EMR_PAINTRGN and EMR_INVERTRGN carry no brush: zero bounds, region size, then the
         // region; painting uses the selected red brush.
         std::vector<LONG> paint = {0, 0, 0, 0, static_cast<LONG>(moved.size() * 4)};
         paint.insert(paint.end(), moved.begin(), moved.end());
         e.Add(EMR_CREATEBRUSHINDIRECT, {1, BS_SOLID, static_cast<LONG>(kGreen), 0});  // replaces the pen
         add(e, EMR_FRAMERGN, frame);
         add(e, EMR_PAINTRGN, paint);
         // Inverting turns the red just painted into its inverse colour, which Picture shows as
         // '#'.
         add(e, EMR_INVERTRGN, paint);
       },
       [](HDC dc) {
         const HRGN a = CreateRectRgn(2, 2, 12, 12);
         const HRGN b = CreateRectRgn(14, 4, 30, 10);
         CombineRgn(a, a, b, RGN_OR);
         const HBRUSH red = CreateSolidBrush(kRed), green = CreateSolidBrush(kGreen);
         FillRgn(dc, a, red);
         // The 2 and 1 match the frame width and height in the record.
         FrameRgn(dc, a, green, 2, 1);
         const HRGN c = CreateRectRgn(5, 15, 35, 28);
         PaintRgn(dc, c);
         InvertRgn(dc, c);
         for (HGDIOBJ o : {HGDIOBJ(a), HGDIOBJ(b), HGDIOBJ(c), HGDIOBJ(red), HGDIOBJ(green)}) DeleteObject(o);
       }},
      {"pattern brushes from DIBs",
       [&](EmfBytes& e) {
         // The offsets sit at field 2, after slot and usage; the 48-byte header size covers
         // BITMAPINFOHEADER plus the two colours.
         e.AddWords(EMR_CREATEDIBPATTERNBRUSHPT, WithDib({3, DIB_RGB_COLORS, 0, 0, 0, 0}, 2, checker, 48));
         // The mono brush goes into slot 1, replacing the pen there as in the region row.
         e.AddWords(EMR_CREATEMONOBRUSH, WithDib({1, DIB_PAL_COLORS, 0, 0, 0, 0}, 2, checker, 48));
         e.Add(EMR_SELECTOBJECT, {3}).Add(EMR_RECTANGLE, {1, 1, 39, 14});
         // A monochrome pattern brush is drawn in the text and background colours, so both are set
         // before the second rectangle.
         e.Add(EMR_SETTEXTCOLOR, {static_cast<LONG>(kGreen)}).Add(EMR_SETBKCOLOR, {static_cast<LONG>(kBlue)});
         e.Add(EMR_SELECTOBJECT, {1}).Add(EMR_RECTANGLE, {1, 15, 39, 29});
       },
       [&](HDC dc) {
         const HBRUSH dib = CreateDIBPatternBrushPt(checker.data(), DIB_RGB_COLORS);
         SelectObject(dc, dib);
         Rectangle(dc, 1, 1, 39, 14);
         // The DIB's rows run bottom-up: its top row is its last.
         const WORD pattern[] = {0x0F, 0xF0, 0x0F, 0xF0, 0x0F, 0xF0, 0x0F, 0xF0};
         // CreateBitmap rows are WORD-aligned, so each 8-pixel row takes one WORD whose low byte
         // holds the pixels.
         const HBITMAP bits = CreateBitmap(8, 8, 1, 1, pattern);
         const HBRUSH mono = CreatePatternBrush(bits);
         SetTextColor(dc, kGreen);
         SetBkColor(dc, kBlue);
         SelectObject(dc, mono);
         Rectangle(dc, 1, 15, 39, 29);
         SelectObject(dc, GetStockObject(WHITE_BRUSH));
         for (HGDIOBJ o : {HGDIOBJ(dib), HGDIOBJ(bits), HGDIOBJ(mono)}) DeleteObject(o);
       }},
      {"saved states",
       [](EmfBytes& e) {
         // Two saves: the outer one holds the blue pen and red brush, the inner one the null
         // brush.
         e.Add(EMR_SAVEDC, {}).Add(EMR_SELECTOBJECT, {kStock | NULL_BRUSH}).Add(EMR_SAVEDC, {});
         e.Add(EMR_SELECTOBJECT, {kStock | BLACK_PEN}).Add(EMR_RECTANGLE, {1, 1, 15, 15});
         // Restoring one level brings the blue pen back but keeps the null brush; the second
         // restore brings the red brush back for the last rectangle.
         e.Add(EMR_RESTOREDC, {-1}).Add(EMR_RECTANGLE, {10, 10, 25, 25});
         e.Add(EMR_RESTOREDC, {-1}).Add(EMR_RECTANGLE, {20, 15, 39, 29});
       },
       [](HDC dc) {
         SaveDC(dc);
         SelectObject(dc, GetStockObject(NULL_BRUSH));
         SaveDC(dc);
         SelectObject(dc, GetStockObject(BLACK_PEN));
         Rectangle(dc, 1, 1, 15, 15);
         RestoreDC(dc, -1);
         Rectangle(dc, 10, 10, 25, 25);
         RestoreDC(dc, -1);
         Rectangle(dc, 20, 15, 39, 29);
       }},
      {"anisotropic mapping",
       [](EmfBytes& e) {
         e.Add(EMR_SETMAPMODE, {MM_ANISOTROPIC}).Add(EMR_SETWINDOWEXTEX, {100, 100});
         e.Add(EMR_SETVIEWPORTEXTEX, {40, -30}).Add(EMR_SETWINDOWORGEX, {10, 0}).Add(EMR_SETVIEWPORTORGEX, {0, 30});
         // ScaleViewportExtEx multiplies x by 3/4 and y by 1/1, turning the (40, -30) extent into
         // (30, -30). The ellipse's x from 10 to 90 then maps to (x - 10) × 0.3, 0 to 24, and y to
         // 30 - 0.3y, 27 to 3.
         e.Add(EMR_SCALEVIEWPORTEXTEX, {3, 4, 1, 1}).Add(EMR_ELLIPSE, {10, 10, 90, 90});
       },
       [](HDC dc) {
         SetMapMode(dc, MM_ANISOTROPIC);
         SetWindowExtEx(dc, 100, 100, nullptr);
         SetViewportExtEx(dc, 40, -30, nullptr);
         SetWindowOrgEx(dc, 10, 0, nullptr);
         SetViewportOrgEx(dc, 0, 30, nullptr);
         ScaleViewportExtEx(dc, 3, 4, 1, 1, nullptr);
         Ellipse(dc, 10, 10, 90, 90);
       }},
      {"isotropic mapping",
       [](EmfBytes& e) {
         e.Add(EMR_SETMAPMODE, {MM_ISOTROPIC}).Add(EMR_SETWINDOWEXTEX, {100, 100});
         // Isotropic mode keeps units square, so the 40 × 30 viewport shrinks to 30 × 30 and the
         // 100-unit ellipse becomes a circle 30 pixels across.
         e.Add(EMR_SETVIEWPORTEXTEX, {40, 30}).Add(EMR_ELLIPSE, {0, 0, 100, 100});
       },
       [](HDC dc) {
         SetMapMode(dc, MM_ISOTROPIC);
         SetWindowExtEx(dc, 100, 100, nullptr);
         SetViewportExtEx(dc, 40, 30, nullptr);
         Ellipse(dc, 0, 0, 100, 100);
       }},
      {"world transforms",
       [](EmfBytes& e) {
         const float c = std::cos(0.5F), s = std::sin(0.5F);
         // A rotation by 0.5 radian with a move of (20, 2), as eM11, eM12, eM21, eM22, eDx and
         // eDy.
         e.AddWords(EMR_SETWORLDTRANSFORM,
                    {FloatBits(c), FloatBits(s), FloatBits(-s), FloatBits(c), FloatBits(20), FloatBits(2)});
         // MWT_LEFTMULTIPLY puts the 1.5 × 0.8 scale before the rotation, so the rectangle is
         // stretched first and then turned.
         e.AddWords(EMR_MODIFYWORLDTRANSFORM, {FloatBits(1.5F), 0, 0, FloatBits(0.8F), 0, 0, MWT_LEFTMULTIPLY});
         e.Add(EMR_RECTANGLE, {0, 0, 16, 12});
         // With MWT_IDENTITY the six transform words are ignored and the world transform resets,
         // so the second rectangle is drawn unturned.
         e.AddWords(EMR_MODIFYWORLDTRANSFORM, {0, 0, 0, 0, 0, 0, MWT_IDENTITY});
         e.Add(EMR_RECTANGLE, {1, 20, 8, 28});
       },
       [](HDC dc) {
         const float c = std::cos(0.5F), s = std::sin(0.5F);
         const XFORM turn{c, s, -s, c, 20, 2};
         const XFORM scale{1.5F, 0, 0, 0.8F, 0, 0};
         SetWorldTransform(dc, &turn);
         ModifyWorldTransform(dc, &scale, MWT_LEFTMULTIPLY);
         Rectangle(dc, 0, 0, 16, 12);
         ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
         Rectangle(dc, 1, 20, 8, 28);
       }},
  };
  // Every row starts from fresh pen and brush records and two blank canvases, so no row's state
  // reaches the next.
  for (size_t i = 0; i < std::size(rows); ++i) {
    EmfBytes emf = WithPenAndBrush();
    rows[i].records(emf);
    Canvas played(kWidth, kHeight), drawn(kWidth, kHeight);
    SetLastError(0xDEADBEEF);
    EXPECT_TRUE(Play(emf.Build(), played.Dc())) << "row " << i << " " << zk::LastMetafileError();
    DrawDirectly(drawn.Dc(), rows[i].calls);
    const std::string picture = Picture(drawn);
    // The direct drawing must mark at least one pixel, so a row whose calls draw nothing can't
    // pass on two blank pictures.
    EXPECT_NE(picture.find_first_not_of(".\n"), std::string::npos) << "row " << i << " " << rows[i].name;
    EXPECT_EQ(Picture(played), picture) << "row " << i << " " << rows[i].name;
  }
}

TEST(MetafilePlaybackTest, TheFrameLandsOnTheRectangle) {
  // The red rectangle fills the whole 40 × 30 frame with an ellipse inside, so position and scale
  // show in both edge and curve.
  const Bytes picture = WithPenAndBrush().Add(EMR_RECTANGLE, {0, 0, 40, 30}).Add(EMR_ELLIPSE, {10, 5, 30, 25}).Build();
  const auto drawScaled = [](HDC dc, XFORM to) {
    SetWorldTransform(dc, &to);
    Rectangle(dc, 0, 0, 40, 30);
    Ellipse(dc, 10, 5, 30, 25);
  };
  // A reference device of 20 × 20 mm: its pixels are 0.02 mm, the 40 × 30 frame (0.01 mm)
  // covers 20 × 15 of them.
  Bytes coarse = picture;
  const DWORD millimetres[] = {20, 20};
  const DWORD micrometres[] = {20000, 20000};
  // Bytes 80 and 100 of the header record hold the reference device's size in millimetres and
  // micrometres; only these change.
  std::memcpy(coarse.data() + 80, millimetres, sizeof millimetres);
  std::memcpy(coarse.data() + 100, micrometres, sizeof micrometres);
  const struct {
    const char* name;
    const Bytes* bytes;
    RECT rect;
    std::function<void(HDC)> caller;  // the caller's own mapping, kept under the picture
    XFORM expected;                   // where the picture's pixels land, in the caller's units
  } rows[] = {
      {"moved and halved", &picture, {20, 15, 40, 30}, [](HDC) {}, {0.5F, 0, 0, 0.5F, 20, 15}},
      {"mirrored", &picture, {40, 0, 0, 30}, [](HDC) {}, {-1, 0, 0, 1, 40, 0}},
      {"coarse reference device", &coarse, {0, 0, 40, 30}, [](HDC) {}, {2, 0, 0, 2, 0, 0}},
      {"under the caller's mapping", &picture, {0, 0, 80, 60},
       [](HDC dc) {
         // Two logical units per pixel: the 80 × 60 rectangle covers the 40 × 30 canvas, and the
         // expected scale 2 is in those logical units.
         SetMapMode(dc, MM_ANISOTROPIC);
         SetWindowExtEx(dc, 2, 2, nullptr);
         SetViewportExtEx(dc, 1, 1, nullptr);
       },
       {2, 0, 0, 2, 0, 0}},
      {"under the caller's world transform", &picture, {0, 0, 40, 30},
       [](HDC dc) {
         // A caller's world transform only takes effect in the advanced graphics mode.
         SetGraphicsMode(dc, GM_ADVANCED);
         const XFORM shift{1, 0, 0, 1, 5, -3};
         SetWorldTransform(dc, &shift);
       },
       {1, 0, 0, 1, 0, 0}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    Canvas played(kWidth, kHeight), drawn(kWidth, kHeight);
    // The caller's mapping is set on both canvases, so each picture is drawn under the same caller
    // state.
    rows[i].caller(played.Dc());
    EXPECT_TRUE(Play(*rows[i].bytes, played.Dc(), rows[i].rect)) << "row " << i << " " << zk::LastMetafileError();
    rows[i].caller(drawn.Dc());
    DrawDirectly(drawn.Dc(), [&](HDC dc) {
      XFORM caller{};
      GetWorldTransform(dc, &caller);
      XFORM both{};
      // DrawDirectly has already switched to the advanced mode, so GetWorldTransform reads the
      // caller's transform; CombineTransform applies expected first and the caller's second, so
      // the last row draws shifted by (5, -3).
      CombineTransform(&both, &rows[i].expected, &caller);
      drawScaled(dc, both);
    });
    EXPECT_EQ(Picture(played), Picture(drawn)) << "row " << i << " " << rows[i].name;
  }
}

TEST(MetafilePlaybackTest, TheContextComesBackAsItWas) {
  Canvas canvas(kWidth, kHeight);
  const HDC dc = canvas.Dc();
  const HPEN pen = CreatePen(PS_SOLID, 1, kGreen);
  const HBRUSH brush = CreateSolidBrush(kBlue);
  SelectObject(dc, pen);
  SelectObject(dc, brush);
  SetTextColor(dc, kGreen);
  SetPolyFillMode(dc, WINDING);
  IntersectClipRect(dc, 1, 1, 30, 20);
  MoveToEx(dc, 7, 8, nullptr);
  // SaveDC returns the new level, so 1 shows there was no saved state before; the checks below
  // expect this level to be the only one left.
  ASSERT_EQ(SaveDC(dc), 1);
  // Records that change all of it, save states they never restore and delete nothing.
  const Bytes bytes = WithPenAndBrush()
                          .Add(EMR_SETTEXTCOLOR, {static_cast<LONG>(kRed)})
                          .Add(EMR_SETPOLYFILLMODE, {ALTERNATE})
                          .Add(EMR_SETMAPMODE, {MM_ANISOTROPIC})
                          .Add(EMR_SETVIEWPORTEXTEX, {3, 3})
                          .Add(EMR_SAVEDC, {})
                          .Add(EMR_SAVEDC, {})
                          .Add(EMR_EXTSELECTCLIPRGN, {0, RGN_COPY})
                          .Add(EMR_MOVETOEX, {1, 1})
                          .Add(EMR_RESTOREDC, {-4})  // past the records' own states: refused
                          .Build();
  const HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
  ASSERT_NE(emf, nullptr);
  const RECT frame{0, 0, kWidth, kHeight};
  struct Seen {
    HDC dc;
    std::vector<HGDIOBJ> objects;
  } seen{dc, {}};
  ASSERT_TRUE(EnumEnhMetaFile(
      dc, emf,
      [](HDC hdc, HANDLETABLE* table, const ENHMETARECORD* record, int handles, LPARAM data) {
        auto* into = reinterpret_cast<Seen*>(data);
        EXPECT_EQ(hdc, into->dc);
        EXPECT_TRUE(PlayEnhMetaFileRecord(hdc, table, record, static_cast<UINT>(handles))) << record->iType;
        // The table is copied on each record, so after enumeration seen.objects holds the handles
        // as the last record left them.
        into->objects.assign(table->objectHandle, table->objectHandle + handles);
        // A nonzero return keeps the enumeration going through every record.
        return 1;
      },
      &seen, &frame));
  DeleteEnhMetaFile(emf);

  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
  EXPECT_EQ(GetTextColor(dc), kGreen);
  EXPECT_EQ(GetPolyFillMode(dc), WINDING);
  // Map and graphics modes are back to the defaults although the records set anisotropic mapping.
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  EXPECT_EQ(GetGraphicsMode(dc), GM_COMPATIBLE);
  RECT clip{};
  // Still the one rectangle from IntersectClipRect, right edge 30, though a region-less RGN_COPY
  // record reset the clip during playback.
  EXPECT_EQ(GetClipBox(dc, &clip), SIMPLEREGION);
  EXPECT_EQ(clip.right, 30);
  POINT at{};
  GetCurrentPositionEx(dc, &at);
  // The position is back at (7, 8) though MOVETOEX went to (1, 1).
  EXPECT_EQ(at.x, 7);
  // The caller's saved state is still the only one.
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_FALSE(RestoreDC(dc, -1));
  // The pen and brush the records made are gone.
  ASSERT_EQ(seen.objects.size(), 4u);
  // GetObjectType returns 0 for a handle that no longer names an object; slots 1 and 2 held the
  // records' pen and brush.
  EXPECT_EQ(GetObjectType(seen.objects[1]), 0u);
  EXPECT_EQ(GetObjectType(seen.objects[2]), 0u);
  // A non-null slot 1 rules out the zero type coming from an empty slot.
  EXPECT_NE(seen.objects[1], nullptr);
  // Stock objects replace the test's pen and brush so those can be deleted.
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(pen);
  DeleteObject(brush);
}

TEST(MetafilePlaybackTest, RecordsNeverClipBeyondTheCallersClip) {
  const auto regionRecord = [](DWORD mode, std::vector<LONG> rect) {
    // EMR_EXTSELECTCLIPRGN words for one rectangle: cbRgnData 48 (32 header bytes plus 16 for the
    // rectangle), the mode, then the RGNDATA header with count 1 and size 16, zero bounds, and the
    // rectangle.
    std::vector<DWORD> words = {48, mode, 32, RDH_RECTANGLES, 1, 16, 0, 0, 0, 0};
    words.insert(words.end(), rect.begin(), rect.end());
    return words;
  };
  // The caller clips to the left half; the records ask for more, then for the whole page.
  EmfBytes emf = WithPenAndBrush();
  emf.Add(EMR_SELECTOBJECT, {kStock | NULL_PEN});
  // Rows 0 to 9 only, cut further by the caller to columns 0 to 19; the null pen leaves just the
  // fills.
  emf.AddWords(EMR_EXTSELECTCLIPRGN, regionRecord(RGN_COPY, {0, 0, 40, 10}));
  emf.Add(EMR_RECTANGLE, {-5, -5, 45, 35});
  // OR adds rows 20 to 29; the green rectangle then covers rows 0 to 9 and 20 to 29 in columns 0
  // to 19, hiding the red.
  emf.AddWords(EMR_EXTSELECTCLIPRGN, regionRecord(RGN_OR, {0, 20, 40, 30}));
  emf.Add(EMR_CREATEBRUSHINDIRECT, {3, BS_SOLID, static_cast<LONG>(kGreen), 0}).Add(EMR_SELECTOBJECT, {3});
  emf.Add(EMR_RECTANGLE, {-5, -5, 45, 35});
  // The meta clip narrows to the clip so far; a region-less RGN_COPY goes back to it.
  emf.Add(EMR_INTERSECTCLIPRECT, {0, 0, 10, 30}).Add(EMR_SETMETARGN, {}).Add(EMR_EXTSELECTCLIPRGN, {0, RGN_COPY});
  emf.Add(EMR_SELECTOBJECT, {kStock | BLACK_BRUSH}).Add(EMR_RECTANGLE, {-5, -5, 45, 35});
  Canvas canvas(kWidth, kHeight);
  IntersectClipRect(canvas.Dc(), 0, 0, 20, 30);
  ASSERT_TRUE(Play(emf.Build(), canvas.Dc())) << zk::LastMetafileError();
  // Columns 0 to 9 black, 10 to 19 green, 20 to 39 outside the caller's clip and left white.
  const std::string row0 = std::string(10, '#') + std::string(10, 'g') + std::string(20, '.') + "\n";
  const std::string picture = Picture(canvas);
  EXPECT_EQ(picture.substr(0, 41), row0) << picture;
  // Row 15 lies between the two bands and stays white; each row is 41 characters with its newline.
  EXPECT_EQ(picture.substr(15 * 41, 41), std::string(40, '.') + "\n") << picture;
  EXPECT_EQ(picture.substr(25 * 41, 41), row0) << picture;
  RECT clip{};
  GetClipBox(canvas.Dc(), &clip);
  // After playback the clip box again ends at the caller's right edge of 20.
  EXPECT_EQ(clip.right, 20);
}

}  // namespace
