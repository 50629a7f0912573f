// N-up, poster and booklet sheets printed whole: the cell set-ups with their anchors, the
// borders and registration marks, and the form feeds that end the sheets.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gdium/support/printed_job.h"
#include "support/golden_stream.h"

namespace {

using zkdecode::Item;
using zkdecode::ItemKind;
using zktest::PrintedJob;
using zktest::PrintedJobTest;

// The items of each sheet: everything up to and including its form feed.
std::vector<std::vector<Item>> SplitSheets(const std::vector<Item>& items) {
  std::vector<std::vector<Item>> sheets(1);
  for (const Item& item : items) {
    sheets.back().push_back(item);
    if (item.kind == ItemKind::FormFeed) sheets.emplace_back();
  }
  sheets.pop_back();  // what follows the last form feed is the job's end
  return sheets;
}

// The picture-frame anchors (ESC*c0T) of a stream, each at the PCL cursor before it.
std::vector<std::pair<long, long>> Anchors(const std::vector<Item>& items) {
  std::vector<std::pair<long, long>> anchors;
  long x = -1, y = -1;
  for (const Item& item : items) {
    if (item.kind != ItemKind::Escape) continue;
    if (item.prefix == "*p") (item.letter == 'X' ? x : y) = std::stol(item.value);
    if (item.prefix == "*c" && item.letter == 'T' && item.value == "0") anchors.emplace_back(x, y);
  }
  return anchors;
}

// The sheet's own lines: each a PU at one end followed by PE with the move to the other.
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

std::vector<zktest::PageDrawing> EmptyPages(size_t count) {
  return std::vector<zktest::PageDrawing>(count, [](HDC) {});
}

class Sheets : public PrintedJobTest {};

// N-up sheets of 2, 4, 9 and 16 cells, each page empty: one page set-up, a cell block with
// its own anchor for every further page, then the borders in the line type of
// dwPageBorder round and between the cells, and one form feed.
TEST_F(Sheets, NupSheetsWithBorders) {
  struct Case {
    const char* golden;
    DWORD multipage;
    long columns, rows;  // on the portrait sheet
    LONG border;
    const char* lineType;  // as decoded; empty for solid
  };
  const Case cases[] = {
      {"drawing/sheets/nup_2_solid", 1, 1, 2, 1, ""},
      {"drawing/sheets/nup_4_dashed", 2, 2, 2, 2, "2,5,1"},
      {"drawing/sheets/nup_9_dotted", 5, 3, 3, 3, "2,2,1"},
      {"drawing/sheets/nup_16_dash_dot", 6, 4, 4, 4, "5,8,1"},
  };
  for (const Case& c : cases) {
    const size_t cells = static_cast<size_t>(c.columns * c.rows);
    const PrintedJob job = Print(
        zktest::kVectorColourModel,
        [&](DRVDEVMODE& dm) {
          dm.multipage = c.multipage;
          dm.dwPageBorder = c.border;
        },
        EmptyPages(cells));
    ASSERT_TRUE(job.printed) << c.golden << ": " << job.failure;
    EXPECT_TRUE(zktest::MatchesGoldenStream(job.Bytes(), c.golden));
    EXPECT_EQ(FirstError(job.items), nullptr) << c.golden;

    const auto sheets = SplitSheets(job.items);
    ASSERT_EQ(sheets.size(), 1u) << c.golden << ": the cells share one sheet";
    EXPECT_EQ(FindEscapes(job.items, "&l", 'H').size(), 1u) << c.golden << ": one source for the sheet";
    // One anchor per cell, each at its own place, and the borders' frame at the sheet's.
    const auto anchors = Anchors(job.items);
    ASSERT_EQ(anchors.size(), cells + 1) << c.golden;
    const std::set<std::pair<long, long>> cellAnchors(anchors.begin(), anchors.end() - 1);
    EXPECT_EQ(cellAnchors.size(), cells) << c.golden;

    const auto lines = Lines(job.items);
    ASSERT_EQ(lines.size(), static_cast<size_t>(c.columns + 1 + c.rows + 1)) << c.golden;
    size_t vertical = 0;
    for (const LINE& line : lines) vertical += line.dx == 0 ? 1 : 0;
    EXPECT_EQ(vertical, static_cast<size_t>(c.columns + 1)) << c.golden;
    const auto lineTypes = FindHpgl(job.items, "LT");
    ASSERT_FALSE(lineTypes.empty()) << c.golden;
    EXPECT_EQ(lineTypes.back()->detail, c.lineType) << c.golden;
  }
}

// A 2 × 2 poster printed on four sheets: three crosses (six lines) at the first tile's
// right and bottom inner corners, and at the last tile's left and top inner corners only.
TEST_F(Sheets, PosterTilesWithRegistrationMarks) {
  const PrintedJob job = Print(
      zktest::kVectorColourModel,
      [](DRVDEVMODE& dm) {
        dm.dwFinishingMode = 2;
        dm.Enlarge = 1;  // four tiles
        dm.EnlargeFlags |= 0x4;
      },
      EmptyPages(4));
  ASSERT_TRUE(job.printed) << job.failure;
  EXPECT_TRUE(zktest::MatchesGoldenStream(job.Bytes(), "drawing/sheets/poster_2x2_marks"));
  EXPECT_EQ(FirstError(job.items), nullptr);
  const auto sheets = SplitSheets(job.items);
  ASSERT_EQ(sheets.size(), 4u);

  // The crosses' centres: a vertical line starts half a mark above its centre.
  const auto centres = [](const std::vector<Item>& sheet) {
    std::vector<std::pair<double, double>> points;
    for (const LINE& line : Lines(sheet))
      if (line.dx == 0) points.emplace_back(line.x, line.y + line.dy / 2);
    return points;
  };
  const auto first = centres(sheets[0]);
  const auto last = centres(sheets[3]);
  ASSERT_EQ(first.size(), 3u);
  ASSERT_EQ(last.size(), 3u);
  const double left = std::min(first[0].first, last[0].first);
  double right = 0, top = 0, bottom = 1e9;
  for (const auto& [x, y] : first) right = std::max(right, x);
  for (const auto& [x, y] : last) top = std::max(top, y);
  for (const auto& [x, y] : first) bottom = std::min(bottom, y);
  // First tile: bottom left, top right, bottom right (plotter y points up).
  EXPECT_EQ(first, (std::vector<std::pair<double, double>>{{left, bottom}, {right, top}, {right, bottom}}));
  // Last tile: top left, bottom left, top right.
  EXPECT_EQ(last, (std::vector<std::pair<double, double>>{{left, top}, {left, bottom}, {right, top}}));
  for (const auto& sheet : sheets) EXPECT_EQ(sheet.back().kind, ItemKind::FormFeed);
}

// A booklet of four pages: two sheet sides of two pages, each page anchored at one of the
// two halves of the side, the second side turned over the fold.
TEST_F(Sheets, BookletPagesOnTheHalvesOfEachSide) {
  const PrintedJob job = Print(
      zktest::kVectorColourModel, [](DRVDEVMODE& dm) { dm.dwFinishingMode = 1; }, EmptyPages(4));
  ASSERT_TRUE(job.printed) << job.failure;
  EXPECT_TRUE(zktest::MatchesGoldenStream(job.Bytes(), "drawing/sheets/booklet_4_pages"));
  EXPECT_EQ(FirstError(job.items), nullptr);
  const auto sheets = SplitSheets(job.items);
  ASSERT_EQ(sheets.size(), 2u);
  // A page centred across the fold starts in the first half of the frame's width.
  const double dotsPerInch = std::stod(FindEscapes(job.items, "&u", 'D').at(0)->value);
  const double frameWidth = std::stod(FindEscapes(job.items, "*c", 'X').at(0)->value) * dotsPerInch / 720;
  for (size_t side = 0; side < sheets.size(); ++side) {
    const auto anchors = Anchors(sheets[side]);
    ASSERT_EQ(anchors.size(), 2u) << "side " << side;
    EXPECT_NE(anchors[0], anchors[1]) << "side " << side << ": the pages take both halves";
    for (const auto& [x, y] : anchors) EXPECT_LT(2 * x, frameWidth) << "side " << side;
  }
  const auto sides = FindEscapes(job.items, "&a", 'G');
  ASSERT_EQ(sides.size(), 2u);
  EXPECT_EQ(sides[0]->value, "1");
  EXPECT_EQ(sides[1]->value, "0");
}

}  // namespace
