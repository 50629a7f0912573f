// FillRect, FrameRect, InvertRect and DrawFocusRect on a memory context of the GDI client,
// checked pixel by pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi/canvas.h"
#include "windows.h"

namespace {

using zktest::Canvas;
using Picture = std::vector<std::string>;

// kCyan is kRed with every colour bit flipped, so it is what InvertRect should leave on a red
// canvas.
constexpr COLORREF kRed = RGB(255, 0, 0), kCyan = RGB(0, 255, 255), kBlue = RGB(0, 0, 255);

// Each row pairs a brush with the colour it must paint: a real solid brush, a system colour index
// plus one passed as a brush handle, and a system colour brush.
TEST(RectPaintingTest, FillAndFrameTakeBrushesAndSystemColours) {
  const HBRUSH blue = CreateSolidBrush(kBlue);
  const struct {
    HBRUSH brush;
    COLORREF colour;
  } rows[] = {
      {blue, kBlue},
      {reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_WINDOW + 1)), GetSysColor(COLOR_WINDOW)},
      {GetSysColorBrush(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE)},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    // Each row gets fresh canvases, so one row's paint cannot satisfy the next. The fill excludes
    // the right and bottom edges: {1, 1, 4, 3} covers columns 1 to 3 of rows 1 and 2.
    Canvas filled(5, 4, kRed);
    const RECT inner{1, 1, 4, 3};
    EXPECT_EQ(FillRect(filled.Dc(), &inner, rows[i].brush), 1) << "row " << i;
    EXPECT_EQ(filled.Mask(rows[i].colour), (Picture{".....", ".###.", ".###.", "....."})) << "row " << i;
    Canvas framed(5, 5, kRed);
    const RECT all{0, 0, 5, 5};
    // FrameRect draws a one-pixel border inside the rectangle and leaves the middle untouched.
    EXPECT_EQ(FrameRect(framed.Dc(), &all, rows[i].brush), 1) << "row " << i;
    EXPECT_EQ(framed.Mask(rows[i].colour), (Picture{"#####", "#...#", "#...#", "#...#", "#####"})) << "row " << i;
  }
  // The brush a context had selected stays selected.
  Canvas canvas(2, 2);
  // FillRect paints with the brush it is given without leaving that brush selected in the context.
  const HGDIOBJ before = GetCurrentObject(canvas.Dc(), OBJ_BRUSH);
  const RECT r{0, 0, 2, 2};
  FillRect(canvas.Dc(), &r, blue);
  EXPECT_EQ(GetCurrentObject(canvas.Dc(), OBJ_BRUSH), before);
  DeleteObject(blue);
}

// Both operations are XOR-like: inverting twice restores red, and a second focus rectangle erases
// the first. An empty rectangle still succeeds, and a null rectangle makes FillRect return 0.
TEST(RectPaintingTest, InvertAndFocusRectangles) {
  Canvas canvas(6, 6, kRed);
  const RECT all{0, 0, 6, 6};
  ASSERT_TRUE(InvertRect(canvas.Dc(), &all));
  EXPECT_EQ(canvas.At(5, 5), kCyan);
  ASSERT_TRUE(InvertRect(canvas.Dc(), &all));
  ASSERT_TRUE(DrawFocusRect(canvas.Dc(), &all));
  EXPECT_EQ(canvas.Mask(kCyan), (Picture{"#.#.#.", ".....#", "#.....", ".....#", "#.....", ".#.#.#"}));
  ASSERT_TRUE(DrawFocusRect(canvas.Dc(), &all));  // drawn twice: gone
  EXPECT_EQ(canvas.Mask(kRed), (Picture(6, "######")));
  const RECT empty{3, 3, 3, 9};
  EXPECT_TRUE(DrawFocusRect(canvas.Dc(), &empty));
  EXPECT_EQ(FillRect(canvas.Dc(), nullptr, nullptr), 0);
}

}  // namespace
