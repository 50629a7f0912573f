// Pens and brushes: the line a simple pen hands the driver, what GetObjectW says of pens and
// brushes, brushes from descriptions, and DIB pattern brushes at every depth drawn on a
// memory context, with the malformed DIBs they refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "gdi/canvas.h"
#include "gdi/gdi_support.h"

namespace {

using zktest::Canvas;
using zktest::kSentinel;
using zktest::Lines;

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255),
                   kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

class PenLineTest : public zktest::GdiTest {
 protected:
  // The line of the one stroke a line from (0, 0) to (10, 0) makes on a printer page.
  std::string LineOfPen(HPEN pen) {
    // Create() supplies the context; a document and a page must both be started before the stroke,
    // and EndDoc and DeleteDC below close them again whatever the stroke produced.
    const HDC dc = Create();
    DOCINFOW info{};
    info.cbSize = sizeof info;
    info.lpszDocName = u"Pens";
    info.lpszOutput = u"C:\\Jobs\\pens.prn";
    EXPECT_GT(StartDocW(dc, &info), 0);
    EXPECT_GT(StartPage(dc), 0);
    const HGDIOBJ previous = SelectObject(dc, pen);
    Log();
    EXPECT_TRUE(MoveToEx(dc, 0, 0, nullptr));
    EXPECT_TRUE(LineTo(dc, 10, 0));
    const Lines log = Log();
    SelectObject(dc, previous);
    EXPECT_GT(EndDoc(dc), 0);
    EXPECT_TRUE(DeleteDC(dc));
    // Anything but exactly one call is reported as a count, which is how the PS_NULL row's "calls:
    // 0" is matched.
    if (log.size() != 1) return "calls: " + std::to_string(log.size());
    // Seven is the length of " color "; a logged "... color 0000FF cosmetic 1 mix ..." gives
    // "0000FF cosmetic 1", and a line missing either marker is returned whole so a failure shows
    // it.
    const size_t from = log[0].find(" color "), to = log[0].rfind(" mix ");
    return from == std::string::npos || to == std::string::npos ? log[0] : log[0].substr(from + 7, to - from - 7);
  }
};

