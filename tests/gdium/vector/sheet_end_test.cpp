// The end of a vector sheet: N-up borders, poster registration marks, the form feed, and
// every temporary change undone.
#include "vector/sheet_end.h"

#include <functional>

#include "support/golden_stream.h"
#include "vector/hpgl_output.h"
#include "vector_fixture.h"

namespace {

using vectortest::VectorTest;
using zkdecode::Item;
using zkdecode::ItemKind;

// A line as the sheet end draws it: PU at one end, PE with the move to the other.
struct LINE {
  double x, y, dx, dy;
};

std::vector<LINE> Lines(const std::vector<Item>& items) {
  std::vector<LINE> lines;
  for (size_t i = 0; i + 1 < items.size(); ++i) {
    if (items[i].kind != ItemKind::Hpgl || items[i].text != "PU" || items[i + 1].text != "PE") continue;
    const auto& at = items[i].numbers;
    const auto& move = items[i + 1].numbers;
    if (at.size() == 2 && move.size() == 2) lines.push_back({at[0], at[1], move[0], move[1]});
  }
  return lines;
}

class SheetEnd : public VectorTest {
 protected:
  void SetUp() override {
    VectorTest::SetUp();
    Pdev().geometry.sheetOrigin = POINTL{50, 60};
    ASSERT_TRUE(InitHpgl(Pdev()));
    Take();
  }

 public:
  void SetTwoUp(LONG border) {
    Pdev().geometry.nupColumns = 1;
    Pdev().geometry.nupRows = 2;
    Pdev().geometry.nupFlag = 3;
    Pdev().devmode.dwPageBorder = border;
  }
  void SetPoster(LONG columns, LONG rows, DWORD sheet) {
    Pdev().devmode.dwFinishingMode = 2;
    Pdev().devmode.EnlargeFlags = 0x4;
    Pdev().geometry.posterColumns = columns;
    Pdev().geometry.posterRows = rows;
    Pdev().geometry.posterOverlap = 200;
    Pdev().document.pagesSent = sheet;
  }
};

TEST_F(SheetEnd, TwoUpWithSolidBordersThenTheFormFeed) {
  SetTwoUp(1);
  // Changes the borders make for the sheet, undone at the end.
  Pdev().devmode.DetailFlags = 0x1;
  // The last page turned to landscape on the portrait sheet: its sizes are turned.
  Pdev().flags = kDocNupOrientationChanged;
  Pdev().geometry.cellRotation = 90;
  Pdev().geometry.landscape = TRUE;
  Pdev().geometry.sheet = SIZEL{6600, 4800};
  Pdev().geometry.nupColumns = 2;
  Pdev().geometry.nupRows = 1;
  Pdev().geometry.logicalPage = SIZEL{3300, 4800};
  Pdev().document.cellOrigin = POINTL{50, 3360};
  Pdev().hpgl.pageOrigin = POINTL{1, 2};
  ASSERT_TRUE(FinishSheetDrawing(Pdev()));

  EXPECT_EQ(Pdev().devmode.DetailFlags, 0x1);
  EXPECT_EQ(Pdev().flags, DWORD{kDocNupOrientationChanged});
  EXPECT_EQ(Pdev().geometry.logicalPage.cx, 3300);
  EXPECT_EQ(Pdev().document.cellOrigin.y, 3360);
  EXPECT_EQ(Pdev().hpgl.pageOrigin.x, 1);

  const std::string stream = Take();
  EXPECT_TRUE(zktest::MatchesGoldenStream(Bytes(stream), "vector/two_up_solid_borders"));
  const auto items = Decoded(stream);
  EXPECT_EQ(FirstError(items), nullptr);
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items.back().kind, ItemKind::FormFeed);
  EXPECT_EQ(FindHpgl(items, "MC").at(0)->numbers, (std::vector<double>{1, 240}));
  EXPECT_TRUE(FindHpgl(items, "LT").empty()) << "the solid line type is already known";
  // The sheet is 4800 × 6600 in its own orientation (the turned page's sizes swapped back),
  // one frame anchored at the sheet origin: plot x = x, y = 6600 - y.
  EXPECT_EQ(FindEscapes(items, "*p", 'X').at(0)->value, "50");
  EXPECT_EQ(FindEscapes(items, "*p", 'Y').at(0)->value, "60");
  EXPECT_EQ(FindEscapes(items, "*c", 'Y').at(0)->value, "7920.0");
  const double left = 0, top = 6600;
  const std::vector<LINE> expected = {
      {left + 1, top - 6599, 0, 6599},            // x = 1, bottom to top
      {left + 4798, top - 6599, 0, 6599},         // x = g·w - 2
      {left + 4799, top - 6598, -4799, 0},        // y = H - 2
      {left + 4799, top - (6600 - 3300 - 1), -4799, 0},  // y = H - h - 1
      {left + 4799, top - 1, -4799, 0},           // y = 1
  };
  const std::vector<LINE> lines = Lines(items);
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].x, expected[i].x) << "line " << i;
    EXPECT_EQ(lines[i].y, expected[i].y) << "line " << i;
    EXPECT_EQ(lines[i].dx, expected[i].dx) << "line " << i;
    EXPECT_EQ(lines[i].dy, expected[i].dy) << "line " << i;
  }
}

