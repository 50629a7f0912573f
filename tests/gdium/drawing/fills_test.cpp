// Fills without a source printed through the GDI client: PatBlt, FillRect, FillRgn and
// PaintRgn as HP-GL/2 rectangles and clip polygons on grey and colour pages, and the merge
// of an image laid over its mask.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdium/support/printed_job.h"
#include "gdium/vector/vector_fixture.h"
#include "support/golden_stream.h"

namespace {

using zkdecode::Item;
using zkdecode::ItemKind;
using zktest::ColourSetting;
using zktest::Find;
using zktest::InOrder;
using zktest::Instructions;
using zktest::Joined;

// The two numbers of an instruction such as "PU120,340".
POINTL Pair(const std::string& instruction) {
  const size_t comma = instruction.find(',');
  return POINTL{std::stoi(instruction.substr(2, comma - 2)), std::stoi(instruction.substr(comma + 1))};
}

// Region corners in device pixels (600 dpi).
constexpr RECT kWideLeft{600, 1800, 1800, 2400};
constexpr RECT kWideRight{2400, 1800, 3000, 3000};
constexpr RECT kThinLeft{600, 3300, 1800, 3310};
constexpr RECT kThinRight{2400, 3300, 3000, 3310};

HRGN TwoRectangles(const RECT& a, const RECT& b) {
  HRGN region = CreateRectRgn(a.left, a.top, a.right, a.bottom);
  HRGN second = CreateRectRgn(b.left, b.top, b.right, b.bottom);
  CombineRgn(region, region, second, RGN_OR);
  DeleteObject(second);
  return region;
}

// FillRect as the window system does it: a PatBlt of the brush (this binary does not link
// the window system).
void FillRectWith(HDC dc, const RECT& rect, HBRUSH brush) {
  HGDIOBJ old = SelectObject(dc, brush);
  PatBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, PATCOPY);
  SelectObject(dc, old);
}

// One page of every kind of fill without a source.
void FillsPage(HDC dc) {
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 255));
  HGDIOBJ old = SelectObject(dc, black);
  PatBlt(dc, 600, 600, 1200, 300, PATCOPY);
  const RECT solid{600, 1200, 1000, 1400};
  FillRectWith(dc, solid, red);
  const RECT hatched{1200, 1200, 1500, 1500};
  FillRectWith(dc, hatched, hatch);
  HRGN wide = TwoRectangles(kWideLeft, kWideRight);
  FillRgn(dc, wide, red);
  HRGN thin = TwoRectangles(kThinLeft, kThinRight);
  SetROP2(dc, R2_MASKPEN);
  PaintRgn(dc, thin);
  SetROP2(dc, R2_COPYPEN);
  SelectObject(dc, old);
  for (HGDIOBJ object : {static_cast<HGDIOBJ>(black), static_cast<HGDIOBJ>(red), static_cast<HGDIOBJ>(hatch),
                         static_cast<HGDIOBJ>(wide), static_cast<HGDIOBJ>(thin)}) {
    DeleteObject(object);
  }
}

using PrintedFills = zktest::PrintedJobTest;

