// Surfaces: bitmap layouts top-down and bottom-up, the caller's memory, locks, deletion,
// device surfaces and association, and EngCopyBits between bitmaps of one format.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "windows.h"
#include "zk/engine.h"

namespace {

// Set as the last error before each call, so a later check proves the call wrote its own error
// code.
constexpr DWORD kSentinel = 0xDEADBEEF;

using zk::engine::SurfaceHandle;

// Creates a bitmap through EngCreateBitmap and holds it in a SurfaceHandle. By default it is
// top-down, on bits the engine provides, with stride 0 so the engine picks the row width.
SurfaceHandle Bitmap(LONG width, LONG height, ULONG format, FLONG flags = BMF_TOPDOWN, PVOID bits = nullptr,
                     LONG stride = 0) {
  return SurfaceHandle(reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{width, height}, stride, format, flags, bits)));
}

// Each stride is width times bits per pixel rounded up to 32 bits. 33 one-bit pixels need 33 bits,
// so 64 bits or 8 bytes; 5 pixels of 24 bits take 15 bytes, so 16.
TEST(SurfacesTest, BitmapsHaveThePlatformsRowLayout) {
  const struct {
    LONG width;
    ULONG format;
    FLONG flags;
    LONG stride;  // bytes between rows, padded to four
  } rows[] = {
      {1, BMF_1BPP, BMF_TOPDOWN, 4},  {33, BMF_1BPP, 0, 8},         {7, BMF_4BPP, BMF_TOPDOWN, 4},
      {9, BMF_4BPP, 0, 8},            {5, BMF_8BPP, BMF_TOPDOWN, 8}, {3, BMF_16BPP, 0, 8},
      {5, BMF_24BPP, BMF_TOPDOWN, 16}, {4, BMF_24BPP, 0, 12},        {3, BMF_32BPP, 0, 12},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const SurfaceHandle bitmap = Bitmap(rows[i].width, 3, rows[i].format, rows[i].flags);
    SURFOBJ* so = EngLockSurface(bitmap.Get());
    ASSERT_NE(so, nullptr) << "row " << i;
    const bool topDown = (rows[i].flags & BMF_TOPDOWN) != 0;
    EXPECT_EQ(so->iType, STYPE_BITMAP) << "row " << i;
    EXPECT_EQ(so->hsurf, bitmap.Get()) << "row " << i;
    EXPECT_EQ(so->cjBits, static_cast<ULONG>(rows[i].stride * 3)) << "row " << i;
    EXPECT_EQ(so->lDelta, topDown ? rows[i].stride : -rows[i].stride) << "row " << i;
    // Bottom-up bitmaps put row 0 in the last of the three rows in memory, 2 strides past pvBits,
    // and step back by the stride.
    EXPECT_EQ(so->pvScan0, static_cast<BYTE*>(so->pvBits) + (topDown ? 0 : 2 * rows[i].stride)) << "row " << i;
    EXPECT_EQ(so->fjBitmap & BMF_TOPDOWN, rows[i].flags & BMF_TOPDOWN) << "row " << i;
    // Zeroed unless asked otherwise.
    EXPECT_EQ(std::vector<BYTE>(static_cast<BYTE*>(so->pvBits), static_cast<BYTE*>(so->pvBits) + so->cjBits),
              std::vector<BYTE>(so->cjBits, 0))
        << "row " << i;
    EngUnlockSurface(so);
  }
}

// Three 24-bit pixels need 9 bytes, and the caller's stride of 10 is kept. With 4 bottom-up rows,
// row 0 starts 3 * 10 = 30 bytes in.
TEST(SurfacesTest, BitmapsOnTheCallersMemoryUseItsRowWidth) {
  std::vector<BYTE> memory(10 * 4, 0x11);
  const SurfaceHandle bitmap = Bitmap(3, 4, BMF_24BPP, 0, memory.data(), 10);
  SURFOBJ* so = EngLockSurface(bitmap.Get());
  ASSERT_NE(so, nullptr);
  EXPECT_EQ(so->pvBits, memory.data());
  EXPECT_EQ(so->pvScan0, memory.data() + 30);
  EXPECT_EQ(so->lDelta, -10);
  EXPECT_EQ(memory[0], 0x11);  // the caller's bits are left as they are
  EngUnlockSurface(so);
}

