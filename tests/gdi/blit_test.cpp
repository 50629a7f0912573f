// Bit-block transfers on memory contexts, read back pixel by pixel: every ternary
// operation, device-independent bits in bands and orientations at every depth, masks,
// alpha blending over the page, parallelograms and transforms that rotate the image.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "gdi/canvas.h"
#include "windows.h"

namespace {

using zktest::Canvas;

constexpr DWORD kSentinel = 0xDEADBEEF;
constexpr COLORREF kGrey = RGB(0x80, 0x80, 0x80);

// What a ternary operation makes of pattern, source and target colours, bit by bit.
COLORREF Apply(ULONG rop3, COLORREF p, COLORREF s, COLORREF d) {
  COLORREF out = 0;
  for (int bit = 0; bit < 24; ++bit) {
    const int index = ((p >> bit) & 1) << 2 | ((s >> bit) & 1) << 1 | ((d >> bit) & 1);
    out |= static_cast<COLORREF>((rop3 >> index) & 1) << bit;
  }
  return out;
}

// Whether the operation's result changes with the source for some pattern and target.
bool UsesSource(ULONG rop3) {
  for (int p = 0; p < 2; ++p)
    for (int d = 0; d < 2; ++d)
      if (((rop3 >> (p << 2 | 2 | d)) & 1) != ((rop3 >> (p << 2 | d)) & 1)) return true;
  return false;
}

TEST(BlitTest, EveryTernaryOperationFollowsItsFormula) {
  const COLORREF pattern = RGB(0xF0, 0x0F, 0x33), source = RGB(0xCC, 0xAA, 0x55), target = RGB(0xAA, 0x3C, 0x0F);
  Canvas from(1, 1, source);
  const HBRUSH brush = CreateSolidBrush(pattern);
  for (ULONG rop3 = 0; rop3 < 256; ++rop3) {
    const DWORD rop = rop3 << 16;
    const COLORREF expected = Apply(rop3, pattern, source, target);
    // Operations without a source need no source context.
    const HDC sourceDc = UsesSource(rop3) ? from.Dc() : nullptr;
    Canvas blit(1, 1, target), stretch(1, 1, target), pat(1, 1, target);
    for (const Canvas* c : {&blit, &stretch, &pat}) SelectObject(c->Dc(), brush);
    SetLastError(kSentinel);
    ASSERT_TRUE(BitBlt(blit.Dc(), 0, 0, 1, 1, sourceDc, 0, 0, rop)) << "rop " << rop3 << " error " << GetLastError();
    EXPECT_EQ(blit.At(0, 0), expected) << "rop " << rop3;
    ASSERT_TRUE(StretchBlt(stretch.Dc(), 0, 0, 1, 1, sourceDc, 0, 0, 1, 1, rop)) << "rop " << rop3;
    EXPECT_EQ(stretch.At(0, 0), expected) << "rop " << rop3;
    SetLastError(kSentinel);
    EXPECT_EQ(PatBlt(pat.Dc(), 0, 0, 1, 1, rop) != FALSE, !UsesSource(rop3)) << "rop " << rop3;
    EXPECT_EQ(pat.At(0, 0), UsesSource(rop3) ? target : expected) << "rop " << rop3;
    EXPECT_EQ(GetLastError(), UsesSource(rop3) ? ERROR_INVALID_PARAMETER : kSentinel) << "rop " << rop3;
  }
  DeleteObject(brush);
}

// A 3 × 4 picture whose pixel (x, y) (top row 0) has colour index (x + 2y) mod the
// colours the depth gives it, stored as a DIB of that depth.
constexpr int kPictureWidth = 3, kPictureHeight = 4;
constexpr COLORREF kColours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};

int IndexAt(int x, int y, int bits) { return (x + 2 * y) % (bits == 1 ? 2 : 4); }

struct Picture {
  std::vector<BYTE> info;
  std::vector<BYTE> bits;
  int stride = 0;