TEST_F(PenLineTest, SimplePensGiveTheDriverTheirLine) {
  const struct {
    int style, width;
    const char* expected;  // stroke colour and line
  } rows[] = {
      {PS_SOLID, 1, "0000FF cosmetic 1"},
      // Dashed cosmetic pens hand over their dashes in style units.
      {PS_DASH, 1, "0000FF cosmetic 1 styled 6,2"},
      {PS_DOT, 0, "0000FF cosmetic 1 styled 2,2"},
      {PS_DASHDOT, 1, "0000FF cosmetic 1 styled 6,2,2,2"},
      {PS_DASHDOTDOT, -3, "0000FF cosmetic 1 styled 6,2,2,2,2,2"},  // a negative width counts as 0
      // A wider pen with a dashed style is solid.
      {PS_DASH, 3, "0000FF geometric 3"},
      {PS_DASHDOTDOT, 2, "0000FF geometric 2"},
      {PS_INSIDEFRAME, 4, "0000FF geometric 4"},
      {PS_NULL, 1, "calls: 0"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    // The same style, width and colour go into a LOGPEN, width in POINT.x with y unused, so both
    // creation paths are held to one expected line.
    const LOGPEN description{static_cast<UINT>(rows[i].style), POINT{rows[i].width, 0}, kBlue};
    for (const bool indirect : {false, true}) {
      // The sentinel makes the error printed on a failed creation the one set by that call rather
      // than a leftover.
      SetLastError(kSentinel);
      const HPEN pen = indirect ? CreatePenIndirect(&description) : CreatePen(rows[i].style, rows[i].width, kBlue);
      ASSERT_NE(pen, nullptr) << "row " << i << " error " << GetLastError();
      EXPECT_EQ(LineOfPen(pen), rows[i].expected) << "row " << i << (indirect ? " indirect" : "");
      DeleteObject(pen);
    }
  }
  // CreatePen is expected to refuse these styles, -1 included, with ERROR_INVALID_PARAMETER rather
  // than make a pen.
  for (const int style : {PS_USERSTYLE, PS_ALTERNATE, -1}) {
    SetLastError(kSentinel);
    EXPECT_EQ(CreatePen(style, 1, 0), nullptr) << style;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << style;
  }
  SetLastError(kSentinel);
  EXPECT_EQ(CreatePenIndirect(nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(PenBrushObjectTest, GetObjectDescribesPensAndBrushes) {
  const DWORD dashes[] = {5, 3, 1};
  const LOGBRUSH hatched{BS_HATCHED, RGB(1, 2, 3), HS_CROSS};
  const LOGBRUSH solid{BS_SOLID, RGB(4, 5, 6), 0};
  const HPEN simple = CreatePen(PS_DASH, 7, RGB(9, 8, 7));
  const HPEN userStyled = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 4, &hatched, 3, dashes);
  const HPEN cosmetic = ExtCreatePen(PS_COSMETIC | PS_DOT, 1, &solid, 0, nullptr);
  const HBRUSH hatch = CreateBrushIndirect(&hatched);
  ASSERT_TRUE(simple && userStyled && cosmetic && hatch);
  // kExtHead is the byte size of an EXTLOGPEN before its style entries, so a pen with three user
  // dashes needs kExtHead plus 12 bytes and a pen with predefined dashes needs only kExtHead.
  constexpr int kExtHead = offsetof(EXTLOGPEN, elpStyleEntry);
  const struct {
    HGDIOBJ object;
    DWORD type;
    int size;  // what a NULL buffer is told
  } rows[] = {
      {simple, OBJ_PEN, sizeof(LOGPEN)},
      {userStyled, OBJ_EXTPEN, kExtHead + 3 * sizeof(DWORD)},
      {cosmetic, OBJ_EXTPEN, kExtHead},  // predefined dashes are not entries
      {hatch, OBJ_BRUSH, sizeof(LOGBRUSH)},
      {GetStockObject(NULL_PEN), OBJ_PEN, sizeof(LOGPEN)},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(GetObjectType(rows[i].object), rows[i].type) << "row " << i;
    // Asking with a null buffer is expected to give the size needed, the same value the exact and
    // large requests below return.
    EXPECT_EQ(GetObjectW(rows[i].object, 0, nullptr), rows[i].size) << "row " << i;
    // Too small (nothing written), exact and large.
    for (const int size : {rows[i].size - 1, rows[i].size, rows[i].size + 8}) {
      // The buffer always has 8 spare bytes filled with 0xCC, so for the size+8 request it is
      // exactly big enough and any byte written past the object shows.
      std::vector<BYTE> buffer(static_cast<size_t>(rows[i].size) + 8, 0xCC);
      SetLastError(kSentinel);
      const int answer = GetObjectW(rows[i].object, size, buffer.data());
      // A request one byte short must fail as a whole: return 0, set ERROR_INVALID_PARAMETER and
      // leave every byte still 0xCC.
      if (size < rows[i].size) {
        EXPECT_EQ(answer, 0) << "row " << i;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << "row " << i;
        EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0xCC), static_cast<long>(buffer.size())) << "row " << i;
      } else {
        EXPECT_EQ(answer, rows[i].size) << "row " << i;
        // Even when 8 extra bytes are offered, the byte just past the object must be untouched, so
        // only the object's own size is written.
        EXPECT_EQ(buffer[static_cast<size_t>(rows[i].size)], 0xCC) << "row " << i;
      }
    }
  }

  LOGPEN pen;
  ASSERT_EQ(GetObjectW(simple, sizeof pen, &pen), static_cast<int>(sizeof pen));
  // GetObjectW reports the style as created even though a width-7 PS_DASH pen strokes as a solid
  // geometric line.
  EXPECT_EQ(pen.lopnStyle, static_cast<UINT>(PS_DASH));  // as made, though it draws solid
  EXPECT_EQ(pen.lopnWidth.x, 7);
  EXPECT_EQ(pen.lopnColor, RGB(9, 8, 7));

  std::vector<BYTE> bytes(static_cast<size_t>(rows[1].size));
  ASSERT_EQ(GetObjectW(userStyled, rows[1].size, bytes.data()), rows[1].size);
  EXTLOGPEN ext;
  std::memcpy(&ext, bytes.data(), kExtHead);
  EXPECT_EQ(ext.elpPenStyle, static_cast<DWORD>(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT));
  EXPECT_EQ(ext.elpWidth, 4u);
  EXPECT_EQ(ext.elpBrushStyle, static_cast<UINT>(BS_HATCHED));
  EXPECT_EQ(ext.elpColor, RGB(1, 2, 3));
  EXPECT_EQ(ext.elpHatch, static_cast<ULONG_PTR>(HS_CROSS));
  EXPECT_EQ(ext.elpNumEntries, 3u);
  DWORD entries[3];
  std::memcpy(entries, bytes.data() + kExtHead, sizeof entries);
  EXPECT_EQ(std::vector<DWORD>(entries, entries + 3), std::vector<DWORD>(dashes, dashes + 3));

  LOGBRUSH brush;
  ASSERT_EQ(GetObjectW(hatch, sizeof brush, &brush), static_cast<int>(sizeof brush));
  EXPECT_EQ(brush.lbStyle, static_cast<UINT>(BS_HATCHED));
  EXPECT_EQ(brush.lbColor, RGB(1, 2, 3));
  EXPECT_EQ(brush.lbHatch, static_cast<ULONG_PTR>(HS_CROSS));
  // Only the objects created here are deleted; the stock NULL_PEN is left alone.
  for (HGDIOBJ object : {HGDIOBJ{simple}, HGDIOBJ{userStyled}, HGDIOBJ{cosmetic}, HGDIOBJ{hatch}}) DeleteObject(object);
}

TEST(PenBrushObjectTest, BrushesFromDescriptions) {
  // The 1x1 red tile's selected bitmap serves as the BS_PATTERN brush's bitmap, which is why that
  // row expects red at (0, 0).
  Canvas tile(1, 1, kRed);
  const HGDIOBJ bitmap = GetCurrentObject(tile.Dc(), OBJ_BITMAP);
  const struct {
    LOGBRUSH description;
    COLORREF drawn;  // at (0, 0) of a black canvas; the null brush leaves it
    UINT style;      // that GetObjectW answers
  } rows[] = {
      {{BS_SOLID, kGreen, 0}, kGreen, BS_SOLID},
      {{BS_NULL, kGreen, 0}, kBlack, BS_NULL},
      {{BS_HATCHED, kBlue, HS_FDIAGONAL}, kBlue, BS_HATCHED},
      {{BS_PATTERN, 0, reinterpret_cast<ULONG_PTR>(bitmap)}, kRed, BS_PATTERN},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const HBRUSH brush = CreateBrushIndirect(&rows[i].description);
    ASSERT_NE(brush, nullptr) << "row " << i;
    // Each row gets a fresh black canvas, so the BS_NULL row can expect the black to remain.
    Canvas canvas(2, 2, kBlack);
    SelectObject(canvas.Dc(), brush);
    ASSERT_TRUE(PatBlt(canvas.Dc(), 0, 0, 2, 2, PATCOPY)) << "row " << i;
    EXPECT_EQ(canvas.At(0, 0), rows[i].drawn) << "row " << i;
    LOGBRUSH back;
    ASSERT_EQ(GetObjectW(brush, sizeof back, &back), static_cast<int>(sizeof back)) << "row " << i;
    EXPECT_EQ(back.lbStyle, rows[i].style) << "row " << i;
    // lbHatch is expected back unchanged for every style, including the bitmap handle of the
    // pattern brush.
    EXPECT_EQ(back.lbHatch, rows[i].description.lbHatch) << "row " << i;
    DeleteObject(brush);
  }
  // Describing a null brush is expected to give back the stock NULL_BRUSH handle itself, not a new
  // object.
  EXPECT_EQ(CreateBrushIndirect(&rows[1].description), GetStockObject(NULL_BRUSH));
  // The three refusals are a style past BS_DIBPATTERNPT, a hatch past HS_DIAGCROSS, and a DIB
  // pattern whose lbHatch pointer is zero.
  for (const LOGBRUSH bad : {LOGBRUSH{BS_DIBPATTERNPT + 1, 0, 0}, LOGBRUSH{BS_HATCHED, 0, HS_DIAGCROSS + 1},
                             LOGBRUSH{BS_DIBPATTERNPT, DIB_RGB_COLORS, 0}}) {
    SetLastError(kSentinel);
    EXPECT_EQ(CreateBrushIndirect(&bad), nullptr) << bad.lbStyle;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << bad.lbStyle;
  }
  EXPECT_EQ(CreateBrushIndirect(nullptr), nullptr);
}

// A packed DIB of 2 by 2 pixels: the header, the masks or colour table, then the rows as
// stored (each padded to four bytes).
std::vector<BYTE> PackedDib(WORD bits, DWORD compression, LONG height, const std::vector<BYTE>& table,
                            const std::vector<std::vector<BYTE>>& storedRows, DWORD colorsUsed = 0) {
  // Width is fixed at 2; a negative height stores rows top first and a positive one bottom first,
  // and biSizeImage is left 0.
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = 2;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = bits;
  header.biCompression = compression;
  header.biClrUsed = colorsUsed;
  std::vector<BYTE> dib;
  // The copy is skipped for a zero size because an empty table may hand over a null data pointer.
  const auto append = [&](const void* bytes, size_t size) {
    const size_t at = dib.size();
    dib.resize(at + size);
    if (size != 0) std::memcpy(dib.data() + at, bytes, size);
  };
  append(&header, sizeof header);
  append(table.data(), table.size());
  // Each row is taken by value so padding it never alters the caller's rows.
  for (std::vector<BYTE> row : storedRows) {
    // This rounds each row up to a multiple of four, so 6 bytes become 8 and 1 byte becomes 4,
    // with zeros as padding.
    row.resize((row.size() + 3) / 4 * 4);
    append(row.data(), row.size());
  }
  return dib;
}

std::vector<BYTE> Quads(const std::vector<COLORREF>& colours) {
  std::vector<BYTE> bytes;
  // Colour table entries are stored blue, green, red, then a zero reserved byte.
  for (COLORREF c : colours) bytes.insert(bytes.end(), {GetBValue(c), GetGValue(c), GetRValue(c), 0});
  return bytes;
}

std::vector<BYTE> Dwords(const std::vector<DWORD>& values) {
  std::vector<BYTE> bytes(values.size() * 4);
  // Values are copied in the machine's own byte order, which is the order a DIB's masks and 32-bit
  // pixels are read in.
  std::memcpy(bytes.data(), values.data(), bytes.size());
  return bytes;
}

std::vector<BYTE> Words(const std::vector<WORD>& values) {
  std::vector<BYTE> bytes(values.size() * 2);
  std::memcpy(bytes.data(), values.data(), bytes.size());
  return bytes;
}

// The colours of a 2-by-2 tile drawn over a 4-by-4 black canvas.
std::vector<COLORREF> Tiled(const Canvas& canvas) {
  // The 16 pixels are read row by row, left to right, matching the order Tile builds.
  std::vector<COLORREF> colours;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) colours.push_back(canvas.At(x, y));
  }
  return colours;
}