// In order: zero width, negative height, a run-length format, format 0, a stride of 11 under the
// 12 bytes four 24-bit pixels need, a negative stride, and a 65536-square 32-bit bitmap, which
// would take 2^34 bytes.
TEST(SurfacesTest, BadBitmapRequestsFailWithInvalidParameter) {
  BYTE memory[64];
  const struct {
    SIZEL size;
    ULONG format;
    PVOID bits;
    LONG stride;
  } rows[] = {
      {{0, 4}, BMF_8BPP, nullptr, 0},       {{4, -1}, BMF_8BPP, nullptr, 0},
      {{4, 4}, BMF_8RLE, nullptr, 0},       {{4, 4}, 0, nullptr, 0},
      {{4, 4}, BMF_24BPP, memory, 11},      {{4, 4}, BMF_24BPP, memory, -12},
      {{0x10000, 0x10000}, BMF_32BPP, nullptr, 0},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SetLastError(kSentinel);
    EXPECT_EQ(EngCreateBitmap(rows[i].size, rows[i].stride, rows[i].format, 0, rows[i].bits), nullptr) << "row " << i;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << "row " << i;
  }
}

// A locked surface cannot be deleted. Once unlocked it can, and the freed handle is then refused
// by delete, banding and lock alike.
TEST(SurfacesTest, LockedSurfacesStayAndDeletedHandlesAreRefused) {
  SurfaceHandle bitmap = Bitmap(4, 4, BMF_8BPP);
  SURFOBJ* so = EngLockSurface(bitmap.Get());
  ASSERT_NE(so, nullptr);
  SetLastError(kSentinel);
  EXPECT_FALSE(EngDeleteSurface(bitmap.Get()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EngUnlockSurface(so);
  // Release takes the handle out of the wrapper, so the test deletes it itself and can pass the
  // stale value on below.
  const HSURF handle = bitmap.Release();
  EXPECT_TRUE(EngDeleteSurface(handle));
  // The unary plus turns each captureless lambda into a plain function pointer, so all three share
  // one type in the initializer list.
  for (const auto& call : {+[](HSURF h) { return EngDeleteSurface(h); }, +[](HSURF h) { return EngMarkBandingSurface(h); },
                           +[](HSURF h) { return EngLockSurface(h) != nullptr ? TRUE : FALSE; }}) {
    SetLastError(kSentinel);
    EXPECT_FALSE(call(handle));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
}

TEST(SurfacesTest, DeviceSurfacesHaveNoBitsAndNeedAKnownDevice) {
  const SurfaceHandle surface(EngCreateDeviceSurface(reinterpret_cast<DHSURF>(0x1234), SIZEL{100, 50}, BMF_24BPP));
  ASSERT_TRUE(surface);
  SURFOBJ* so = EngLockSurface(surface.Get());
  ASSERT_NE(so, nullptr);
  EXPECT_EQ(so->iType, STYPE_DEVICE);
  EXPECT_EQ(so->dhsurf, reinterpret_cast<DHSURF>(0x1234));
  EXPECT_EQ(so->pvBits, nullptr);
  EXPECT_EQ(so->pvScan0, nullptr);
  EXPECT_EQ(so->sizlBitmap.cx, 100);
  EngUnlockSurface(so);
  SetLastError(kSentinel);
  // Association with an HDEV the engine does not know fails with ERROR_INVALID_HANDLE.
  EXPECT_FALSE(EngAssociateSurface(surface.Get(), reinterpret_cast<HDEV>(0x77), HOOK_BITBLT));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// Bitmaps of every format, copied in part with and without a clip, and onto themselves.
class CopyBitsTest : public testing::Test {
 protected:
  // Fills every byte with a value that depends on its row and column.
  static void Pattern(SURFOBJ* so) {
    // The absolute stride covers the padding bytes too, so the pattern reaches them. Row 1, byte 2
    // gets 37 + 22 + 1 = 60.
    const LONG rowBytes = so->lDelta < 0 ? -so->lDelta : so->lDelta;
    for (LONG y = 0; y < so->sizlBitmap.cy; ++y) {
      // Adding y times the signed lDelta to pvScan0 finds row y in either layout.
      BYTE* row = static_cast<BYTE*>(so->pvScan0) + y * so->lDelta;
      for (LONG x = 0; x < rowBytes; ++x) row[x] = static_cast<BYTE>(y * 37 + x * 11 + 1);
    }
  }

  // One pixel's bits, read the way the formats lay them out (high bits first in a byte).
  static ULONG PixelAt(const SURFOBJ* so, LONG x, LONG y) {
    const BYTE* row = static_cast<const BYTE*>(so->pvScan0) + y * so->lDelta;
    switch (so->iBitmapFormat) {
      // Pixel 0 is the top bit of its byte: x = 10 reads byte 1 shifted right by 5.
      case BMF_1BPP: return (row[x / 8] >> (7 - x % 8)) & 1;
      // Even x is the high nibble, odd x the low one.
      case BMF_4BPP: return (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF;
      case BMF_8BPP: return row[x];
      // Wider pixels are stored least significant byte first.
      case BMF_16BPP: return row[x * 2] | (row[x * 2 + 1] << 8);
      case BMF_24BPP: return row[x * 3] | (row[x * 3 + 1] << 8) | (row[x * 3 + 2] << 16);
      // The top byte is cast before shifting by 24, since a byte promoted to int and shifted that
      // far could exceed int's range.
      default: return row[x * 4] | (row[x * 4 + 1] << 8) | (row[x * 4 + 2] << 16) | (static_cast<ULONG>(row[x * 4 + 3]) << 24);
    }
  }
};

// The source is top-down and the destination bottom-up. Destination (1, 2) maps to source origin
// (7, 3), so each copied pixel comes from x + 6, y + 1, and everything outside the part stays 0.
TEST_F(CopyBitsTest, CopiesPartOfEveryFormatAndMovesIUniq) {
  for (ULONG format : {BMF_1BPP, BMF_4BPP, BMF_8BPP, BMF_16BPP, BMF_24BPP, BMF_32BPP}) {
    const SurfaceHandle from = Bitmap(16, 8, format), to = Bitmap(16, 8, format, 0);
    SURFOBJ* source = EngLockSurface(from.Get());
    SURFOBJ* dest = EngLockSurface(to.Get());
    Pattern(source);
    // iUniq is sampled before the copy, which must change it.
    const ULONG uniq = dest->iUniq;
    RECTL part{1, 2, 9, 6};
    POINTL origin{7, 3};
    ASSERT_TRUE(EngCopyBits(dest, source, nullptr, nullptr, &part, &origin)) << format;
    EXPECT_NE(dest->iUniq, uniq) << format;
    for (LONG y = 0; y < 8; ++y) {
      for (LONG x = 0; x < 16; ++x) {
        const bool inside = x >= 1 && x < 9 && y >= 2 && y < 6;
        EXPECT_EQ(PixelAt(dest, x, y), inside ? PixelAt(source, x + 6, y + 1) : 0u)
            << "format " << format << " at " << x << "," << y;
      }
    }
    EngUnlockSurface(source);
    EngUnlockSurface(dest);
  }
}

TEST_F(CopyBitsTest, OverlappingCopiesOnOneBitmapMoveThePixels) {
  for (ULONG format : {BMF_1BPP, BMF_4BPP, BMF_24BPP}) {
    // The three shifts make source and destination overlap in different directions. At 1 and 4
    // bits, moves of 3 and 5 pixels also fall across byte boundaries.
    for (POINTL shift : {POINTL{3, 2}, POINTL{-3, -2}, POINTL{5, -1}}) {
      // The second bitmap keeps an unmoved copy to read the expected block from.
      const SurfaceHandle bitmap = Bitmap(32, 8, format), original = Bitmap(32, 8, format);
      SURFOBJ* so = EngLockSurface(bitmap.Get());
      SURFOBJ* copy = EngLockSurface(original.Get());
      Pattern(so);
      RECTL all{0, 0, 32, 8};
      POINTL zero{0, 0};
      ASSERT_TRUE(EngCopyBits(copy, so, nullptr, nullptr, &all, &zero));
      // Moves the block (8..24, 2..6) by shift onto itself; it must equal the block read
      // from the untouched copy.
      RECTL dest{8 + shift.x, 2 + shift.y, 24 + shift.x, 6 + shift.y};
      POINTL from{8, 2};
      ASSERT_TRUE(EngCopyBits(so, so, nullptr, nullptr, &dest, &from));
      const SurfaceHandle check = Bitmap(32, 8, format);
      SURFOBJ* expected = EngLockSurface(check.Get());
      // The expectation is the moved bitmap with its moved block rewritten from the untouched
      // copy, so a pixel read after the move overwrote it would show up as a difference.
      ASSERT_TRUE(EngCopyBits(expected, so, nullptr, nullptr, &all, &zero));
      ASSERT_TRUE(EngCopyBits(expected, copy, nullptr, nullptr, &dest, &from));
      EXPECT_EQ(std::memcmp(expected->pvBits, so->pvBits, so->cjBits), 0) << format << " " << shift.x;
      EngUnlockSurface(expected);
      EngUnlockSurface(so);
      EngUnlockSurface(copy);
    }
  }
}

TEST_F(CopyBitsTest, AComplexClipLimitsTheCopy) {
  const SurfaceHandle from = Bitmap(8, 4, BMF_8BPP), to = Bitmap(8, 4, BMF_8BPP);
  SURFOBJ* source = EngLockSurface(from.Get());
  SURFOBJ* dest = EngLockSurface(to.Get());
  std::memset(source->pvBits, 9, source->cjBits);
  // Columns 0 and 1 on every row, and columns 5 and 6 on rows 1 and 2.
  zk::engine::Clip clip(std::vector<RECTL>{{0, 0, 2, 4}, {5, 1, 7, 3}});
  RECTL all{0, 0, 8, 4};
  POINTL zero{0, 0};
  ASSERT_TRUE(EngCopyBits(dest, source, clip.Prepare(all), nullptr, &all, &zero));
  const char* expected[] = {"99000000", "99000990", "99000990", "99000000"};
  for (LONG y = 0; y < 4; ++y) {
    std::string row;
    // Bytes are only ever 0 or 9, so '0' plus the byte prints one digit.
    for (LONG x = 0; x < 8; ++x) row += static_cast<char>('0' + static_cast<BYTE*>(dest->pvScan0)[y * dest->lDelta + x]);
    EXPECT_EQ(row, expected[y]) << "row " << y;
  }
  EngUnlockSurface(source);
  EngUnlockSurface(dest);
}

TEST_F(CopyBitsTest, CopiesWithoutARectangleFail) {
  const SurfaceHandle eight = Bitmap(4, 4, BMF_8BPP);
  SURFOBJ* a = EngLockSurface(eight.Get());
  POINTL zero{0, 0};
  SetLastError(kSentinel);
  // A null rectangle is refused with ERROR_INVALID_PARAMETER.
  EXPECT_FALSE(EngCopyBits(a, a, nullptr, nullptr, nullptr, &zero));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EngUnlockSurface(a);
}

}  // namespace
