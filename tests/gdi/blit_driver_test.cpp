// Blits on a printer, as the recording driver receives them: the ROP4 of every ternary
// operation with its source and pattern attached exactly when it reads them, masked
// blits, and a rotated image as one blit clipped to the parallelogram's pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gdi/gdi_support.h"

namespace {

using zktest::Lines;

class BlitDriverTest : public zktest::GdiTest {};

// Whether the operation's result changes with the operand whose truth-table bit is
// `operand` (4 pattern, 2 source) for some value of the other two.
bool Uses(ULONG rop3, int operand) {
  for (int index = 0; index < 8; ++index) {
    if ((index & operand) == 0 && ((rop3 >> index) & 1) != ((rop3 >> (index | operand)) & 1)) return true;
  }
  return false;
}

std::string Hex(ULONG value) {
  char text[16];
  std::snprintf(text, sizeof text, "%06X", value);
  return text;
}

TEST_F(BlitDriverTest, EveryOperationReachesTheDriverWithTheOperandsItReads) {
  const HDC dc = OpenPage();
  const HDC memory = CreateCompatibleDC(dc);
  const HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  SelectObject(dc, GetStockObject(GRAY_BRUSH));
  for (ULONG rop3 = 0; rop3 < 256; ++rop3) {
    const bool source = Uses(rop3, 2), pattern = Uses(rop3, 4);
    const std::string rop = " rop " + Hex(rop3 * 0x101) + " brush " + (pattern ? "808080" : "-");
    ASSERT_TRUE(BitBlt(dc, 3, 4, 2, 2, memory, 0, 0, rop3 << 16)) << "rop " << rop3 << " error " << GetLastError();
    EXPECT_EQ(Log(), Lines{"BitBlt 3,4,5,6 " + std::string(source ? "src 2x2" : "src -") + " clip 0 3,4,5,6" + rop})
        << "rop " << rop3;
    // Stretched, an operation without a source is still a plain blit.
    ASSERT_TRUE(StretchBlt(dc, 3, 4, 4, 4, memory, 0, 0, 2, 2, rop3 << 16)) << "rop " << rop3;
    const std::string stretched = rop3 == 0xCC
                                      ? "StretchBlt 3,4,7,8 from 0,0,2,2 src 2x2 clip 0 3,4,7,8 mode 1 px 000000"
                                  : source ? "StretchBltROP 3,4,7,8 from 0,0,2,2 src 2x2" + rop
                                           : "BitBlt 3,4,7,8 src - clip 0 3,4,7,8" + rop;
    EXPECT_EQ(Log(), Lines{stretched}) << "rop " << rop3;
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  Close(dc);
}

TEST_F(BlitDriverTest, MaskBltSendsBothHalvesOfItsRop4) {
  const HDC dc = OpenPage();
  const HDC memory = CreateCompatibleDC(dc);
  const HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
  const BYTE bits[] = {0x80, 0, 0x40, 0};
  const HBITMAP mask = CreateBitmap(2, 2, 1, 1, bits);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  ASSERT_TRUE(MaskBlt(dc, 1, 2, 2, 2, memory, 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, DSTINVERT)));
  ASSERT_TRUE(MaskBlt(dc, 1, 2, 2, 2, nullptr, 0, 0, mask, 0, 0, MAKEROP4(PATCOPY, 0x00AA0029)));
  EXPECT_EQ(Log(), (Lines{"BitBlt 1,2,3,4 src 2x2 clip 0 1,2,3,4 rop 0055CC brush -",
                          "BitBlt 1,2,3,4 src - clip 0 1,2,3,4 rop 00AAF0 brush FFFFFF"}));
  SelectObject(memory, old);
  DeleteObject(mask);
  DeleteObject(bitmap);
  DeleteDC(memory);
  Close(dc);
}

TEST_F(BlitDriverTest, ARotatedImageIsOneBlitClippedToItsParallelogram) {
  const HDC dc = OpenPage();
  ASSERT_EQ(SetGraphicsMode(dc, GM_ADVANCED), GM_COMPATIBLE);
  // 10 × 6 pixels turned by 30 degrees, moved to (12, 4).
  const double angle = 30 * 3.14159265358979323846 / 180, c = std::cos(angle), s = std::sin(angle);
  const XFORM turn{static_cast<FLOAT>(c), static_cast<FLOAT>(s), static_cast<FLOAT>(-s), static_cast<FLOAT>(c), 12, 4};
  ASSERT_TRUE(SetWorldTransform(dc, &turn));
  std::vector<DWORD> red(10 * 6, 0x00FF0000);
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 10, -6, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 10, 6, 0, 0, 10, 6, red.data(), &info, DIB_RGB_COLORS, SRCCOPY), 6);
  // The corners land at (12, 4), (20.7, 9), (9, 9.2) and (17.7, 14.2): the blit covers
  // their pixels, its clip (complex) only those whose centres lie inside, which leaves
  // out the last column and row the corners only graze.
  EXPECT_EQ(Log(), Lines{"BitBlt 9,4,21,15 src 12x11 clip 3 9,4,20,14 rop 00CCCC brush -"});
  Close(dc);
}

}  // namespace