  Picture(int bitCount, bool bottomUp) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = kPictureWidth;
    header.biHeight = bottomUp ? kPictureHeight : -kPictureHeight;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bitCount);
    const int colours = bitCount == 1 ? 2 : bitCount <= 8 ? 4 : 0;
    header.biClrUsed = static_cast<DWORD>(colours);
    info.resize(sizeof header + colours * sizeof(RGBQUAD));
    std::memcpy(info.data(), &header, sizeof header);
    for (int i = 0; i < colours; ++i) {
      const RGBQUAD quad{GetBValue(kColours[i]), GetGValue(kColours[i]), GetRValue(kColours[i]), 0};
      std::memcpy(info.data() + sizeof header + i * sizeof quad, &quad, sizeof quad);
    }
    stride = (kPictureWidth * bitCount + 31) / 32 * 4;
    bits.assign(static_cast<size_t>(stride) * kPictureHeight, 0);
    for (int y = 0; y < kPictureHeight; ++y) {
      BYTE* row = bits.data() + (bottomUp ? kPictureHeight - 1 - y : y) * stride;
      for (int x = 0; x < kPictureWidth; ++x) Put(row, x, bitCount, IndexAt(x, y, bitCount));
    }
  }

  static void Put(BYTE* row, int x, int bitCount, int index) {
    const COLORREF c = kColours[index];
    switch (bitCount) {
      case 1:
        row[x / 8] |= static_cast<BYTE>(index << (7 - x % 8));
        break;
      case 4:
        row[x / 2] |= static_cast<BYTE>(index << (x % 2 == 0 ? 4 : 0));
        break;
      case 8:
        row[x] = static_cast<BYTE>(index);
        break;
      case 16: {
        const WORD pixel = static_cast<WORD>((GetRValue(c) >> 3) << 10 | (GetGValue(c) >> 3) << 5 | GetBValue(c) >> 3);
        std::memcpy(row + x * 2, &pixel, 2);
        break;
      }
      default: {
        const BYTE bgr[] = {GetBValue(c), GetGValue(c), GetRValue(c)};
        std::memcpy(row + x * (bitCount / 8), bgr, 3);
      }
    }
  }
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};

TEST(BlitTest, SetDIBitsToDeviceDrawsEveryDepthBandByBand) {
  const struct {
    int bits;
    bool bottomUp;
    int band;  // lines per call
  } rows[] = {{1, true, 4},  {4, true, 1},  {8, true, 3},  {16, true, 2},  {24, true, 4},  {32, true, 1},
              {1, false, 2}, {4, false, 4}, {8, false, 1}, {16, false, 3}, {24, false, 2}, {32, false, 4}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Picture picture(rows[i].bits, rows[i].bottomUp);
    Canvas canvas(kPictureWidth + 2, kPictureHeight + 2, kGrey);
    // Scan lines count from the bottom in both orientations; a top-down band's bits
    // start at its top line.
    for (int first = 0; first < kPictureHeight; first += rows[i].band) {
      const int lines = std::min(rows[i].band, kPictureHeight - first);
      const int stored = rows[i].bottomUp ? first : kPictureHeight - first - lines;
      SetLastError(kSentinel);
      EXPECT_EQ(SetDIBitsToDevice(canvas.Dc(), 1, 1, kPictureWidth, kPictureHeight, 0, 0, first, lines,
                                  picture.bits.data() + stored * picture.stride, picture.Info(), DIB_RGB_COLORS),
                lines)
          << "row " << i << " first " << first << " error " << GetLastError();
    }
    for (int y = 0; y < kPictureHeight + 2; ++y) {
      for (int x = 0; x < kPictureWidth + 2; ++x) {
        const bool inside = x >= 1 && y >= 1 && x <= kPictureWidth && y <= kPictureHeight;
        EXPECT_EQ(canvas.At(x, y), inside ? kColours[IndexAt(x - 1, y - 1, rows[i].bits)] : kGrey)
            << "row " << i << " at " << x << "," << y;
      }
    }
  }
}

