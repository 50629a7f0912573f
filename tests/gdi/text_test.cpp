// Text on memory contexts: measuring, where glyphs land, the background modes and
// ExtTextOutW's rectangle, checked on the pixels of small bitmaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "gdi/canvas.h"
#include "windows.h"

namespace {

using zktest::Canvas;

// The last error is set to this value before a call that should fail. Reading
// ERROR_INVALID_PARAMETER afterwards then shows that the failing call itself stored it.
constexpr DWORD kSentinel = 0xDEADBEEF;
constexpr COLORREF kWhite = RGB(255, 255, 255), kBlue = RGB(0, 0, 255), kYellow = RGB(255, 255, 0);

// Starts from a zeroed LOGFONTW. A negative height asks for that character height in pixels, so
// -12 gives 12. Weight 400 is normal and 700 is bold. The copy includes the face's terminating
// zero because std::end covers it. The caller owns the handle and must DeleteObject it.
HFONT Font(LONG height, LONG weight = 400) {
  LOGFONTW font{};
  font.lfHeight = height;
  font.lfWeight = weight;
  const char16_t face[] = u"Sans";
  std::copy(std::begin(face), std::end(face), font.lfFaceName);
  return CreateFontIndirectW(&font);
}

// How many pixels inside [left, right) x [top, bottom) differ from `colour`.
int Changed(const Canvas& canvas, RECT r, COLORREF colour) {
  // Counts every mismatch instead of stopping at the first one. For example {0, 0, 60, 4} scans
  // 240 pixels. An empty or inverted rectangle returns 0 because neither loop runs.
  int count = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) count += canvas.At(x, y) != colour ? 1 : 0;
  }
  return count;
}

TEST(TextTest, ExtentsGrowWithTextAndFont) {
  Canvas canvas(4, 4);
  const HFONT small = Font(-12), large = Font(-24);
  SIZE one{}, two{}, big{};
  SelectObject(canvas.Dc(), small);
  ASSERT_TRUE(GetTextExtentPoint32W(canvas.Dc(), u"W", 1, &one));
  ASSERT_TRUE(GetTextExtentPoint32W(canvas.Dc(), u"WW", 2, &two));
  EXPECT_GT(one.cx, 0);
  EXPECT_EQ(two.cx, 2 * one.cx);
  EXPECT_GE(one.cy, 12);
  // SelectObject hands back the font it replaces, so selecting the large font must return the
  // small one.
  EXPECT_EQ(SelectObject(canvas.Dc(), large), small);
  ASSERT_TRUE(GetTextExtentPoint32W(canvas.Dc(), u"W", 1, &big));
  EXPECT_GT(big.cx, one.cx);
  EXPECT_GE(big.cy, 24);
  // Starts at -1 so that a width of 0 can only come from the call writing it.
  SIZE none{-1, -1};
  ASSERT_TRUE(GetTextExtentPoint32W(canvas.Dc(), u"", 0, &none));
  EXPECT_EQ(none.cx, 0);
  SetLastError(kSentinel);
  // A negative count is rejected outright, not read as a zero-terminated string.
  EXPECT_FALSE(GetTextExtentPoint32W(canvas.Dc(), u"W", -1, &none));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(GetObjectType(large), static_cast<DWORD>(OBJ_FONT));
  DeleteObject(small);
  DeleteObject(large);
}

// Both modes must keep the blue glyph ink inside the measured box. OPAQUE also fills that box with
// the yellow background colour, while TRANSPARENT leaves it white.
TEST(TextTest, GlyphsLandInsideTheirBox) {
  const struct {
    int mode;
    bool boxFilled;
  } rows[] = {{TRANSPARENT, false}, {OPAQUE, true}};
  const HFONT font = Font(-16, 700);
  for (size_t i = 0; i < std::size(rows); ++i) {
    Canvas canvas(60, 30);
    const HDC dc = canvas.Dc();
    SelectObject(dc, font);
    SetTextColor(dc, kBlue);
    SetBkColor(dc, kYellow);
    SetBkMode(dc, rows[i].mode);
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32W(dc, u"Hi", 2, &size)) << "row " << i;
    ASSERT_TRUE(TextOutW(dc, 5, 4, u"Hi", 2)) << "row " << i;
    // The box TextOutW at (5, 4) is expected to cover is the origin plus the measured extent. An
    // extent of 20 x 19 gives {5, 4, 25, 23}.
    const RECT box{5, 4, 5 + size.cx, 4 + size.cy};
    EXPECT_EQ(Changed(canvas, RECT{0, 0, 60, 4}, kWhite), 0) << "row " << i;
    EXPECT_EQ(Changed(canvas, RECT{0, box.bottom, 60, 30}, kWhite), 0) << "row " << i;
    // The right-hand strip starts two pixels past the measured width, leaving a margin beyond the
    // box.
    EXPECT_EQ(Changed(canvas, RECT{box.right + 2, 0, 60, 30}, kWhite), 0) << "row " << i;
    EXPECT_GT(canvas.Mask(kBlue).size(), 0U);
    int blue = 0;
    // Counts the '#' marks that Mask(kBlue) puts in each row, summed over all rows.
    for (const std::string& row : canvas.Mask(kBlue)) blue += static_cast<int>(std::count(row.begin(), row.end(), '#'));
    EXPECT_GT(blue, 10) << "row " << i;
    // This relies on the box's top-left pixel carrying no glyph ink, so its colour shows only
    // whether the background was filled.
    EXPECT_EQ(canvas.At(box.left, box.top) == kYellow, rows[i].boxFilled) << "row " << i;
  }
  DeleteObject(font);
}

TEST(TextTest, ExtTextOutFillsAndClipsToItsRectangle) {
  Canvas canvas(40, 20);
  const HDC dc = canvas.Dc();
  SetBkColor(dc, kYellow);
  SetBkMode(dc, TRANSPARENT);
  const RECT rect{2, 2, 12, 18};
  // No font is selected, so the context's default font draws the four W's from (0, 0). ETO_OPAQUE
  // fills the rectangle even though the mode is TRANSPARENT. ETO_CLIPPED keeps the glyphs out of
  // everything beyond it.
  ASSERT_TRUE(ExtTextOutW(dc, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &rect, u"WWWW", 4, nullptr));
  EXPECT_EQ(Changed(canvas, RECT{12, 0, 40, 20}, kWhite), 0);
  EXPECT_EQ(Changed(canvas, RECT{0, 0, 40, 2}, kWhite), 0);
  EXPECT_GT(Changed(canvas, rect, kYellow), 0);  // the glyphs inside
  // (3, 17) lies inside the rectangle near its lower-left corner, where the glyphs drawn from the
  // top do not reach.
  EXPECT_EQ(canvas.At(3, 17), kYellow);
  // No text: only the rectangle.
  Canvas empty(8, 8);
  const RECT all{0, 0, 8, 8};
  SetBkColor(empty.Dc(), kBlue);
  // With a null string and a zero count, the call still fills the rectangle, so all 64 pixels must
  // turn blue.
  ASSERT_TRUE(ExtTextOutW(empty.Dc(), 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr));
  EXPECT_EQ(Changed(empty, all, kBlue), 0);
}

}  // namespace
