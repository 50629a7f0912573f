// DrawTextW and DrawEdge on a memory context of the GDI client.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi/canvas.h"
#include "windows.h"

namespace {

using zktest::Canvas;

// Fixed colours for pixel checks; InkColumns counts any pixel that is not white as ink, so the
// tests treat white as the empty canvas.
constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

// Advance width in pixels of text in the context's current font, as GetTextExtentPoint32W reports
// it; the tables derive their expected widths this way so they follow whatever font the context
// holds.
int Width(HDC dc, const std::u16string& text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// Height of one text line, measured from a single "X"; line counts below are checked as multiples
// of it.
int CellHeight(HDC dc) {
  SIZE size{};
  GetTextExtentPoint32W(dc, u"X", 1, &size);
  return size.cy;
}

// The leftmost and rightmost columns holding any non-white pixel; -1 when none.
std::pair<int, int> InkColumns(const Canvas& canvas, int width, int height) {
  // Columns are the outer loop, so first is set at the first column with ink and last moves to
  // every later column with ink; a blank canvas returns {-1, -1}.
  int first = -1, last = -1;
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y)
      if (canvas.At(x, y) != kWhite) {
        if (first < 0) first = x;
        last = x;
      }
  return {first, last};
}

TEST(DrawTextTest, MeasuresLinesPrefixesAndBreaks) {
  // The canvas only supplies a context to measure with; DT_CALCRECT draws nothing, so the canvas
  // size does not limit the rectangles below.
  Canvas canvas(10, 10);
  const HDC dc = canvas.Dc();
  const int cell = CellHeight(dc);
  ASSERT_GT(cell, 0);
  const int word = Width(dc, u"paper");
  // lines is the expected line count; wantWidth -1 is for wrapped or ellipsised rows, where only
  // "no wider than the rectangle" is checked. The prefix rows expect "&paper" to measure as
  // "paper" and "&&" as one "&", unless DT_NOPREFIX is given.
  struct Row {
    std::u16string text;
    UINT format;
    LONG width;       // of the rectangle given
    LONG wantWidth;   // -1: at most the rectangle's
    int lines;
  } rows[] = {
      {u"paper", DT_SINGLELINE, 200, word, 1},
      {u"&paper", DT_SINGLELINE, 200, word, 1},
      {u"&&", DT_SINGLELINE, 200, Width(dc, u"&"), 1},
      {u"&paper", DT_SINGLELINE | DT_NOPREFIX, 200, Width(dc, u"&paper"), 1},
      {u"paper\r\ntray\nsize", 0, 200, word, 3},
      {u"paper tray size", DT_WORDBREAK, word + 2, -1, 3},
      {u"paper tray size", DT_WORDBREAK, 400, Width(dc, u"paper tray size"), 1},
      // A word wider than the rectangle stays whole.
      {u"paperpaperpaper", DT_WORDBREAK, word, Width(dc, u"paperpaperpaper"), 1},
      {u"paper tray size", DT_SINGLELINE | DT_END_ELLIPSIS, word + 4, -1, 1},
      {u"a\tb", DT_SINGLELINE | DT_EXPANDTABS, 400, Width(dc, u"a       b"), 1},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    // The rectangle starts at (5, 7) so the test sees DT_CALCRECT keep left and top. Bottom 500
    // gives room; for the word + 2 row each word takes a line, so bottom becomes 7 + 3 * cell.
    RECT r{5, 7, 5 + rows[i].width, 500};
    // A count of -1 makes DrawTextW read the text up to its NUL.
    const int height = DrawTextW(dc, rows[i].text.c_str(), -1, &r, rows[i].format | DT_CALCRECT);
    EXPECT_EQ(height, rows[i].lines * cell) << "row " << i;
    EXPECT_EQ(r.left, 5) << "row " << i;
    EXPECT_EQ(r.top, 7) << "row " << i;
    EXPECT_EQ(r.bottom, 7 + rows[i].lines * cell) << "row " << i;
    if (rows[i].wantWidth >= 0) EXPECT_EQ(r.right - r.left, rows[i].wantWidth) << "row " << i;
    else EXPECT_LE(r.right - r.left, rows[i].width) << "row " << i;
  }
}

TEST(DrawTextTest, PlacesAndClipsWhatItDraws) {
  const int width = 120, height = 40;
  // inkNearLeft and inkNearRight mean ink within 10 pixels of that edge; DT_CENTER expects
  // neither.
  struct Row {
    UINT format;
    bool inkNearLeft, inkNearRight;
  } rows[] = {
      {DT_SINGLELINE | DT_LEFT, true, false},
      {DT_SINGLELINE | DT_RIGHT, false, true},
      {DT_SINGLELINE | DT_CENTER, false, false},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    Canvas canvas(width, height);
    // Black text in transparent mode, so only the glyphs change the white canvas.
    SetTextColor(canvas.Dc(), kBlack);
    SetBkMode(canvas.Dc(), TRANSPARENT);
    RECT r{0, 0, width, height};
    EXPECT_GT(DrawTextW(canvas.Dc(), u"Tray", 4, &r, rows[i].format), 0) << "row " << i;
    const auto [first, last] = InkColumns(canvas, width, height);
    ASSERT_GE(first, 0) << "row " << i;
    EXPECT_EQ(first < 10, rows[i].inkNearLeft) << "row " << i;
    EXPECT_EQ(last > width - 10, rows[i].inkNearRight) << "row " << i;
  }
  // Clipped to the rectangle unless DT_NOCLIP.
  for (const UINT clip : {0u, static_cast<UINT>(DT_NOCLIP)}) {
    Canvas canvas(width, height);
    SetTextColor(canvas.Dc(), kBlack);
    // A rectangle 6 pixels wide; clipped text leaves column 6 and beyond blank, while DT_NOCLIP
    // lets "Watermark" run past it.
    RECT r{0, 0, 6, height};
    DrawTextW(canvas.Dc(), u"Watermark", -1, &r, DT_SINGLELINE | clip);
    EXPECT_EQ(InkColumns(canvas, width, height).second >= 6, clip != 0) << "clip " << clip;
  }
}

TEST(DrawTextTest, AnswersTheOffsetOfCentredTextAndRefusesBadArguments) {
  Canvas canvas(10, 10);
  const int cell = CellHeight(canvas.Dc());
  // Rectangle three cells tall starting at y = 10. The return value is the distance from the
  // rectangle's top to the bottom of the text: with cell 16, DT_VCENTER gives (48 - 16) / 2 + 16 =
  // 32 and DT_BOTTOM gives 48.
  RECT r{0, 10, 50, 10 + 3 * cell};
  EXPECT_EQ(DrawTextW(canvas.Dc(), u"A", 1, &r, DT_SINGLELINE | DT_VCENTER), (3 * cell - cell) / 2 + cell);
  EXPECT_EQ(DrawTextW(canvas.Dc(), u"A", 1, &r, DT_SINGLELINE | DT_BOTTOM), 3 * cell);
  // Empty text draws nothing and returns 0.
  EXPECT_EQ(DrawTextW(canvas.Dc(), u"", 0, &r, 0), 0);
  // A sentinel is written first so the ERROR_INVALID_PARAMETER read afterwards must come from
  // DrawTextW.
  SetLastError(0xDEADBEEF);
  EXPECT_EQ(DrawTextW(canvas.Dc(), u"A", 1, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0xDEADBEEF);
  EXPECT_EQ(DrawTextW(canvas.Dc(), nullptr, 3, &r, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(DrawEdgeTest, DrawsEachBorderInItsColours) {
  // System colours are read at run time, so the expectations follow the current colour scheme.
  const COLORREF light = GetSysColor(COLOR_3DLIGHT), dark = GetSysColor(COLOR_3DDKSHADOW),
                 highlight = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW),
                 face = GetSysColor(COLOR_BTNFACE), frame = GetSysColor(COLOR_WINDOWFRAME);
  // The canvas is filled with red, so any pixel DrawEdge leaves alone reads red; rows without
  // BF_MIDDLE expect red in the interior.
  const COLORREF kRed = RGB(255, 0, 0);
  struct Row {
    UINT edge, flags;
    // Samples are taken along row 3: x 0 and 1 are the outer and inner left border, 6 and 7 the
    // inner and outer right, 3 the interior. Left pixels take the top-left colours, right pixels
    // the bottom-right ones.
    COLORREF outerTopLeft, innerTopLeft, innerBottomRight, outerBottomRight, middle;
    // BF_ADJUST shrinks the rectangle by the border width on each side: EDGE_SUNKEN has two
    // borders, so 2; BDR_SUNKENOUTER has one, so 1; without BF_ADJUST, 0.
    LONG adjusted;  // the left side after BF_ADJUST
  } rows[] = {
      {EDGE_RAISED, BF_RECT, light, highlight, shadow, dark, kRed, 0},
      {EDGE_SUNKEN, BF_RECT | BF_ADJUST, shadow, dark, light, highlight, kRed, 2},
      {EDGE_ETCHED, BF_RECT | BF_MIDDLE, shadow, highlight, shadow, highlight, face, 0},
      {BDR_SUNKENOUTER, BF_RECT | BF_ADJUST | BF_MIDDLE, shadow, face, face, highlight, face, 1},
      {EDGE_SUNKEN, BF_RECT | BF_FLAT, shadow, shadow, shadow, shadow, kRed, 0},
      {EDGE_SUNKEN, BF_RECT | BF_MONO, frame, frame, frame, frame, kRed, 0},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    Canvas canvas(8, 8, kRed);
    RECT r{0, 0, 8, 8};
    EXPECT_TRUE(DrawEdge(canvas.Dc(), &r, rows[i].edge, rows[i].flags)) << "row " << i;
    EXPECT_EQ(canvas.At(0, 3), rows[i].outerTopLeft) << "row " << i;
    EXPECT_EQ(canvas.At(1, 3), rows[i].innerTopLeft) << "row " << i;
    EXPECT_EQ(canvas.At(6, 3), rows[i].innerBottomRight) << "row " << i;
    EXPECT_EQ(canvas.At(7, 3), rows[i].outerBottomRight) << "row " << i;
    EXPECT_EQ(canvas.At(3, 3), rows[i].middle) << "row " << i;
    EXPECT_EQ(r.left, rows[i].adjusted) << "row " << i;
    EXPECT_EQ(r.right, 8 - rows[i].adjusted) << "row " << i;
  }
  // Only the sides asked for.
  Canvas canvas(6, 6, kRed);
  RECT r{0, 0, 6, 6};
  // One raised outer border on the bottom side only: the test expects dark in the last row of the
  // 6 by 6 canvas and nowhere else.
  EXPECT_TRUE(DrawEdge(canvas.Dc(), &r, BDR_RAISEDOUTER, BF_BOTTOM));
  EXPECT_EQ(canvas.Mask(dark), (std::vector<std::string>{"......", "......", "......", "......", "......", "######"}));
}

}  // namespace