TEST_F(SheetEnd, BorderLineTypes) {
  struct Case {
    LONG border;
    std::string lineType;  // empty: none sent (solid is known after the set-up)
  };
  const Case cases[] = {{1, ""}, {2, "LT2,5,1;"}, {3, "LT2,2,1;"}, {4, "LT5,8,1;"}, {5, "LT6,10,1;"}, {9, ""}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_TRUE(InitHpgl(Pdev()));
    Take();
    SetTwoUp(cases[i].border);
    ASSERT_TRUE(FinishSheetDrawing(Pdev())) << "row " << i;
    const std::string stream = Take();
    if (cases[i].lineType.empty()) {
      EXPECT_EQ(stream.find("LT"), std::string::npos) << "row " << i;
    } else {
      EXPECT_NE(stream.find(cases[i].lineType), std::string::npos) << "row " << i;
    }
  }
}

TEST_F(SheetEnd, OnlyTheFormFeedWithoutBordersOrMarks) {
  struct Case {
    const char* name;
    std::function<void(SheetEnd&)> set;
  };
  const Case cases[] = {
      {"2-up without borders", [](SheetEnd& t) { t.SetTwoUp(0); }},
      {"plain sheet with a border setting", [](SheetEnd& t) { t.Pdev().devmode.dwPageBorder = 1; }},
      {"poster without marks", [](SheetEnd& t) { t.SetPoster(2, 2, 0); t.Pdev().devmode.EnlargeFlags = 0; }},
      // A custom poster grid of 0 × 0 tiles is one tile: no inner corners.
      {"poster of no tiles", [](SheetEnd& t) { t.SetPoster(0, 0, 3); }},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SetUp();
    cases[i].set(*this);
    ASSERT_TRUE(FinishSheetDrawing(Pdev())) << cases[i].name;
    EXPECT_EQ(Take(), "\x0C") << cases[i].name;
  }
}

TEST_F(SheetEnd, PosterMarksAtTheInnerCornersOfTheTile) {
  // The page area is the sheet: 4800 × 6600, the marks v = 100 in from its last dots.
  const double l = 100, r = 4799 - 100, t = 6600 - 100, b = 6600 - (6599 - 100);
  const double half = 70;  // 3 mm at 600 dpi
  struct Case {
    DWORD sheet;
    std::vector<std::pair<double, double>> crosses;  // plot points
  };
  const Case cases[] = {
      {0, {{l, b}, {r, t}, {r, b}}},  // first tile: right and bottom inner corners
      {3, {{l, t}, {l, b}, {r, t}}},  // last tile: left and top inner corners
      {4, {{l, b}, {r, t}, {r, b}}},  // the fifth sheet starts the poster again
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SetUp();
    Pdev().geometry.sheetOrigin = POINTL{0, 0};
    Pdev().document.cellOrigin = POINTL{0, 0};
    SetPoster(2, 2, cases[i].sheet);
    Pdev().hpgl.pageOrigin = POINTL{-4600, 0};  // the tile's own origin, set aside for the marks
    ASSERT_TRUE(FinishSheetDrawing(Pdev())) << "row " << i;
    EXPECT_EQ(Pdev().hpgl.pageOrigin.x, -4600) << "row " << i;
    const std::string stream = Take();
    if (i == 0) {
      EXPECT_TRUE(zktest::MatchesGoldenStream(Bytes(stream), "vector/poster_first_tile_marks"));
    }
    const auto items = Decoded(stream);
    EXPECT_EQ(FirstError(items), nullptr) << "row " << i;
    EXPECT_EQ(items.back().kind, ItemKind::FormFeed) << "row " << i;
    const std::vector<LINE> lines = Lines(items);
    ASSERT_EQ(lines.size(), 2 * cases[i].crosses.size()) << "row " << i;
    for (size_t k = 0; k < cases[i].crosses.size(); ++k) {
      const auto [x, y] = cases[i].crosses[k];
      const LINE& vertical = lines[2 * k];
      const LINE& horizontal = lines[2 * k + 1];
      EXPECT_EQ(vertical.x, x) << "row " << i << " cross " << k;
      EXPECT_EQ(vertical.y, y + half) << "row " << i << " cross " << k;
      EXPECT_EQ(vertical.dy, -2 * half) << "row " << i << " cross " << k;
      EXPECT_EQ(horizontal.x, x - half) << "row " << i << " cross " << k;
      EXPECT_EQ(horizontal.y, y) << "row " << i << " cross " << k;
      EXPECT_EQ(horizontal.dx, 2 * half) << "row " << i << " cross " << k;
    }
  }
}

TEST_F(SheetEnd, ColourPensAndTheRegistrationColour) {
  Pdev().devmode.ColorPrint = vectortest::kColourPrint;
  SetPoster(2, 1, 0);
  Pdev().devmode.dwRegistColor = 0x0000FF;  // red
  ASSERT_TRUE(FinishSheetDrawing(Pdev()));
  const auto items = Decoded(Take());
  EXPECT_EQ(FindEscapes(items, "&p", 'S').at(0)->value, "5");
  const auto pens = FindHpgl(items, "PC");
  ASSERT_FALSE(pens.empty());
  EXPECT_EQ(pens.back()->numbers, (std::vector<double>{1, 255, 0, 0}));
  EXPECT_FALSE(FindHpgl(items, "SV").empty());
}

}  // namespace