// PatBlt and FillRect are "PU" + "RR" with the merge of their operation; the hatch fills
// with its pattern; the wide two-rectangle region is one polygon inside an input window on
// its bounds; the thin one, under the mask pen, is a rectangle per part.
TEST_F(PrintedFills, EveryFillWithoutSourceOnGreyAndColourPages) {
  struct Case {
    const char* name;
    SHORT mode;
    std::vector<std::string> order;
    const char* golden;
  };
  const Case cases[] = {
      {"grey",
       vectortest::kGreyPrint,
       {"MC1,240", "FT*", "PU*", "RR1200,-300", "PU*", "RR400,-200", "FT22,*", "PU*", "RR300,-300", "IW*", "PU*",
        "PM0", "PM2", "FP0", "MC1,160", "PU*", "RR1200,-10", "PU*", "RR600,-10"},
       "drawing/fills/grey"},
      {"colour",
       vectortest::kColourPrint,
       {"MC1,240", "FT1", "PU*", "RR1200,-300", "PU*", "RR400,-200", "FT22,*", "PU*", "RR300,-300", "IW*", "FT1",
        "PU*", "PM0", "PM2", "FP0", "MC1,160", "PU*", "RR1200,-10", "PU*", "RR600,-10"},
       "drawing/fills/colour"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const zktest::PrintedJob job = Print(zktest::kVectorColourModel, ColourSetting(c.mode), {FillsPage});
    ASSERT_TRUE(job.printed) << "row " << i << " " << c.name << ": " << job.failure;
    EXPECT_EQ(zkdecode::FirstError(job.items), nullptr) << "row " << i;
    const std::vector<std::string> written = Instructions(job.items);
    EXPECT_TRUE(InOrder(written, c.order)) << "row " << i << " " << c.name;

    // The input window spans the wide region's bounds: from the plot point of the first
    // figure's corner (600, 1800) to the last dots inside (2999, 2999).
    const size_t window = Find(written, "IW*");
    const size_t corner = Find(written, "PU*", window);
    ASSERT_LT(corner, written.size()) << "row " << i;
    const POINTL first = Pair(written[corner]);
    const std::string expectedWindow = "IW" + std::to_string(first.x) + "," + std::to_string(first.y - 1199) + "," +
                                       std::to_string(first.x + 2399) + "," + std::to_string(first.y);
    EXPECT_EQ(written[window], expectedWindow) << "row " << i;

    // The two thin parts lie 1800 dots apart on one line.
    const size_t thinMerge = Find(written, "MC1,160");
    const size_t left = Find(written, "PU*", thinMerge);
    const size_t right = Find(written, "PU*", left + 1);
    ASSERT_LT(right, written.size()) << "row " << i;
    EXPECT_EQ(Pair(written[right]).x - Pair(written[left]).x, 1800) << "row " << i;
    EXPECT_EQ(Pair(written[right]).y, Pair(written[left]).y) << "row " << i;

    // Colour pages fill from palette 5.
    const std::vector<const Item*> palettes = zkdecode::FindEscapes(job.items, "&p", 'S');
    if (c.mode == vectortest::kColourPrint) {
      ASSERT_FALSE(palettes.empty()) << "row " << i;
      EXPECT_EQ(palettes.back()->value, "5") << "row " << i;
    }
    EXPECT_TRUE(zktest::MatchesGoldenStream(job.Bytes(), c.golden)) << "row " << i;
  }
}

// An image over its mask: SRCAND then SRCINVERT at one origin prints as SRCPAINT, the first
// blits of a job included; SRCINVERT, SRCAND, SRCINVERT at one origin stays XOR.
TEST_F(PrintedFills, AnImageOverItsMaskIsPaintedUnlessItInvertsAgain) {
  struct Case {
    const char* name;
    std::vector<DWORD> sequence;
    std::vector<std::string> merges;
  };
  const Case cases[] = {
      {"and, invert", {SRCAND, SRCINVERT}, {"MC1,136", "MC1,238"}},
      {"invert, and, invert", {SRCINVERT, SRCAND, SRCINVERT}, {"MC1,102", "MC1,136", "MC1,102"}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const zktest::PrintedJob job = Print(zktest::kVectorColourModel, ColourSetting(vectortest::kColourPrint), {[&c](HDC dc) {
                                           const HDC memory = CreateCompatibleDC(dc);
                                           const HBITMAP bitmap = CreateCompatibleBitmap(dc, 8, 8);
                                           const HGDIOBJ old = SelectObject(memory, bitmap);
                                           PatBlt(memory, 0, 0, 8, 8, WHITENESS);
                                           for (const DWORD rop : c.sequence)
                                             EXPECT_TRUE(BitBlt(dc, 100, 100, 8, 8, memory, 0, 0, rop));
                                           SelectObject(memory, old);
                                           DeleteObject(bitmap);
                                           DeleteDC(memory);
                                         }});
    ASSERT_TRUE(job.printed) << "row " << i << ": " << job.failure;
    std::vector<std::string> merges;
    for (const std::string& instruction : Instructions(job.items))
      if (instruction.starts_with("MC") && instruction != "MC1,240") merges.push_back(instruction);
    EXPECT_EQ(merges, c.merges) << "row " << i << " " << c.name;
  }
}

}  // namespace
