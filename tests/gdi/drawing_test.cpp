// Drawing calls on a printer page: pens and brushes, lines and shapes become paths in
// 28.4 device coordinates with the page's clip, colours translated through the device's
// palette and line attributes; StretchDIBits becomes a blit with a colour translation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "gdi/gdi_support.h"

namespace {

using zktest::kSentinel;
using zktest::Lines;

// Shares GdiTest's setup under a suite of its own and adds no members.
class PageTest : public zktest::GdiTest {};

// Rectangle(10, 20, 50, 40) becomes corners at 16 units a pixel, with right and bottom exclusive:
// 10 gives 160, 49 gives 784 and 39 gives 624. A pen with a brush gives StrokeAndFillPath, a pen
// alone StrokePath, a brush alone FillPath, and neither draws nothing while still succeeding. The
// clip bounds grow by one pixel for a cosmetic pen (9 to 51) and by four for the width-5 geometric
// one (6 to 54). PS_INSIDEFRAME at width 0 comes out as a cosmetic 1 pen.
TEST_F(PageTest, PensAndBrushesChooseTheCallAndItsObjects) {
  const struct {
    HGDIOBJ pen;
    HGDIOBJ brush;
    const char* expected;  // empty: nothing is drawn
  } rows[] = {
      {CreatePen(PS_SOLID, 1, RGB(255, 0, 0)), CreateSolidBrush(RGB(0, 0, 255)),
       "StrokeAndFillPath M 160,320 784,320 784,624 160,624 Z clip 0 9,19,51,41 color FF0000 fill 0000FF cosmetic 1 "
       "mode 1"},
      {CreatePen(PS_SOLID, 5, RGB(0, 128, 0)), GetStockObject(NULL_BRUSH),
       "StrokePath M 160,320 784,320 784,624 160,624 Z clip 0 6,16,54,44 color 008000 geometric 5 mix 000D0D"},
      {CreatePen(PS_INSIDEFRAME, 0, RGB(1, 2, 3)), GetStockObject(NULL_BRUSH),
       "StrokePath M 160,320 784,320 784,624 160,624 Z clip 0 9,19,51,41 color 010203 cosmetic 1 mix 000D0D"},
      {GetStockObject(NULL_PEN), GetStockObject(GRAY_BRUSH),
       "FillPath M 160,320 784,320 784,624 160,624 Z clip 0 10,20,50,40 color 808080 mode 1 mix 000D0D"},
      {GetStockObject(NULL_PEN), GetStockObject(NULL_BRUSH), ""},
  };
  const HDC dc = OpenPage();
  for (size_t i = 0; i < std::size(rows); ++i) {
    ASSERT_NE(rows[i].pen, nullptr) << "row " << i;
    ASSERT_NE(SelectObject(dc, rows[i].pen), nullptr) << "row " << i;
    ASSERT_NE(SelectObject(dc, rows[i].brush), nullptr) << "row " << i;
    EXPECT_TRUE(Rectangle(dc, 10, 20, 50, 40)) << "row " << i;
    const std::string expected = rows[i].expected;
    // An empty expectation means no line at all, not one empty line.
    EXPECT_EQ(Log(), expected.empty() ? Lines{} : Lines{expected}) << "row " << i;
  }
  Close(dc);
  // Deleting the stock handles among these leaves them usable, as ObjectsStayUsableUntilReplaced
  // checks.
  for (const auto& row : rows) {
    DeleteObject(row.pen);
    DeleteObject(row.brush);
  }
}

// With the null pen every shape is a FillPath in the white default brush. Reversed corners give
// the same path as Rectangle(10, 20, 50, 40), and the zero-width rectangle still returns TRUE. The
// star's points are scaled by 16, so (20, -10) becomes 320,-160. Its bounds reach above the page,
// so the clip turns to complexity 1 with bounds cut to 0,0,41,31. WINDING shows as mode 2.
TEST_F(PageTest, ShapesBecomePathsInDeviceCoordinates) {
  const HDC dc = OpenPage();
  ASSERT_NE(SelectObject(dc, GetStockObject(NULL_PEN)), nullptr);
  // The box of a rectangle comes in either order, and without width it draws nothing.
  EXPECT_TRUE(Rectangle(dc, 50, 40, 10, 20));
  EXPECT_TRUE(Rectangle(dc, 5, 5, 5, 30));
  const POINT star[] = {{0, 0}, {40, 0}, {10, 30}, {20, -10}, {30, 30}};
  ASSERT_EQ(SetPolyFillMode(dc, WINDING), ALTERNATE);
  EXPECT_TRUE(Polygon(dc, star, 5));
  EXPECT_EQ(Log(),
            (Lines{"FillPath M 160,320 784,320 784,624 160,624 Z clip 0 10,20,50,40 color FFFFFF mode 1 mix 000D0D",
                   "FillPath M 0,0 640,0 160,480 320,-160 480,480 Z clip 1 0,0,41,31 color FFFFFF mode 2 mix "
                   "000D0D"}));

  // MoveToEx(3, 4) and LineTo(8, 4) give 48,64 to 128,64 with bounds 2,3,10,6, widened as for a
  // cosmetic pen. MoveToEx hands back where LineTo left the position. Polyline ignores that
  // position and starts at its own first point. The zigzag's widened bounds reach -1, are cut to
  // 0, and so give clip 1.
  ASSERT_NE(SelectObject(dc, GetStockObject(BLACK_PEN)), nullptr);
  POINT previous{-1, -1};
  ASSERT_TRUE(MoveToEx(dc, 3, 4, nullptr));
  ASSERT_TRUE(LineTo(dc, 8, 4));
  ASSERT_TRUE(MoveToEx(dc, 1, 1, &previous));
  EXPECT_EQ(previous.x, 8);
  EXPECT_EQ(previous.y, 4);
  const POINT zigzag[] = {{0, 10}, {5, 0}, {10, 10}};
  EXPECT_TRUE(Polyline(dc, zigzag, 3));
  EXPECT_EQ(Log(), (Lines{"StrokePath M 48,64 128,64 clip 0 2,3,10,6 color 000000 cosmetic 1 mix 000D0D",
                          "StrokePath M 0,160 80,0 160,160 clip 1 0,0,12,12 color 000000 cosmetic 1 mix 000D0D"}));
  Close(dc);
}

TEST_F(PageTest, EllipseIsFourCurvesOrTheirFlattening) {
  // One pass runs with GCAPS_BEZIERS, passed through the driver's flGraphicsCaps, and one without.
  // Four curves after the start point make 1 + 4 * 3 = 13 points. Without Bézier support the
  // engine sends a flattened outline, 65 points here.
  for (const FLONG caps : {FLONG{GCAPS_BEZIERS}, FLONG{0}}) {
    GdiTestDriverConfig config;
    config.graphicsCaps = caps;
    const HDC dc = OpenPage(config);
    ASSERT_NE(SelectObject(dc, GetStockObject(NULL_BRUSH)), nullptr);
    ASSERT_TRUE(Ellipse(dc, 0, 0, 41, 21));
    const Lines log = Log();
    ASSERT_EQ(log.size(), 1u) << caps;
    const std::string& line = log[0];
    // From the rightmost point (40, 10) round to it again, closed.
    EXPECT_EQ(line.rfind(caps != 0 ? "StrokePath M B 640,160 " : "StrokePath M 640,160 ", 0), 0u) << line;
    EXPECT_NE(line.find(" 640,160 Z clip"), std::string::npos) << line;
    EXPECT_NE(line.find(" 320,320 "), std::string::npos) << line;  // the bottom point (20, 20)
    const size_t points = static_cast<size_t>(std::count(line.begin(), line.end(), ',')) - 3;  // less the clip's
    EXPECT_EQ(points, caps != 0 ? 13u : 65u) << line;
    Close(dc);
  }
}

// Each call is refused with ERROR_INVALID_PARAMETER and draws nothing. A polyline needs two
// points, a polygon needs its array, and a coordinate of 1 << 27 either way is out of range; at 16
// units a pixel it would be 1 << 31. A handle that is not a context gives ERROR_INVALID_HANDLE.
TEST_F(PageTest, BadFiguresFailWithoutDrawing) {
  const HDC dc = OpenPage();
  const POINT one[] = {{1, 1}};
  const struct {
    const char* name;
    BOOL (*call)(HDC, const POINT*);
  } rows[] = {
      {"Polyline of one point", [](HDC d, const POINT* p) { return Polyline(d, p, 1); }},
      {"Polygon without points", [](HDC d, const POINT*) { return Polygon(d, nullptr, 3); }},
      {"Rectangle beyond 27 bits", [](HDC d, const POINT*) { return Rectangle(d, 0, 0, 1 << 27, 10); }},
      {"MoveToEx beyond 27 bits", [](HDC d, const POINT*) { return MoveToEx(d, -(1 << 27), 0, nullptr); }},
  };
  for (const auto& row : rows) {
    SetLastError(kSentinel);
    EXPECT_FALSE(row.call(dc, one)) << row.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << row.name;
  }
  EXPECT_EQ(Log(), Lines{});
  SetLastError(kSentinel);
  EXPECT_FALSE(LineTo(reinterpret_cast<HDC>(0x1234), 1, 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  Close(dc);
}

TEST_F(PageTest, ObjectsStayUsableUntilReplaced) {
  const HDC dc = OpenPage();
  // A context starts with the black pen and the white brush.
  const HGDIOBJ pen = CreatePen(PS_SOLID, 0, RGB(0, 0, 255));
  EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
  const HGDIOBJ brush = CreateSolidBrush(RGB(9, 9, 9));
  EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));
  EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
  EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_DC));

  // A deleted handle is gone; the context still draws with what it selected.
  EXPECT_TRUE(DeleteObject(pen));
  SetLastError(kSentinel);
  // A second delete fails, and selecting the dead handle returns null, yet the next line still
  // logs the blue the context had selected.
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(SelectObject(dc, pen), nullptr);
  ASSERT_TRUE(MoveToEx(dc, 0, 0, nullptr));
  ASSERT_TRUE(LineTo(dc, 1, 0));
  const Lines log = Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("color 0000FF"), std::string::npos) << log[0];

  // Stock objects survive deletion.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), static_cast<DWORD>(OBJ_BRUSH));
  SetLastError(kSentinel);
  // An index with no stock object gives null and ERROR_INVALID_PARAMETER.
  EXPECT_EQ(GetStockObject(NULL_PEN + 1), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(kSentinel);
  EXPECT_EQ(CreatePen(PS_USERSTYLE, 1, 0), nullptr);  // user styles come from ExtCreatePen only
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(DeleteObject(brush));
  Close(dc);
}

