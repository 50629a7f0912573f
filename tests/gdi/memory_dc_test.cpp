// Memory device contexts: bitmaps and their descriptions, selection, and the blits, each
// checked on the pixels of small bitmaps against colours worked out by hand.
#include <gtest/gtest.h>

#include <cstring>

#include "gdi/canvas.h"
#include "windows.h"

namespace {

using zktest::Canvas;

// Set as the last error before a call, so that finding it unchanged afterwards shows the call set
// no error.
constexpr DWORD kSentinel = 0xDEADBEEF;

// What a ternary operation makes of pattern, source and target colours, bit by bit.
COLORREF Apply(ULONG rop3, COLORREF p, COLORREF s, COLORREF d) {
  // Applies the 8-bit ternary code, not the full 32-bit raster operation; the caller extracts it
  // first.
  COLORREF out = 0;
  // Only the 24 colour bits are worked out, so the top byte of the result stays zero.
  for (int bit = 0; bit < 24; ++bit) {
    // Pattern is weight 4, source 2, target 1, and the result bit is bit `index` of rop3. With
    // SRCCOPY's 0xCC and p=0, s=1, d=0, index is 2, and bit 2 of 0xCC is 1, the source bit.
    const int index = ((p >> bit) & 1) << 2 | ((s >> bit) & 1) << 1 | ((d >> bit) & 1);
    out |= static_cast<COLORREF>((rop3 >> index) & 1) << bit;
  }
  return out;
}

TEST(MemoryDcTest, BitmapsDescribeThemselves) {
  const BYTE rows[4] = {0xA0, 0x00, 0x50, 0x00};  // 3 by 2, one bit per pixel, rows of two bytes
  // Each row gives CreateBitmap's arguments, whether it should succeed, the last error expected,
  // and the stride and depth GetObjectW should report. Rows pad to even byte counts: 17 one-bit
  // pixels need 3 bytes and report 4, and 5 pixels at 32 bits report 20.
  const struct {
    int width, height;
    UINT planes, bits;
    const void* data;
    bool made;
    DWORD error;
    LONG widthBytes;
    WORD bitsPixel;
  } rowsTable[] = {
      {3, 2, 1, 1, rows, true, kSentinel, 2, 1},
      {17, 1, 1, 1, nullptr, true, kSentinel, 4, 1},
      {5, 3, 1, 32, nullptr, true, kSentinel, 20, 32},
      {0, 4, 1, 32, nullptr, true, kSentinel, 2, 1},  // the stock 1-by-1 monochrome bitmap
      {-1, 4, 1, 1, nullptr, false, ERROR_INVALID_PARAMETER, 0, 0},
      {4, 4, 1, 8, nullptr, false, ERROR_NOT_SUPPORTED, 0, 0},
      {4, 4, 2, 1, nullptr, false, ERROR_NOT_SUPPORTED, 0, 0},
  };
  for (size_t i = 0; i < std::size(rowsTable); ++i) {
    const auto& row = rowsTable[i];
    SetLastError(kSentinel);
    const HBITMAP bitmap = CreateBitmap(row.width, row.height, row.planes, row.bits, row.data);
    EXPECT_EQ(bitmap != nullptr, row.made) << "row " << i;
    EXPECT_EQ(GetLastError(), row.error) << "row " << i;
    if (bitmap == nullptr) continue;
    EXPECT_EQ(GetObjectType(bitmap), static_cast<DWORD>(OBJ_BITMAP)) << "row " << i;
    EXPECT_EQ(GetObjectW(bitmap, 0, nullptr), static_cast<int>(sizeof(BITMAP))) << "row " << i;
    BITMAP bm;
    // Filling with 0xCC keeps a field GetObjectW leaves unwritten from passing as zero, as bmBits
    // is expected to be null.
    std::memset(&bm, 0xCC, sizeof bm);
    // The buffer is DIBSECTION-sized, yet a bitmap from CreateBitmap answers with only the BITMAP
    // part.
    EXPECT_EQ(GetObjectW(bitmap, sizeof(DIBSECTION), &bm), static_cast<int>(sizeof(BITMAP))) << "row " << i;
    EXPECT_EQ(bm.bmWidth, row.width == 0 ? 1 : row.width) << "row " << i;
    EXPECT_EQ(bm.bmWidthBytes, row.widthBytes) << "row " << i;
    EXPECT_EQ(bm.bmBitsPixel, row.bitsPixel) << "row " << i;
    EXPECT_EQ(bm.bmPlanes, 1) << "row " << i;
    EXPECT_EQ(bm.bmBits, nullptr) << "row " << i;
    SetLastError(kSentinel);
    // One byte too small for a BITMAP gets 0, not a partial copy.
    EXPECT_EQ(GetObjectW(bitmap, sizeof(BITMAP) - 1, &bm), 0) << "row " << i;
    EXPECT_TRUE(DeleteObject(bitmap)) << "row " << i;
  }
}

TEST(MemoryDcTest, MonochromeBitsDrawInTextAndBackgroundColours) {
  const BYTE rows[4] = {0xA0, 0x00, 0x50, 0x00};  // 1 0 1 / 0 1 0
  const HBITMAP mono = CreateBitmap(3, 2, 1, 1, rows);
  const HDC source = CreateCompatibleDC(nullptr);
  const HGDIOBJ stock = SelectObject(source, mono);
  ASSERT_NE(stock, nullptr);
  Canvas canvas(3, 2);
  SetTextColor(canvas.Dc(), RGB(10, 20, 30));
  SetBkColor(canvas.Dc(), RGB(200, 100, 50));
  ASSERT_TRUE(BitBlt(canvas.Dc(), 0, 0, 3, 2, source, 0, 0, SRCCOPY));
  const COLORREF fore = RGB(10, 20, 30), back = RGB(200, 100, 50);
  // Set bits of the monochrome source take the background colour and clear bits the text colour.
  // The row 1 0 1 gives back, fore, back.
  const COLORREF expected[2][3] = {{back, fore, back}, {fore, back, fore}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(canvas.At(x, y), expected[y][x]) << x << "," << y;
  }
  // Getting `mono` back shows it was the selected bitmap, and deselecting it comes before deleting
  // it.
  EXPECT_EQ(SelectObject(source, stock), mono);
  DeleteDC(source);
  DeleteObject(mono);
}

TEST(MemoryDcTest, ColourToMonochromeMarksTheBackgroundColour) {
  Canvas colour(3, 1);
  colour.Set(0, 0, RGB(255, 0, 255));
  colour.Set(1, 0, RGB(1, 2, 3));
  colour.Set(2, 0, RGB(255, 0, 255));
  // The source context's background colour decides which pixels become set bits in the monochrome
  // target.
  SetBkColor(colour.Dc(), RGB(255, 0, 255));
  const HDC maskDc = CreateCompatibleDC(nullptr);
  const HBITMAP mask = CreateCompatibleBitmap(maskDc, 3, 1);  // compatible with the stock bitmap: monochrome
  BITMAP bm{};
  ASSERT_EQ(GetObjectW(mask, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmBitsPixel, 1);
  const HGDIOBJ stock = SelectObject(maskDc, mask);
  // Pixels equal to the background colour, the two magenta ones, become 1; the RGB(1, 2, 3) pixel
  // becomes 0.
  ASSERT_TRUE(BitBlt(maskDc, 0, 0, 3, 1, colour.Dc(), 0, 0, SRCCOPY));
  // Back to colour through black text and a white background shows the mask.
  Canvas shown(3, 1, RGB(9, 9, 9));
  ASSERT_TRUE(BitBlt(shown.Dc(), 0, 0, 3, 1, maskDc, 0, 0, SRCCOPY));
  // A set mask bit comes back as white.
  EXPECT_EQ(shown.At(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(shown.At(1, 0), RGB(0, 0, 0));
  EXPECT_EQ(shown.At(2, 0), RGB(255, 255, 255));
  SelectObject(maskDc, stock);
  DeleteObject(mask);
  DeleteDC(maskDc);
}

TEST(MemoryDcTest, BlitsApplyTheirOperation) {
  // In the red byte, the bits of 0xF0, 0xCC and 0xAA at position k form index k, so the red byte
  // of the result equals the operation's code itself.
  const COLORREF pattern = RGB(0xF0, 0x0F, 0x33), source = RGB(0xCC, 0xAA, 0x55), target = RGB(0xAA, 0x3C, 0x0F);
  const DWORD rops[] = {SRCCOPY,  SRCPAINT, SRCAND,    SRCINVERT, NOTSRCCOPY, PATCOPY,   PATINVERT,
                        DSTINVERT, BLACKNESS, WHITENESS, MERGECOPY, MERGEPAINT, 0x00B8074A /* PSDPxax */};
  Canvas from(2, 2, source);
  const HBRUSH brush = CreateSolidBrush(pattern);
  for (size_t i = 0; i < std::size(rops); ++i) {
    // A fresh target each row keeps one operation's result from feeding the next.
    Canvas to(4, 3, target);
    SelectObject(to.Dc(), brush);
    SetLastError(kSentinel);
    ASSERT_TRUE(BitBlt(to.Dc(), 1, 1, 2, 2, from.Dc(), 0, 0, rops[i])) << "row " << i << " error " << GetLastError();
    // The ternary code is bits 16 to 23 of the raster operation: SRCCOPY 0x00CC0020 gives 0xCC.
    const COLORREF inside = Apply(rops[i] >> 16 & 0xFF, pattern, source, target);
    EXPECT_EQ(to.At(1, 1), inside) << "row " << i;
    EXPECT_EQ(to.At(2, 2), inside) << "row " << i;
    // Pixels beside and above the 2 by 2 area at (1, 1) keep the target colour.
    EXPECT_EQ(to.At(0, 1), target) << "row " << i;
    EXPECT_EQ(to.At(3, 2), target) << "row " << i;
    EXPECT_EQ(to.At(1, 0), target) << "row " << i;
    // StretchBlt at the same size and PatBlt (for operations without a source) agree.
    Canvas stretched(4, 3, target);
    SelectObject(stretched.Dc(), brush);
    ASSERT_TRUE(StretchBlt(stretched.Dc(), 1, 1, 2, 2, from.Dc(), 0, 0, 2, 2, rops[i])) << "row " << i;
    EXPECT_EQ(stretched.At(2, 1), inside) << "row " << i;
    EXPECT_EQ(stretched.At(3, 1), target) << "row " << i;
    // Shifting by 2 lines each entry with the source bit set up against the same entry with it
    // clear, and 0x33 keeps the clear-source indices 0, 1, 4 and 5. PATCOPY 0xF0: 0x3C ^ 0xF0 =
    // 0xCC, and & 0x33 gives 0, no source. SRCCOPY 0xCC gives 0x33, source read.
    const bool readsSource = (((rops[i] >> 18) ^ (rops[i] >> 16)) & 0x33) != 0;
    SetLastError(kSentinel);
    // A width of -1 from x = 1 covers pixel 0 of row 0. Operations that read a source fail with
    // ERROR_INVALID_PARAMETER.
    EXPECT_EQ(PatBlt(stretched.Dc(), 1, 0, -1, 1, rops[i]) != FALSE, !readsSource) << "row " << i;
    EXPECT_EQ(GetLastError(), readsSource ? ERROR_INVALID_PARAMETER : kSentinel) << "row " << i;
    if (!readsSource) {
      // A source of 0 is passed because the operation ignores it.
      EXPECT_EQ(stretched.At(0, 0), Apply(rops[i] >> 16 & 0xFF, pattern, 0, target)) << "row " << i;
    }
  }
  DeleteObject(brush);
}

TEST(MemoryDcTest, StretchBltScalesAndMirrors) {
  Canvas from(2, 1);
  from.Set(0, 0, RGB(255, 0, 0));
  from.Set(1, 0, RGB(0, 0, 255));
  const struct {
    int w, h;
    COLORREF left, right;
  } rows[] = {
      {4, 2, RGB(255, 0, 0), RGB(0, 0, 255)},
      {-4, 2, RGB(0, 0, 255), RGB(255, 0, 0)},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    Canvas to(4, 2);
    // A negative width runs leftwards from the origin, so x = 4 with width -4 covers columns 3
    // down to 0, and the blue pixel lands on the left.
    const int x = rows[i].w < 0 ? 4 : 0;
    // Each pixel of the 2 by 1 source fills a 2 by 2 block of the 4 by 2 target.
    ASSERT_TRUE(StretchBlt(to.Dc(), x, 0, rows[i].w, rows[i].h, from.Dc(), 0, 0, 2, 1, SRCCOPY)) << "row " << i;
    for (int y = 0; y < 2; ++y) {
      EXPECT_EQ(to.At(0, y), rows[i].left) << "row " << i;
      EXPECT_EQ(to.At(1, y), rows[i].left) << "row " << i;
      EXPECT_EQ(to.At(2, y), rows[i].right) << "row " << i;
      EXPECT_EQ(to.At(3, y), rows[i].right) << "row " << i;
    }
  }
}

TEST(MemoryDcTest, TransparentBltSkipsTheTransparentColour) {
  Canvas from(2, 2, RGB(255, 0, 255));
  from.Set(1, 0, RGB(0, 128, 0));
  from.Set(0, 1, RGB(0, 0, 128));
  Canvas to(4, 4, RGB(200, 200, 200));
  // Each source pixel covers a 2 by 2 block; magenta ones leave the grey target as it was.
  ASSERT_TRUE(TransparentBlt(to.Dc(), 0, 0, 4, 4, from.Dc(), 0, 0, 2, 2, RGB(255, 0, 255)));
  EXPECT_EQ(to.At(0, 0), RGB(200, 200, 200));
  EXPECT_EQ(to.At(1, 1), RGB(200, 200, 200));
  EXPECT_EQ(to.At(2, 0), RGB(0, 128, 0));
  EXPECT_EQ(to.At(3, 1), RGB(0, 128, 0));
  EXPECT_EQ(to.At(0, 3), RGB(0, 0, 128));
  EXPECT_EQ(to.At(3, 3), RGB(200, 200, 200));
  SetLastError(kSentinel);
  // Unlike StretchBlt, a negative width is refused rather than mirrored.
  EXPECT_FALSE(TransparentBlt(to.Dc(), 0, 0, -4, 4, from.Dc(), 0, 0, 2, 2, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(MemoryDcTest, PenMixAppliesToShapes) {
  Canvas canvas(6, 6, RGB(0x12, 0x34, 0x56));
  SelectObject(canvas.Dc(), GetStockObject(NULL_PEN));
  SelectObject(canvas.Dc(), GetStockObject(BLACK_BRUSH));
  // R2_NOT inverts the target whatever the brush, so 0x12, 0x34, 0x56 become 0xED, 0xCB, 0xA9.
  EXPECT_EQ(SetROP2(canvas.Dc(), R2_NOT), R2_COPYPEN);
  EXPECT_EQ(GetROP2(canvas.Dc()), R2_NOT);
  ASSERT_TRUE(Rectangle(canvas.Dc(), 1, 1, 4, 4));
  EXPECT_EQ(canvas.At(2, 2), RGB(0xED, 0xCB, 0xA9));
  // The rectangle fills columns and rows 1 to 3 only, so (5, 5) keeps the original colour.
  EXPECT_EQ(canvas.At(5, 5), RGB(0x12, 0x34, 0x56));
  SetLastError(kSentinel);
  // One past R2_WHITE is outside the mixes; the call answers 0.
  EXPECT_EQ(SetROP2(canvas.Dc(), R2_WHITE + 1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(MemoryDcTest, DibSectionRowsRunAsItsHeaderSays) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 2;
  info.bmiHeader.biHeight = 3;  // bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  const HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  const HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
  SelectObject(dc, section);
  // The top row of a bottom-up section is its last stored row.
  ASSERT_TRUE(PatBlt(dc, 0, 0, 2, 1, WHITENESS));  // the top row
  const auto* pixels = static_cast<const DWORD*>(bits);
  // With 2 pixels to a row, the third stored row starts at index 4; the mask drops the top byte.
  EXPECT_EQ(pixels[4] & 0xFFFFFF, 0xFFFFFFU);  // stored last
  EXPECT_EQ(pixels[0] & 0xFFFFFF, 0U);
  DIBSECTION ds;
  std::memset(&ds, 0xCC, sizeof ds);
  ASSERT_EQ(GetObjectW(section, sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  // 2 pixels of 4 bytes give 8 bytes a row, and 3 rows give the 24 of biSizeImage.
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 8);
  EXPECT_EQ(ds.dsBmih.biHeight, 3);
  EXPECT_EQ(ds.dsBmih.biSizeImage, 24U);
  // No file mapping was passed to CreateDIBSection, so there is no section handle.
  EXPECT_EQ(ds.dshSection, nullptr);
  // A bitmap compatible with a context holding colour is in colour.
  const HBITMAP compatible = CreateCompatibleBitmap(dc, 2, 2);
  BITMAP bm{};
  ASSERT_EQ(GetObjectW(compatible, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmBitsPixel, 32);
  DeleteObject(compatible);

  // The same header at 24 bits fails with ERROR_NOT_SUPPORTED and resets the bits pointer to null.
  info.bmiHeader.biBitCount = 24;
  SetLastError(kSentinel);
  EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  EXPECT_EQ(bits, nullptr);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_TRUE(DeleteObject(section));
}

TEST(MemoryDcTest, PrinterCallsRefuseAMemoryContext) {
  const HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  // A memory context made without a reference context reports display capabilities.
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASDISPLAY);
  DOCINFOW doc{};
  doc.cbSize = sizeof doc;
  SetLastError(kSentinel);
  EXPECT_LE(StartDocW(dc, &doc), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  SetLastError(kSentinel);
  // A value never returned by GDI is refused as a reference context.
  EXPECT_EQ(CreateCompatibleDC(reinterpret_cast<HDC>(0x1234)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(DeleteDC(dc));
}

}  // namespace