TEST(BlitTest, SetDIBitsToDeviceTakesPartOfTheImage) {
  // Columns 1-2 and the lines 1-2 from the bottom: picture rows 1-2, the top one at yDest.
  const Picture picture(8, true);
  Canvas canvas(2, 2, kGrey);
  EXPECT_EQ(SetDIBitsToDevice(canvas.Dc(), 0, 0, 2, 2, 1, 1, 0, kPictureHeight, picture.bits.data(), picture.Info(),
                              DIB_RGB_COLORS),
            kPictureHeight);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(canvas.At(x, y), kColours[IndexAt(x + 1, y + 1, 8)]) << x << "," << y;
  // A band past the image's top sets nothing.
  SetLastError(kSentinel);
  EXPECT_EQ(SetDIBitsToDevice(canvas.Dc(), 0, 0, 2, 2, 0, 0, kPictureHeight, 1, picture.bits.data(), picture.Info(),
                              DIB_RGB_COLORS),
            0);
}

TEST(BlitTest, DibHeadersThatLieAreRefused) {
  const Picture picture(32, true);
  const auto with = [&](auto change) {
    std::vector<BYTE> info = picture.info;
    change(*reinterpret_cast<BITMAPINFOHEADER*>(info.data()));
    return info;
  };
  const std::vector<BYTE> rows[] = {
      with([](BITMAPINFOHEADER& h) { h.biWidth = 0x7FFFFFFF, h.biHeight = 0x7FFFFFFF; }),  // overflows
      with([](BITMAPINFOHEADER& h) { h.biWidth = 0x20000000, h.biHeight = 1; }),           // over 2 GB of bits
      with([](BITMAPINFOHEADER& h) { h.biHeight = std::numeric_limits<LONG>::min(); }),
      with([](BITMAPINFOHEADER& h) { h.biSize = 12; }),
      with([](BITMAPINFOHEADER& h) { h.biCompression = BI_BITFIELDS; }),  // zero masks
      with([](BITMAPINFOHEADER& h) { h.biCompression = BI_RLE8; }),       // not 8 bits
      with([](BITMAPINFOHEADER& h) { h.biBitCount = 8, h.biCompression = BI_RLE8, h.biSizeImage = 0; }),
      with(
          [](BITMAPINFOHEADER& h) { h.biBitCount = 8, h.biCompression = BI_RLE8, h.biSizeImage = 4, h.biHeight = -4; }),
  };
  Canvas canvas(4, 4, kGrey);
  std::vector<BYTE> masks(64, 0);  // room behind any header for masks
  for (size_t i = 0; i < std::size(rows); ++i) {
    std::vector<BYTE> info = rows[i];
    info.insert(info.end(), masks.begin(), masks.end());
    const auto* bmi = reinterpret_cast<const BITMAPINFO*>(info.data());
    SetLastError(kSentinel);
    EXPECT_EQ(SetDIBitsToDevice(canvas.Dc(), 0, 0, 1, 1, 0, 0, 0, 1, picture.bits.data(), bmi, DIB_RGB_COLORS), 0)
        << "row " << i;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << "row " << i;
    SetLastError(kSentinel);
    EXPECT_EQ(StretchDIBits(canvas.Dc(), 0, 0, 1, 1, 0, 0, 1, 1, picture.bits.data(), bmi, DIB_RGB_COLORS, SRCCOPY), 0)
        << "row " << i;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << "row " << i;
  }
  EXPECT_EQ(canvas.At(0, 0), kGrey);
}

// A 4 × 2 RLE8 image: the bottom row a run of index 1, the top row three pixels given one
// by one and a run of one; `data` may be cut short.
std::vector<BYTE> RleInfo(DWORD size) {
  std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 3 * sizeof(RGBQUAD));
  BITMAPINFOHEADER header{sizeof header, 4, 2, 1, 8, BI_RLE8, size, 0, 0, 3, 0};
  std::memcpy(info.data(), &header, sizeof header);
  const RGBQUAD table[] = {{0, 0, 0, 0}, {0, 0, 255, 0}, {255, 0, 0, 0}};  // black, red, blue
  std::memcpy(info.data() + sizeof header, table, sizeof table);
  return info;
}

