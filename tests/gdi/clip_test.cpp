// The clip region of a memory context: read back, moved, and set through rectangles in
// logical coordinates while regions stay in device pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gdi/canvas.h"
#include "windows.h"

namespace {

using zktest::Canvas;

// Stored as the last error before a call, so a test can show that a call which succeeds leaves the
// last error as it was.
constexpr DWORD kSentinel = 0xDEADBEEF;

// Zero-initialised, so a region GetRgnBox cannot read yields 0,0,0,0.
RECT BoxOf(HRGN region) {
  RECT box{};
  GetRgnBox(region, &box);
  return box;
}

// RECT has no equality operator, so the four edges are compared one by one.
bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Writes the edges as left,top,right,bottom, so the row tables can state expected boxes as plain
// strings.
std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// The device clip region's box, through GetClipRgn.
std::string DeviceClip(HDC dc) {
  // An empty region for GetClipRgn to copy into. Its box is read only when the call answers 1,
  // meaning a clip region exists.
  const HRGN region = CreateRectRgn(0, 0, 0, 0);
  const int answer = GetClipRgn(dc, region);
  // An answer of 0 (no clip region) or -1 (failure) becomes "answer 0" or "answer -1". This keeps
  // those cases apart from a clip region that exists but is empty and reads 0,0,0,0.
  const std::string text = answer == 1 ? Text(BoxOf(region)) : "answer " + std::to_string(answer);
  DeleteObject(region);
  return text;
}

std::string LogicalClip(HDC dc) {
  RECT box;
  // Filled with 0xCC bytes, so a box the call never writes cannot pass as zeros.
  std::memset(&box, 0xCC, sizeof box);
  return GetClipBox(dc, &box) == ERROR ? "error" : Text(box);
}

TEST(ClipTest, GetClipRgnCopiesTheDeviceRegion) {
  Canvas canvas(8, 8);
  const HDC dc = canvas.Dc();
  // A non-empty starting box, so the test can tell whether GetClipRgn wrote to it.
  const HRGN out = CreateRectRgn(1, 1, 2, 2);
  SetLastError(kSentinel);
  EXPECT_EQ(GetClipRgn(dc, out), 0);  // no clip region: the target is left alone
  EXPECT_TRUE(Same(BoxOf(out), RECT{1, 1, 2, 2}));
  EXPECT_EQ(GetLastError(), kSentinel);

  const HRGN clip = CreateRectRgn(2, 1, 6, 5);
  ASSERT_EQ(SelectClipRgn(dc, clip), SIMPLEREGION);
  EXPECT_EQ(GetClipRgn(dc, out), 1);
  EXPECT_TRUE(EqualRgn(out, clip));
  OffsetRgn(out, 1, 1);  // a copy: the context keeps its own
  // Still 2,1,6,5, although the copy now covers 3,2,7,6.
  EXPECT_EQ(DeviceClip(dc), "2,1,6,5");

  // A pen handle where a region belongs answers -1.
  EXPECT_EQ(GetClipRgn(dc, reinterpret_cast<HRGN>(GetStockObject(BLACK_PEN))), -1);
  EXPECT_EQ(GetClipRgn(reinterpret_cast<HDC>(0x42), out), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  DeleteObject(out);
  DeleteObject(clip);
}

TEST(ClipTest, ClipCallsUnderTheTextMapping) {
  Canvas canvas(8, 8);
  const HDC dc = canvas.Dc();
  // Rows run in order on one context, and each starts from the clip the previous row left. The
  // move by (2,-1) takes 1,2,6,5 to 3,1,8,4. Excluding the column x 4 to 5 splits the region
  // without changing its box. A further move by 4 puts the right edge at 12, while GetClipBox
  // stops at the surface's 8.
  const struct {
    int (*call)(HDC);
    int kind;
    const char* device;   // the clip region's box in pixels
    const char* logical;  // GetClipBox
  } rows[] = {
      {[](HDC d) { return OffsetClipRgn(d, 3, 3); }, SIMPLEREGION, "answer 0", "0,0,8,8"},  // nothing to move
      {[](HDC d) { return IntersectClipRect(d, 6, 5, 1, 2); }, SIMPLEREGION, "1,2,6,5", "1,2,6,5"},  // either order
      {[](HDC d) { return OffsetClipRgn(d, 2, -1); }, SIMPLEREGION, "3,1,8,4", "3,1,8,4"},
      {[](HDC d) { return ExcludeClipRect(d, 4, 0, 5, 8); }, COMPLEXREGION, "3,1,8,4", "3,1,8,4"},
      {[](HDC d) { return OffsetClipRgn(d, 4, 0); }, COMPLEXREGION, "7,1,12,4", "7,1,8,4"},  // the box stays on the surface
      {[](HDC d) { return IntersectClipRect(d, 0, 0, 2, 2); }, NULLREGION, "0,0,0,0", "0,0,0,0"},
      {[](HDC d) { return SelectClipRgn(d, nullptr); }, SIMPLEREGION, "answer 0", "0,0,8,8"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SetLastError(kSentinel);
    EXPECT_EQ(rows[i].call(dc), rows[i].kind) << "row " << i;
    // A clip call that succeeds leaves the last error alone.
    EXPECT_EQ(GetLastError(), kSentinel) << "row " << i;
    // An empty clip still exists as a region, so after the 0,0,2,2 intersection the box reads
    // 0,0,0,0. Removing the region with a null handle reads "answer 0" instead.
    EXPECT_EQ(DeviceClip(dc), rows[i].device) << "row " << i;
    EXPECT_EQ(LogicalClip(dc), rows[i].logical) << "row " << i;
  }
  SetLastError(kSentinel);
  // A handle that names no context fails with ERROR and ERROR_INVALID_HANDLE.
  EXPECT_EQ(OffsetClipRgn(reinterpret_cast<HDC>(0x42), 1, 1), ERROR);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(ClipTest, RectanglesAndOffsetsAreLogicalRegionsAreDevicePixels) {
  Canvas canvas(12, 12);
  const HDC dc = canvas.Dc();
  // Device = 2 * logical + (2, 0).
  ASSERT_TRUE(SetMapMode(dc, MM_ANISOTROPIC));
  // A window extent of 1 against a viewport extent of 2 doubles each logical unit, and the
  // viewport origin then shifts device x by 2.
  ASSERT_TRUE(SetWindowExtEx(dc, 1, 1, nullptr));
  ASSERT_TRUE(SetViewportExtEx(dc, 2, 2, nullptr));
  ASSERT_TRUE(SetViewportOrgEx(dc, 2, 0, nullptr));
  // Given in device pixels: 4,0,8,4 is logical 1,0,3,2 under this mapping, since (4 - 2) / 2 = 1
  // and (8 - 2) / 2 = 3.
  const HRGN region = CreateRectRgn(4, 0, 8, 4);
  // Rows run in order on one context. The logical 0,0,2,3 becomes pixels 2,0,6,6. A logical offset
  // of (1,1) then moves the region 2 pixels each way, to 4,2,8,8.
  const struct {
    int (*call)(HDC, HRGN);
    int kind;
    const char* device;   // the clip region's box in pixels
    const char* logical;  // GetClipBox
  } rows[] = {
      {[](HDC d, HRGN) { return IntersectClipRect(d, 0, 0, 2, 3); }, SIMPLEREGION, "2,0,6,6", "0,0,2,3"},
      {[](HDC d, HRGN) { return OffsetClipRgn(d, 1, 1); }, SIMPLEREGION, "4,2,8,8", "1,1,3,4"},
      {[](HDC d, HRGN r) { return SelectClipRgn(d, r); }, SIMPLEREGION, "4,0,8,4", "1,0,3,2"},  // taken as pixels
      {[](HDC d, HRGN) { return ExcludeClipRect(d, 1, 0, 2, 1); }, COMPLEXREGION, "4,0,8,4", "1,0,3,2"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SetLastError(kSentinel);
    EXPECT_EQ(rows[i].call(dc, region), rows[i].kind) << "row " << i;
    EXPECT_EQ(GetLastError(), kSentinel) << "row " << i;
    EXPECT_EQ(DeviceClip(dc), rows[i].device) << "row " << i;
    EXPECT_EQ(LogicalClip(dc), rows[i].logical) << "row " << i;
  }
  // Read back after the last row: the logical 1,0,2,1 excluded pixels 4,0,6,2, so (5,1) lies
  // outside the clip and (6,1) inside.
  const HRGN excluded = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(GetClipRgn(dc, excluded), 1);
  EXPECT_FALSE(PtInRegion(excluded, 5, 1));
  EXPECT_TRUE(PtInRegion(excluded, 6, 1));

  // A painted region is logical: it scales with the mapping.
  SelectClipRgn(dc, nullptr);
  // Logical 0,0,1,1 covers pixels 2,0,4,2, so rows 0 and 1 of the mask are red at columns 2 and 3
  // only.
  const HRGN square = CreateRectRgn(0, 0, 1, 1);
  const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  ASSERT_TRUE(FillRgn(dc, square, red));
  EXPECT_EQ(canvas.Mask(RGB(255, 0, 0))[0], "..##........");
  EXPECT_EQ(canvas.Mask(RGB(255, 0, 0))[1], "..##........");
  EXPECT_EQ(canvas.Mask(RGB(255, 0, 0))[2], "............");

  // A quarter turn: the rectangle becomes the pixels inside its turned corners.
  ASSERT_TRUE(SetMapMode(dc, MM_TEXT));
  // MM_TEXT brings the extents back to one to one but keeps the origins, so the viewport origin is
  // reset by hand.
  ASSERT_TRUE(SetViewportOrgEx(dc, 0, 0, nullptr));
  ASSERT_TRUE(SetGraphicsMode(dc, GM_ADVANCED));
  const XFORM turn{0, 1, -1, 0, 8, 0};  // (x, y) -> (8 - y, x)
  ASSERT_TRUE(SetWorldTransform(dc, &turn));
  // The corners (0,0) and (4,2) turn to (8,0) and (6,4). The clip becomes pixels 6,0,8,4, while
  // GetClipBox maps it back to the logical 0,0,4,2.
  EXPECT_EQ(IntersectClipRect(dc, 0, 0, 4, 2), SIMPLEREGION);
  EXPECT_EQ(DeviceClip(dc), "6,0,8,4");
  EXPECT_EQ(LogicalClip(dc), "0,0,4,2");
  for (HGDIOBJ object : {HGDIOBJ{region}, HGDIOBJ{excluded}, HGDIOBJ{square}, HGDIOBJ{red}}) DeleteObject(object);
}

}  // namespace