std::vector<COLORREF> Tile(COLORREF a, COLORREF b, COLORREF c, COLORREF d) {
  std::vector<COLORREF> colours;
  for (int y = 0; y < 4; ++y) {
    // Even rows alternate a and b, odd rows c and d; for example (3, 2) lies on an even row at an
    // odd column, so it expects b.
    for (int x = 0; x < 4; ++x) colours.push_back(y % 2 == 0 ? (x % 2 == 0 ? a : b) : (x % 2 == 0 ? c : d));
  }
  return colours;
}

TEST(PenBrushObjectTest, DibPatternBrushesAtEveryDepth) {
  const std::vector<COLORREF> rgbw = {kRed, kGreen, kBlue, kWhite};
  const std::vector<COLORREF> usual = Tile(kRed, kGreen, kBlue, kWhite);
  // In the rows, 0x40 holds 1-bit pixels 0 and 1 (red, blue) and 0x80 holds 1 then 0. The 4-bit
  // and 24-bit rows have positive heights, so their first stored row, blue then white, is the
  // bottom one. Sixteen-bit BI_RGB pixels are 5-5-5, with 0x7C00 as red.
  const struct {
    std::vector<BYTE> dib;
    UINT usage;
    std::vector<COLORREF> expected;
  } rows[] = {
      // A 1-bit DIB draws in its own colours, not the text and background colours.
      {PackedDib(1, BI_RGB, -2, Quads({kRed, kBlue}), {{0x40}, {0x80}}), DIB_RGB_COLORS, Tile(kRed, kBlue, kBlue, kRed)},
      {PackedDib(4, BI_RGB, 2, Quads(rgbw), {{0x23}, {0x01}}, 4), DIB_RGB_COLORS, usual},  // bottom row first
      {PackedDib(8, BI_RGB, -2, Quads(rgbw), {{0, 1}, {2, 3}}, 4), DIB_RGB_COLORS, usual},
      {PackedDib(16, BI_RGB, -2, {}, {Words({0x7C00, 0x03E0}), Words({0x001F, 0x7FFF})}), DIB_RGB_COLORS, usual},
      {PackedDib(16, BI_BITFIELDS, -2, Dwords({0xF800, 0x07E0, 0x001F}),
                 {Words({0xF800, 0x07E0}), Words({0x001F, 0xFFFF})}),
       DIB_RGB_COLORS, usual},
      {PackedDib(24, BI_RGB, 2, {}, {{255, 0, 0, 255, 255, 255}, {0, 0, 255, 0, 255, 0}}), DIB_RGB_COLORS, usual},
      {PackedDib(32, BI_RGB, -2, {}, {Dwords({0xFF0000, 0x00FF00}), Dwords({0x0000FF, 0xFFFFFF})}), DIB_RGB_COLORS,
       usual},
      // Red in the low byte, as the masks say.
      {PackedDib(32, BI_BITFIELDS, -2, Dwords({0x0000FF, 0x00FF00, 0xFF0000}),
                 {Dwords({0x0000FF, 0x00FF00}), Dwords({0xFF0000, 0xFFFFFF})}),
       DIB_RGB_COLORS, usual},
      // Indexes into the default palette: red, green, blue and white are 13, 14, 16 and 19.
      {PackedDib(8, BI_RGB, -2, Words({13, 14, 16, 19}), {{0, 1}, {2, 3}}, 4), DIB_PAL_COLORS, usual},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    for (const bool indirect : {false, true}) {
      // For BS_DIBPATTERNPT the colour field carries the usage and lbHatch carries the packed
      // DIB's address, mirroring the direct call's two arguments.
      const LOGBRUSH description{BS_DIBPATTERNPT, rows[i].usage, reinterpret_cast<ULONG_PTR>(rows[i].dib.data())};
      SetLastError(kSentinel);
      const HBRUSH brush =
          indirect ? CreateBrushIndirect(&description) : CreateDIBPatternBrushPt(rows[i].dib.data(), rows[i].usage);
      ASSERT_NE(brush, nullptr) << "row " << i << " error " << GetLastError();
      // A 4x4 canvas makes the 2x2 tile repeat twice each way, so the expected grid also checks
      // that the tile starts at the origin.
      Canvas canvas(4, 4, kBlack);
      SelectObject(canvas.Dc(), brush);
      ASSERT_TRUE(PatBlt(canvas.Dc(), 0, 0, 4, 4, PATCOPY)) << "row " << i;
      EXPECT_EQ(Tiled(canvas), rows[i].expected) << "row " << i << (indirect ? " indirect" : "");
      DeleteObject(brush);
    }
  }
}