TEST(BlitTest, RunLengthImagesDecodeAndStopAtTheirEnd) {
  const std::vector<BYTE> data = {
      4, 1,           // four pixels of index 1
      0, 0,           // end of row
      0, 3, 2, 0, 1,  // three pixels: 2, 0, 1
      0,              // padding to a word
      1, 2,           // one pixel of index 2
      0, 1,           // end of image
  };
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), black = RGB(0, 0, 0);
  const struct {
    size_t size;
    COLORREF top[4];
  } rows[] = {
      {data.size(), {blue, black, red, blue}},
      {5, {black, black, black, black}},  // cut inside the given pixels: the top row keeps index 0
      {2, {black, black, black, black}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const std::vector<BYTE> info = RleInfo(static_cast<DWORD>(rows[i].size));
    Canvas canvas(4, 2, kGrey);
    EXPECT_EQ(SetDIBitsToDevice(canvas.Dc(), 0, 0, 4, 2, 0, 0, 0, 2, data.data(),
                                reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS),
              2)
        << "row " << i;
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(canvas.At(x, 0), rows[i].top[x]) << "row " << i << " x " << x;
      EXPECT_EQ(canvas.At(x, 1), red) << "row " << i << " x " << x;
    }
  }
  // Moves and runs past the image write nothing outside it.
  const std::vector<BYTE> wild = {
      0, 2,   1, 0,  // one pixel to the right
      9, 1,          // nine pixels of index 1 in a row of four
      0, 0,          // end of row
      0, 255, 1,     // 255 pixels given one by one, cut short
  };
  const std::vector<BYTE> info = RleInfo(static_cast<DWORD>(wild.size()));
  Canvas canvas(4, 2, kGrey);
  EXPECT_EQ(StretchDIBits(canvas.Dc(), 0, 0, 4, 2, 0, 0, 4, 2, wild.data(),
                          reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY),
            2);
  EXPECT_EQ(canvas.Mask(red), (std::vector<std::string>{"....", ".###"}));
  EXPECT_EQ(canvas.At(0, 1), black);
}

// A monochrome mask of 2 × 2 pixels: 1 at (0, 0) and (1, 1).
HBITMAP DiagonalMask() {
  const BYTE rows[] = {0x80, 0, 0x40, 0};  // rows padded to two bytes
  return CreateBitmap(2, 2, 1, 1, rows);
}

TEST(BlitTest, MaskBltAppliesForegroundWhereTheMaskIsSet) {
  const COLORREF source = RGB(0x10, 0x20, 0x30), target = RGB(0xAA, 0x3C, 0x0F), pattern = RGB(0, 0, 255);
  Canvas from(2, 2, source);
  const HBITMAP mask = DiagonalMask();
  const HBRUSH brush = CreateSolidBrush(pattern);
  const struct {
    DWORD rop;
    HBITMAP mask;
    COLORREF set, clear;  // at mask 1 and mask 0
  } rows[] = {
      {MAKEROP4(SRCCOPY, DSTINVERT), mask, source, Apply(0x55, 0, 0, target)},
      {MAKEROP4(PATCOPY, SRCCOPY), mask, pattern, source},
      {MAKEROP4(DSTINVERT, 0x00AA0029 /* D */), mask, Apply(0x55, 0, 0, target), target},
      {MAKEROP4(SRCCOPY, PATCOPY), nullptr, source, source},  // no mask: BitBlt with the foreground
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    Canvas to(3, 3, target);
    SelectObject(to.Dc(), brush);
    SetLastError(kSentinel);
    ASSERT_TRUE(MaskBlt(to.Dc(), 1, 1, 2, 2, from.Dc(), 0, 0, rows[i].mask, 0, 0, rows[i].rop))
        << "row " << i << " error " << GetLastError();
    EXPECT_EQ(to.At(1, 1), rows[i].set) << "row " << i;
    EXPECT_EQ(to.At(2, 2), rows[i].set) << "row " << i;
    EXPECT_EQ(to.At(2, 1), rows[i].clear) << "row " << i;
    EXPECT_EQ(to.At(1, 2), rows[i].clear) << "row " << i;
    EXPECT_EQ(to.At(0, 0), target) << "row " << i;
  }
  // A colour mask, or one too small for the rectangle, is refused.
  const HBITMAP colour = CreateBitmap(2, 2, 1, 32, nullptr);
  const struct {
    HBITMAP mask;
    int x, y;
  } refused[] = {{colour, 0, 0}, {mask, 1, 0}, {mask, 0, -1}};
  Canvas to(3, 3, target);
  for (size_t i = 0; i < std::size(refused); ++i) {
    SetLastError(kSentinel);
    EXPECT_FALSE(MaskBlt(to.Dc(), 0, 0, 2, 2, from.Dc(), 0, 0, refused[i].mask, refused[i].x, refused[i].y,
                         MAKEROP4(SRCCOPY, DSTINVERT)))
        << "row " << i;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << "row " << i;
  }
  EXPECT_EQ(to.At(0, 0), target);
  DeleteObject(colour);
  DeleteObject(brush);
  DeleteObject(mask);
}