// The mix keeps the foreground rop2 in its low byte and the background one in the next.
// Transparent mode changes the background from 0x0D (copy pen) to 0x0B (no operation).
TEST_F(PageTest, BackgroundModeSetsTheBackgroundMix) {
  const HDC dc = OpenPage();
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  ASSERT_TRUE(MoveToEx(dc, 0, 0, nullptr));
  ASSERT_TRUE(LineTo(dc, 1, 0));
  const Lines log = Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("mix 000B0D"), std::string::npos) << log[0];
  Close(dc);
}

// A bitmap header and its colour table or masks, and rows of pixels.
struct Dib {
  // The BITMAPINFOHEADER followed by 4 bytes for each colour table entry or bitfield mask.
  std::vector<BYTE> info;
  // Pixel rows, each padded by the caller to 4 bytes.
  std::vector<BYTE> bits;

  // biClrUsed counts the table only up to 8 bits per pixel, so the three masks after a 32-bit
  // BI_BITFIELDS header are not counted as colours. biSizeImage stays 0.
  Dib(LONG width, LONG height, WORD bitCount, DWORD compression, std::vector<DWORD> table, std::vector<BYTE> pixels)
      : bits(std::move(pixels)) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = bitCount;
    header.biCompression = compression;
    header.biClrUsed = bitCount <= 8 ? static_cast<DWORD>(table.size()) : 0;
    info.resize(sizeof header + table.size() * 4);
    std::memcpy(info.data(), &header, sizeof header);
    if (!table.empty()) std::memcpy(info.data() + sizeof header, table.data(), table.size() * 4);
  }
  // Points into info, so it holds only while this Dib lives and info is not resized.
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};