TEST(PenBrushObjectTest, PaletteIndexesFollowTheContextsPalette) {
  // A logical palette selected before the brush gives the indexes their colours.
  std::vector<BYTE> paletteBytes(sizeof(LOGPALETTE) + 3 * sizeof(PALETTEENTRY));
  // LOGPALETTE declares one entry, so the buffer was sized for three more to hold four.
  auto* palette = reinterpret_cast<LOGPALETTE*>(paletteBytes.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = 4;
  // PALETTEENTRY is red, green, blue, flags, so indexes 0 to 3 are blue, white, red and green.
  const PALETTEENTRY entries[] = {{0, 0, 255, 0}, {255, 255, 255, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}};
  std::memcpy(palette->palPalEntry, entries, sizeof entries);
  const HPALETTE logical = CreatePalette(palette);
  ASSERT_NE(logical, nullptr);
  // Under DIB_PAL_COLORS the table holds WORD indexes 0 to 3 in place of colours, so pixel values
  // 0, 1, 2 and 3 map through the selected palette to blue, white, red and green.
  const std::vector<BYTE> dib = PackedDib(8, BI_RGB, -2, Words({0, 1, 2, 3}), {{0, 1}, {2, 3}}, 4);
  const HBRUSH brush = CreateDIBPatternBrushPt(dib.data(), DIB_PAL_COLORS);
  ASSERT_NE(brush, nullptr);
  Canvas canvas(4, 4, kBlack);
  // The logical palette is selected before PatBlt draws, and the expected blue, white, red and
  // green grid comes from it rather than from the default palette.
  SelectPalette(canvas.Dc(), logical, FALSE);
  SelectObject(canvas.Dc(), brush);
  ASSERT_TRUE(PatBlt(canvas.Dc(), 0, 0, 4, 4, PATCOPY));
  EXPECT_EQ(Tiled(canvas), Tile(kBlue, kWhite, kRed, kGreen));
  // FillRgn takes the context's palette too.
  const HRGN region = CreateRectRgn(0, 0, 2, 2);
  // Painting the region black first means the green read at (1, 1) can only have come from the
  // pattern brush.
  FillRgn(canvas.Dc(), region, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ASSERT_TRUE(FillRgn(canvas.Dc(), region, brush));
  // Within the region, (1, 1) is an odd row and odd column, the tile's index 3, which is green in
  // this palette.
  EXPECT_EQ(canvas.At(1, 1), kGreen);
  SelectPalette(canvas.Dc(), static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteObject(region);
  DeleteObject(brush);
  DeleteObject(logical);
}

// A DIB header with one field changed, followed by `extra` bytes.
std::vector<BYTE> Header(void (*change)(BITMAPINFOHEADER&), size_t extra) {
  // The base DIB is 2x2 at 24 bits, with rows of 6 bytes padded to 8, so a complete one needs the
  // 16 bytes kRows gives.
  BITMAPINFOHEADER header{sizeof header, 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  change(header);
  // The extra bytes stand in for the rows and are all zero; only their count matters to these
  // tests.
  std::vector<BYTE> bytes(sizeof header + extra);
  std::memcpy(bytes.data(), &header, sizeof header);
  return bytes;
}

TEST(PenBrushObjectTest, MalformedDibsAreRefusedWithoutReadingPastThem) {
  constexpr size_t kRows = 2 * 8;  // two rows of six bytes padded to eight
  const struct {
    std::vector<BYTE> dib;
    UINT usage;
  } rows[] = {
      {Header([](BITMAPINFOHEADER&) {}, kRows - 1), DIB_RGB_COLORS},  // the last byte is missing
      {Header([](BITMAPINFOHEADER& h) { h.biSize = 39; }, kRows), DIB_RGB_COLORS},
      {Header([](BITMAPINFOHEADER& h) { h.biSize = 4096; }, kRows), DIB_RGB_COLORS},  // past the buffer
      {Header([](BITMAPINFOHEADER& h) { h.biPlanes = 2; }, kRows), DIB_RGB_COLORS},
      {Header([](BITMAPINFOHEADER& h) { h.biBitCount = 2; }, kRows), DIB_RGB_COLORS},
      {Header([](BITMAPINFOHEADER& h) { h.biCompression = BI_RLE8; }, kRows), DIB_RGB_COLORS},
      {Header([](BITMAPINFOHEADER& h) { h.biCompression = BI_BITFIELDS; }, kRows), DIB_RGB_COLORS},  // not at 24 bits
      {Header([](BITMAPINFOHEADER& h) { h.biWidth = 0; }, kRows), DIB_RGB_COLORS},
      {Header([](BITMAPINFOHEADER& h) { h.biHeight = 0; }, kRows), DIB_RGB_COLORS},
      {Header([](BITMAPINFOHEADER& h) { h.biWidth = h.biHeight = 0x7FFFFFFF; }, kRows), DIB_RGB_COLORS},
      {Header([](BITMAPINFOHEADER& h) { h.biBitCount = 8; }, kRows), DIB_RGB_COLORS},  // no room for 256 colours
      {Header([](BITMAPINFOHEADER&) {}, kRows), 2},  // an unknown usage
      {std::vector<BYTE>(20), DIB_RGB_COLORS},  // shorter than a header
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    // In global memory the DIB's size is known: nothing past it may be read.
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, rows[i].dib.size());
    ASSERT_NE(memory, nullptr);
    std::memcpy(GlobalLock(memory), rows[i].dib.data(), rows[i].dib.size());
    GlobalUnlock(memory);
    // For BS_DIBPATTERN, lbHatch carries the HGLOBAL itself rather than a pointer to the DIB.
    const LOGBRUSH description{BS_DIBPATTERN, rows[i].usage, reinterpret_cast<ULONG_PTR>(memory)};
    SetLastError(kSentinel);
    EXPECT_EQ(CreateBrushIndirect(&description), nullptr) << "row " << i;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << "row " << i;
    GlobalFree(memory);
  }
  // Without a size, a header whose sizes overflow is refused before anything past it is read.
  const std::vector<BYTE> overflowing = Header([](BITMAPINFOHEADER& h) { h.biWidth = h.biHeight = 0x7FFFFFFF; }, 0);
  SetLastError(kSentinel);
  EXPECT_EQ(CreateDIBPatternBrushPt(overflowing.data(), DIB_RGB_COLORS), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(CreateDIBPatternBrushPt(nullptr, DIB_RGB_COLORS), nullptr);
  // The well-formed DIB in global memory makes a brush.
  const std::vector<BYTE> good = Header([](BITMAPINFOHEADER&) {}, kRows);
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, good.size());
  std::memcpy(GlobalLock(memory), good.data(), good.size());
  GlobalUnlock(memory);
  const LOGBRUSH description{BS_DIBPATTERN, DIB_RGB_COLORS, reinterpret_cast<ULONG_PTR>(memory)};
  const HBRUSH brush = CreateBrushIndirect(&description);
  EXPECT_NE(brush, nullptr);
  DeleteObject(brush);
  GlobalFree(memory);
}

}  // namespace