BLENDFUNCTION Blend(BYTE constant, BYTE format) { return BLENDFUNCTION{AC_SRC_OVER, 0, constant, format}; }

TEST(BlitTest, AlphaBlendMixesOverTheWhitePage) {
  Canvas from(4, 1);
  from.Pixels()[0] = 0x00FF0000;  // opaque red as a colour without alpha
  from.Pixels()[1] = 0x80800000;  // red at half strength, premultiplied
  from.Pixels()[2] = 0xFF0000FF;  // opaque blue
  from.Pixels()[3] = 0x00000000;  // fully transparent
  const struct {
    BLENDFUNCTION blend;
    COLORREF expected[4];  // kGrey: the target is left alone
  } rows[] = {
      {Blend(255, 0), {RGB(255, 0, 0), RGB(128, 0, 0), RGB(0, 0, 255), RGB(0, 0, 0)}},
      {Blend(128, 0), {RGB(255, 127, 127), RGB(191, 127, 127), RGB(127, 127, 255), RGB(127, 127, 127)}},
      {Blend(255, AC_SRC_ALPHA), {kGrey, RGB(255, 127, 127), RGB(0, 0, 255), kGrey}},
      {Blend(128, AC_SRC_ALPHA), {kGrey, RGB(255, 191, 191), RGB(127, 127, 255), kGrey}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    Canvas to(8, 1, kGrey);
    SetLastError(kSentinel);
    ASSERT_TRUE(AlphaBlend(to.Dc(), 0, 0, 8, 1, from.Dc(), 0, 0, 4, 1, rows[i].blend))
        << "row " << i << " error " << GetLastError();
    for (int x = 0; x < 8; ++x) EXPECT_EQ(to.At(x, 0), rows[i].expected[x / 2]) << "row " << i << " x " << x;
  }
}

TEST(BlitTest, AlphaBlendRefusesWhatItCannotBlend) {
  Canvas from(2, 2), to(2, 2, kGrey);
  const HDC mono = CreateCompatibleDC(nullptr);
  const HBITMAP bitmap = CreateBitmap(2, 2, 1, 1, nullptr);
  const HGDIOBJ old = SelectObject(mono, bitmap);
  const struct {
    HDC source;
    int w, h, xSrc;
    BLENDFUNCTION blend;
  } rows[] = {
      {from.Dc(), 2, 2, 0, BLENDFUNCTION{1, 0, 255, 0}},  // an unknown operation
      {from.Dc(), 2, 2, 0, BLENDFUNCTION{0, 1, 255, 0}},  // flags
      {from.Dc(), 2, 2, 0, Blend(255, 2)},                // an unknown alpha format
      {from.Dc(), -2, 2, 0, Blend(255, 0)},               // a negative extent
      {from.Dc(), 2, 2, 1, Blend(255, 0)},                // past the source's edge
      {mono, 2, 2, 0, Blend(255, AC_SRC_ALPHA)},          // per-pixel alpha without alpha
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SetLastError(kSentinel);
    EXPECT_FALSE(AlphaBlend(to.Dc(), 0, 0, rows[i].w, rows[i].h, rows[i].source, rows[i].xSrc, 0, 2, 2, rows[i].blend))
        << "row " << i;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << "row " << i;
  }
  EXPECT_EQ(to.At(0, 0), kGrey);
  SelectObject(mono, old);
  DeleteObject(bitmap);
  DeleteDC(mono);
}

TEST(BlitTest, SetPixelPaintsOneDevicePixel) {
  Canvas canvas(3, 3, kGrey);
  SetLastError(kSentinel);
  EXPECT_EQ(SetPixel(canvas.Dc(), 1, 2, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_TRUE(SetPixelV(canvas.Dc(), 2, 0, RGB(4, 5, 6)));
  EXPECT_EQ(canvas.Mask(kGrey), (std::vector<std::string>{"##.", "###", "#.#"}));
  EXPECT_EQ(canvas.At(1, 2), RGB(1, 2, 3));
  EXPECT_EQ(canvas.At(2, 0), RGB(4, 5, 6));
  // Outside the bitmap or the clip region nothing is painted.
  EXPECT_EQ(SetPixel(canvas.Dc(), 3, 0, RGB(0, 0, 0)), CLR_INVALID);
  const HRGN clip = CreateRectRgn(0, 0, 1, 1);
  SelectClipRgn(canvas.Dc(), clip);
  EXPECT_FALSE(SetPixelV(canvas.Dc(), 1, 1, RGB(0, 0, 0)));
  EXPECT_EQ(canvas.At(1, 1), kGrey);
  DeleteObject(clip);
  EXPECT_EQ(SetPixel(nullptr, 0, 0, 0), CLR_INVALID);
}

// The 3 × 2 source whose pixel (x, y) has a colour of its own.
COLORREF SourceColour(int x, int y) { return RGB(40 * x + 10, 100 * y + 20, 7); }

void Fill(Canvas& canvas, int w, int h) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) canvas.Set(x, y, SourceColour(x, y));
}

// A quarter turn: (x, y) goes to (-y, x), then by (dx, dy).
void QuarterTurn(HDC dc, float dx, float dy) {
  ASSERT_EQ(SetGraphicsMode(dc, GM_ADVANCED), GM_COMPATIBLE);
  const XFORM turn{0, 1, -1, 0, dx, dy};
  ASSERT_TRUE(SetWorldTransform(dc, &turn)) << "error " << GetLastError();
}

TEST(BlitTest, AQuarterTurnGivesExactlyTheTurnedPixels) {
  Canvas from(3, 2);
  Fill(from, 3, 2);
  std::vector<BYTE> bits(3 * 4 * 2);
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 3, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::memcpy(bits.data(), from.Pixels(), bits.size());
  // Source pixel (x, y) lands on device pixel (3 - y, 1 + x): the same through every call.
  const auto check = [&](const Canvas& to, const char* call) {
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 5; ++x) {
        const int sx = y - 1, sy = 3 - x;
        const bool inside = sx >= 0 && sx < 3 && sy >= 0 && sy < 2;
        EXPECT_EQ(to.At(x, y), inside ? SourceColour(sx, sy) : kGrey) << call << " at " << x << "," << y;
      }
    }
  };
  Canvas stretched(5, 5, kGrey), blitted(5, 5, kGrey), set(5, 5, kGrey), plg(5, 5, kGrey);
  for (Canvas* c : {&stretched, &blitted, &set}) QuarterTurn(c->Dc(), 4, 1);
  EXPECT_EQ(StretchDIBits(stretched.Dc(), 0, 0, 3, 2, 0, 0, 3, 2, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY), 2);
  check(stretched, "StretchDIBits");
  EXPECT_TRUE(BitBlt(blitted.Dc(), 0, 0, 3, 2, from.Dc(), 0, 0, SRCCOPY));
  check(blitted, "BitBlt");
  EXPECT_EQ(SetDIBitsToDevice(set.Dc(), 0, 0, 3, 2, 0, 0, 0, 2, bits.data(), &info, DIB_RGB_COLORS), 2);
  check(set, "SetDIBitsToDevice");
  const POINT corners[] = {{4, 1}, {4, 4}, {2, 1}};  // top-left, top-right, bottom-left
  EXPECT_TRUE(PlgBlt(plg.Dc(), corners, from.Dc(), 0, 0, 3, 2, nullptr, 0, 0));
  check(plg, "PlgBlt");
}