// Two 24-bit pixels in one row: (r 0x30, g 0x20, b 0x10) and (0x60, 0x50, 0x40).
Dib Row24() { return Dib(2, 1, 24, BI_RGB, {}, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0, 0}); }
// An 8-bit image of one column: bottom row index 1 (red), top row index 0 (green).
Dib Column8() { return Dib(1, 2, 8, BI_RGB, {0x00FF00, 0xFF0000}, {1, 0, 0, 0, 0, 0, 0, 0}); }

// Equal sizes with SRCCOPY give CopyBits, and other sizes give StretchBlt. A rop using the pattern
// gives BitBlt with the context's brush, and a stretched rop without one gives StretchBltROP. Each
// call returns the scan lines drawn, 1 or 0. The logged pixel is the source origin after
// translation, so bytes 10 20 30 give 302010.
TEST_F(PageTest, StretchDIBitsBecomesABlitOfTheRightKind) {
  const struct {
    Dib dib;
    int x, y, width, height, xSrc, ySrc, srcWidth, srcHeight;
    DWORD rop;
    int lines;
    const char* expected;
  } rows[] = {
      {Row24(), 5, 6, 2, 1, 0, 0, 2, 1, SRCCOPY, 1, "CopyBits 5,6,7,7 from 0,0 src 2x1 clip 0 5,6,7,7 px 302010"},
      // ySrc counts from the bottom of a bottom-up image: its row 0 is the last one.
      {Column8(), 0, 0, 1, 1, 0, 0, 1, 1, SRCCOPY, 1, "CopyBits 0,0,1,1 from 0,1 src 1x2 clip 0 0,0,1,1 px FF0000"},
      {Column8(), 0, 0, 1, 1, 0, 1, 1, 1, SRCCOPY, 1, "CopyBits 0,0,1,1 from 0,0 src 1x2 clip 0 0,0,1,1 px 00FF00"},
      {Row24(), 5, 6, 4, 2, 0, 0, 2, 1, SRCCOPY, 1,
       "StretchBlt 5,6,9,8 from 0,0,2,1 src 2x1 clip 0 5,6,9,8 mode 1 px 302010"},
      // Mirrored: the destination runs backwards.
      {Row24(), 5, 6, -2, 1, 0, 0, 2, 1, SRCCOPY, 1,
       "StretchBlt 5,6,3,7 from 0,0,2,1 src 2x1 clip 0 3,6,5,7 mode 1 px 302010"},
      {Row24(), 5, 6, 2, 1, 0, 0, 2, 1, PATINVERT, 1, "BitBlt 5,6,7,7 src 2x1 clip 0 5,6,7,7 rop 005A5A brush FFFFFF"},
      {Row24(), 5, 6, 4, 2, 0, 0, 2, 1, SRCAND, 1, "StretchBltROP 5,6,9,8 from 0,0,2,1 src 2x1 rop 008888 brush -"},
      // The source is cut to the image and the destination with it.
      {Row24(), 0, 0, 6, 2, -1, 0, 3, 1, SRCCOPY, 1,
       "StretchBlt 2,0,6,2 from 0,0,2,1 src 2x1 clip 0 2,0,6,2 mode 1 px 302010"},
      {Row24(), 0, 0, 2, 1, 5, 0, 2, 1, SRCCOPY, 0, ""},
      {Dib(1, -1, 16, BI_RGB, {}, {0x00, 0x7C, 0, 0}), 0, 0, 1, 1, 0, 0, 1, 1, SRCCOPY, 1,
       "CopyBits 0,0,1,1 from 0,0 src 1x1 clip 0 0,0,1,1 px FF0000"},
      {Dib(1, 1, 32, BI_BITFIELDS, {0x000000FF, 0x0000FF00, 0x00FF0000}, {0x11, 0x22, 0x33, 0}), 0, 0, 1, 1, 0, 0, 1, 1,
       SRCCOPY, 1, "CopyBits 0,0,1,1 from 0,0 src 1x1 clip 0 0,0,1,1 px 112233"},
  };
  const HDC dc = OpenPage();
  // The 16-bit top-down pixel 0x7C00 is all ones in the 5-5-5 red field, so it reads as FF0000.
  // The bitfield masks put red in the low byte, so bytes 11 22 33 read as 112233.
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto& row = rows[i];
    // A mirrored width of -2 keeps the destination running from 5 to 3, while its clip bounds come
    // out ordered, 3,6,5,7. With xSrc -1 over 3 columns stretched to 6, each column is 2 pixels
    // wide. The column outside the image is dropped with its 2 destination pixels, leaving 0..2
    // drawn onto 2..6. An xSrc of 5 lies wholly past the 2-pixel image, so nothing is drawn and 0
    // comes back.
    EXPECT_EQ(StretchDIBits(dc, row.x, row.y, row.width, row.height, row.xSrc, row.ySrc, row.srcWidth, row.srcHeight,
                            row.dib.bits.data(), row.dib.Info(), DIB_RGB_COLORS, row.rop),
              row.lines)
        << "row " << i;
    const std::string expected = row.expected;
    EXPECT_EQ(Log(), expected.empty() ? Lines{} : Lines{expected}) << "row " << i;
  }
  // HALFTONE reaches the driver's StretchBlt as mode 4, against mode 1 for the default
  // BLACKONWHITE.
  ASSERT_EQ(SetStretchBltMode(dc, HALFTONE), BLACKONWHITE);
  const Dib dib = Row24();
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 4, 2, 0, 0, 2, 1, dib.bits.data(), dib.Info(), DIB_RGB_COLORS, SRCCOPY), 1);
  EXPECT_EQ(Log(), Lines{"StretchBlt 0,0,4,2 from 0,0,2,1 src 2x1 clip 0 0,0,4,2 mode 4 px 302010"});
  Close(dc);
}

