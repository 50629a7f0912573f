// LoadBitmapW and LoadImageW: bitmaps of every depth from resources and .bmp files, made
// into 32-bit bitmaps of the GDI client; malformed ones refused.
#include <cstring>
#include <string>

#include "gdi/canvas.h"
#include "user_test_support.h"

namespace zktest {
namespace {

// The four colours of every test picture. Blue and white form the top row on screen, and red and
// green the bottom row.
constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255);

// The four pixels of a 2-by-2 bitmap, read back by drawing it.
std::vector<COLORREF> PixelsOf(HBITMAP bitmap, int width = 2, int height = 2) {
  // The canvas starts as RGB(1, 2, 3), a colour no test picture uses, so pixels the copy missed
  // stand out.
  Canvas canvas(width, height, RGB(1, 2, 3));
  const HDC source = CreateCompatibleDC(nullptr);
  // The old object is put back before DeleteDC so the bitmap is no longer selected into a DC when
  // the caller deletes it.
  const HGDIOBJ old = SelectObject(source, bitmap);
  BitBlt(canvas.Dc(), 0, 0, width, height, source, 0, 0, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
  std::vector<COLORREF> pixels;
  // Pixels come out row by row from the top: for 2 by 2, the order is top-left, top-right,
  // bottom-left, bottom-right.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(canvas.At(x, y));
  return pixels;
}

// Appends the value's bytes as they lie in memory, so the header fields come out in the host's
// byte order.
template <typename T>
void Put(std::string& bytes, T value) {
  bytes.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

// A .bmp file of a 2-by-2 picture: blue, white / red, green (top row first on screen).
struct BmpCase {
  const char* name;
  WORD bits;
  DWORD compression;
  bool topDown;
};

// Builds a BITMAPINFOHEADER, then the optional masks, the optional colour table and the pixel
// rows, each padded to four bytes. Last, it puts the 14-byte file header in front.
std::string MakeBmp(const BmpCase& c) {
  std::string dib;
  Put<DWORD>(dib, 40);
  Put<LONG>(dib, 2);
  // A negative height marks rows stored top-down; a positive one means the bottom row comes first.
  Put<LONG>(dib, c.topDown ? -2 : 2);
  Put<WORD>(dib, 1);
  Put<WORD>(dib, c.bits);
  Put<DWORD>(dib, c.compression);
  // Image size, both resolutions, colours used and colours important are all zero; colours used
  // being zero means a full table of 1 << bits entries.
  for (int i = 0; i < 5; ++i) Put<DWORD>(dib, 0);
  const COLORREF screenRows[2][2] = {{kBlue, kWhite}, {kRed, kGreen}};
  if (c.compression == BI_BITFIELDS) {
    // Masks give 5-6-5 for 16 bits and 8-8-8 for 32 bits, matching how the 16-bit pixels are
    // packed below.
    const DWORD masks[3] = {c.bits == 16 ? 0xF800u : 0xFF0000u, c.bits == 16 ? 0x07E0u : 0x00FF00u, c.bits == 16 ? 0x001Fu : 0x0000FFu};
    for (DWORD m : masks) Put<DWORD>(dib, m);
  }
  if (c.bits <= 8) {
    // The table: entry i is the i-th colour in screen order (1 bit: only two fit).
    const COLORREF table[4] = {kBlue, kWhite, kRed, kGreen};
    // The table has 2, 16 or 256 entries. Those past the fourth are black.
    const int entries = 1 << c.bits;
    for (int i = 0; i < entries; ++i) {
      const COLORREF colour = i < 4 ? table[i] : 0;
      Put<BYTE>(dib, GetBValue(colour));
      Put<BYTE>(dib, GetGValue(colour));
      Put<BYTE>(dib, GetRValue(colour));
      Put<BYTE>(dib, 0);
    }
  }
  for (int row = 0; row < 2; ++row) {
    // In a bottom-up file, stored row 0 is screen row 1.
    const int screenRow = c.topDown ? row : 1 - row;
    std::string bytes;
    for (int x = 0; x < 2; ++x) {
      const COLORREF colour = screenRows[screenRow][x];
      // The pixel's place in screen order doubles as its colour table index.
      const int index = screenRow * 2 + x;
      switch (c.bits) {
        case 1:  // blue and white only: 0 and 1
          // Only index & 1 fits in one bit, so both rows hold 0 then 1 (byte 0x40). That is why
          // the 1-bit file reads back as blue, white, blue, white.
          if (x == 0) bytes.push_back(static_cast<char>((index & 1) << 7 | ((index + 1) & 1) << 6));
          break;
        case 4:
          // Two pixels per byte, first pixel in the high nibble: the top row is 0x01 and the
          // bottom row 0x23.
          if (x == 0) bytes.push_back(static_cast<char>(index << 4 | (index + 1)));
          break;
        case 8: bytes.push_back(static_cast<char>(index)); break;
        case 16: {
          // Plain 16-bit pixels are 5-5-5 (red 0x7C00), and bit-field pixels 5-6-5 (red 0xF800).
          const WORD p = c.compression == BI_RGB
                             ? static_cast<WORD>((GetRValue(colour) >> 3) << 10 | (GetGValue(colour) >> 3) << 5 | GetBValue(colour) >> 3)
                             : static_cast<WORD>((GetRValue(colour) >> 3) << 11 | (GetGValue(colour) >> 2) << 5 | GetBValue(colour) >> 3);
          Put<WORD>(bytes, p);
          break;
        }
        case 24:
          bytes.push_back(static_cast<char>(GetBValue(colour)));
          bytes.push_back(static_cast<char>(GetGValue(colour)));
          bytes.push_back(static_cast<char>(GetRValue(colour)));
          break;
        // 32 bits: blue in the low byte, then green, then red, with the top byte zero.
        default: Put<DWORD>(bytes, static_cast<DWORD>(GetBValue(colour) | GetGValue(colour) << 8 | GetRValue(colour) << 16));
      }
    }
    while (bytes.size() % 4) bytes.push_back(0);
    dib += bytes;
  }
  std::string file;
  // "BM" read as a little-endian WORD.
  Put<WORD>(file, 0x4D42);
  Put<DWORD>(file, static_cast<DWORD>(14 + dib.size()));
  Put<DWORD>(file, 0);
  const size_t table = c.bits <= 8 ? (size_t{1} << c.bits) * 4 : 0;
  const size_t masks = c.compression == BI_BITFIELDS ? 12 : 0;
  // Offset of the pixel rows: header sizes plus masks and table. For example, 8 bits gives 14 + 40
  // + 1024 = 1078.
  Put<DWORD>(file, static_cast<DWORD>(14 + 40 + masks + table));
  return file + dib;
}

class ImagesTest : public UserTest {};

TEST_F(ImagesTest, ResourceBitmapsBecomeTheirPixels) {
  // The IDB_LOGO resource must become a 2-by-2, 32-bit bitmap with the same four pixels.
  const HBITMAP bitmap = LoadBitmapW(module_, MAKEINTRESOURCEW(IDB_LOGO));
  ASSERT_NE(bitmap, nullptr) << GetLastError();
  BITMAP info{};
  ASSERT_EQ(GetObjectW(bitmap, sizeof(info), &info), static_cast<int>(sizeof(info)));
  EXPECT_EQ(info.bmWidth, 2);
  EXPECT_EQ(info.bmHeight, 2);
  EXPECT_EQ(info.bmBitsPixel, 32);
  EXPECT_EQ(PixelsOf(bitmap), (std::vector<COLORREF>{kBlue, kWhite, kRed, kGreen}));
  DeleteObject(bitmap);
  // Stretched on the way in.
  const auto stretched = static_cast<HBITMAP>(LoadImageW(module_, MAKEINTRESOURCEW(IDB_LOGO), IMAGE_BITMAP, 4, 4, 0));
  ASSERT_NE(stretched, nullptr);
  // Stretched to 4 by 4, the last pixel (bottom-right) must still be the bottom-right green.
  EXPECT_EQ(PixelsOf(stretched, 4, 4)[15], kGreen);
  DeleteObject(stretched);
  // A sentinel error, so the check below proves the failed load set its own code.
  SetLastError(0xDEADBEEF);
  EXPECT_EQ(LoadBitmapW(module_, MAKEINTRESOURCEW(999)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST_F(ImagesTest, FilesOfEveryDepthLoad) {
  const BmpCase rows[] = {
      {"1 bit", 1, BI_RGB, false},    {"4 bits", 4, BI_RGB, false},         {"8 bits", 8, BI_RGB, true},
      {"16 bits", 16, BI_RGB, false}, {"16 bit fields", 16, BI_BITFIELDS, false},
      {"24 bits", 24, BI_RGB, false}, {"24 bits top-down", 24, BI_RGB, true},
      {"32 bits", 32, BI_RGB, false}, {"32 bit fields", 32, BI_BITFIELDS, true},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    // Each row overwrites the same host file under drive/c, which the program sees as
    // C:\pictures\case.bmp.
    root_.WriteHostFile("drive/c/pictures/case.bmp", MakeBmp(rows[i]));
    const auto bitmap = static_cast<HBITMAP>(LoadImageW(nullptr, u"C:\\pictures\\case.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(bitmap, nullptr) << rows[i].name << " error " << GetLastError();
    const std::vector<COLORREF> want = rows[i].bits == 1 ? std::vector<COLORREF>{kBlue, kWhite, kBlue, kWhite}
                                                          : std::vector<COLORREF>{kBlue, kWhite, kRed, kGreen};
    EXPECT_EQ(PixelsOf(bitmap), want) << rows[i].name;
    DeleteObject(bitmap);
  }
}

TEST_F(ImagesTest, MalformedFilesAreRefused) {
  const std::string good = MakeBmp({"24", 24, BI_RGB, false});
  // The good file is 70 bytes: 14 + 40 header bytes and two 8-byte rows. Byte 30 is the
  // compression field and byte 21 the top byte of the width, giving a width of 0x7F000002. Byte 10
  // is the low byte of the pixel offset, and 0xF0 points past the end. Thirty bytes end inside the
  // info header.
  struct Row {
    const char* name;
    std::string bytes;
    DWORD error;
  } rows[] = {
      {"not BM", "XY" + good.substr(2), ERROR_INVALID_DATA},
      {"rows cut short", good.substr(0, good.size() - 3), ERROR_INVALID_DATA},
      {"header only", good.substr(0, 30), ERROR_INVALID_DATA},
      {"RLE", [&] { std::string b = good; b[30] = BI_RLE8; return b; }(), ERROR_NOT_SUPPORTED},
      {"huge width", [&] { std::string b = good; b[18 + 3] = 0x7F; return b; }(), ERROR_INVALID_DATA},
      {"rows offset past the end", [&] { std::string b = good; b[10] = static_cast<char>(0xF0); return b; }(), ERROR_INVALID_DATA},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    root_.WriteHostFile("drive/c/pictures/bad.bmp", rows[i].bytes);
    SetLastError(0xDEADBEEF);
    EXPECT_EQ(LoadImageW(nullptr, u"C:\\pictures\\bad.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr) << rows[i].name;
    EXPECT_EQ(GetLastError(), rows[i].error) << rows[i].name;
  }
  SetLastError(0xDEADBEEF);
  // A file that does not exist fails with ERROR_FILE_NOT_FOUND rather than a data error.
  EXPECT_EQ(LoadImageW(nullptr, u"C:\\pictures\\none.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
}  // namespace zktest