TEST(BlitTest, PlgBltCopiesWhereTheMaskIsSet) {
  Canvas from(2, 2, RGB(9, 9, 9)), to(4, 4, kGrey);
  const HBITMAP mask = DiagonalMask();
  const POINT corners[] = {{1, 1}, {3, 1}, {1, 3}};
  ASSERT_TRUE(PlgBlt(to.Dc(), corners, from.Dc(), 0, 0, 2, 2, mask, 0, 0)) << "error " << GetLastError();
  EXPECT_EQ(to.Mask(RGB(9, 9, 9)), (std::vector<std::string>{"....", ".#..", "..#.", "...."}));
  SetLastError(kSentinel);
  EXPECT_FALSE(PlgBlt(to.Dc(), nullptr, from.Dc(), 0, 0, 2, 2, nullptr, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  DeleteObject(mask);
}

TEST(BlitTest, AnOddAngleCoversTheParallelogramAndNothingElse) {
  // A 10 × 6 red image turned by 30 degrees about the origin, then moved to (12, 4).
  constexpr int kSize = 26;
  const double angle = 30 * 3.14159265358979323846 / 180, c = std::cos(angle), s = std::sin(angle);
  std::vector<DWORD> red(10 * 6, 0x00FF0000);
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 10, -6, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  Canvas to(kSize, kSize);
  ASSERT_EQ(SetGraphicsMode(to.Dc(), GM_ADVANCED), GM_COMPATIBLE);
  const XFORM turn{static_cast<FLOAT>(c), static_cast<FLOAT>(s), static_cast<FLOAT>(-s), static_cast<FLOAT>(c), 12, 4};
  ASSERT_TRUE(SetWorldTransform(to.Dc(), &turn));
  EXPECT_EQ(StretchDIBits(to.Dc(), 0, 0, 10, 6, 0, 0, 10, 6, red.data(), &info, DIB_RGB_COLORS, SRCCOPY), 6);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // The pixel's centre back in the image's units; a pixel right on an edge may go
      // either way.
      const double px = x + 0.5 - 12, py = y + 0.5 - 4;
      const double u = px * c + py * s, v = -px * s + py * c;
      const double margin = std::min({u, 10 - u, v, 6 - v});
      if (std::fabs(margin) < 1e-3) continue;
      EXPECT_EQ(to.At(x, y), margin > 0 ? RGB(255, 0, 0) : RGB(255, 255, 255)) << x << "," << y;
    }
  }
}

TEST(BlitTest, ScaledMappingsStretchAndMirror) {
  Canvas from(2, 1);
  from.Set(0, 0, RGB(255, 0, 0));
  from.Set(1, 0, RGB(0, 0, 255));
  // Twice the size, and the x axis turned round: the image lands mirrored on 4 × 2 pixels.
  Canvas to(6, 2, kGrey);
  ASSERT_EQ(SetGraphicsMode(to.Dc(), GM_ADVANCED), GM_COMPATIBLE);
  const XFORM mirror{-2, 0, 0, 2, 5, 0};
  ASSERT_TRUE(SetWorldTransform(to.Dc(), &mirror));
  ASSERT_TRUE(BitBlt(to.Dc(), 0, 0, 2, 1, from.Dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(to.Mask(RGB(0, 0, 255)), (std::vector<std::string>{".##...", ".##..."}));
  EXPECT_EQ(to.Mask(RGB(255, 0, 0)), (std::vector<std::string>{"...##.", "...##."}));
}

}  // namespace