// Depth 7, RLE8, zero width, null bits and usage 7 fail with ERROR_INVALID_PARAMETER.
// DIB_PAL_COLORS on this page gives ERROR_NOT_SUPPORTED. None of them reaches the driver. Each bad
// header is edited in place through the info buffer of its own copy.
TEST_F(PageTest, StretchDIBitsRefusesBitmapsItCannotRead) {
  const Dib good = Row24();
  Dib badDepth = Row24();
  reinterpret_cast<BITMAPINFOHEADER*>(badDepth.info.data())->biBitCount = 7;
  Dib compressed = Column8();
  reinterpret_cast<BITMAPINFOHEADER*>(compressed.info.data())->biCompression = BI_RLE8;
  Dib noWidth = Row24();
  reinterpret_cast<BITMAPINFOHEADER*>(noWidth.info.data())->biWidth = 0;
  const Dib indexed = Column8();
  const struct {
    const Dib* dib;
    const void* bits;
    UINT usage;
    DWORD error;
  } rows[] = {
      {&badDepth, badDepth.bits.data(), DIB_RGB_COLORS, ERROR_INVALID_PARAMETER},
      {&compressed, compressed.bits.data(), DIB_RGB_COLORS, ERROR_INVALID_PARAMETER},
      {&noWidth, noWidth.bits.data(), DIB_RGB_COLORS, ERROR_INVALID_PARAMETER},
      {&good, nullptr, DIB_RGB_COLORS, ERROR_INVALID_PARAMETER},
      {&good, good.bits.data(), 7, ERROR_INVALID_PARAMETER},
      {&indexed, indexed.bits.data(), DIB_PAL_COLORS, ERROR_NOT_SUPPORTED},
  };
  const HDC dc = OpenPage();
  for (size_t i = 0; i < std::size(rows); ++i) {
    SetLastError(kSentinel);
    EXPECT_EQ(StretchDIBits(dc, 0, 0, 1, 1, 0, 0, 1, 1, rows[i].bits, rows[i].dib->Info(), rows[i].usage, SRCCOPY), 0)
        << "row " << i;
    EXPECT_EQ(GetLastError(), rows[i].error) << "row " << i;
  }
  EXPECT_EQ(Log(), Lines{});
  Close(dc);
}

}  // namespace
