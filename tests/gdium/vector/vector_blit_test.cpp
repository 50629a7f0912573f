// The bit-block and paint hooks of the vector pipeline on a PDEV built by hand: the page
// clip, the calls that write nothing, and the rectangles and polygons of fills without a
// source.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "raster/blit_hooks.h"
#include "raster/clip_to_page.h"
#include "vector/plot_coordinates.h"
#include "vector_fixture.h"
#include "zk/engine.h"

namespace {

using vectortest::VectorTest;

constexpr WORD kDriverExpand = 0x1;
constexpr DWORD kPosterLayout = 2;
constexpr ROP4 kPatCopy = 0xF0F0;
constexpr COLORREF kBlack = 0x000000;

// The HP-GL/2 instructions of a stream with these mnemonics, as "RR300,-60".
std::vector<std::string> Instructions(const std::vector<zkdecode::Item>& items,
                                      std::initializer_list<std::string_view> mnemonics) {
  std::vector<std::string> out;
  for (const zkdecode::Item& item : items) {
    if (item.kind != zkdecode::ItemKind::Hpgl) continue;
    if (std::find(mnemonics.begin(), mnemonics.end(), item.text) != mnemonics.end())
      out.push_back(item.text + item.detail);
  }
  return out;
}

std::string Plotted(const char* mnemonic, POINTL point) {
  return std::string(mnemonic) + std::to_string(point.x) + "," + std::to_string(point.y);
}

class VectorBlitTest : public VectorTest {
 protected:
  void SetUp() override {
    VectorTest::SetUp();
    Pdev().surface = reinterpret_cast<HSURF>(&device_);
    device_.hsurf = Pdev().surface;
    device_.dhpdev = reinterpret_cast<DHPDEV>(&Pdev());
    device_.iType = STYPE_DEVICE;
    device_.sizlBitmap = vectortest::kPage;
  }

  BOOL Blit(RECTL destination, CLIPOBJ* clip, BRUSHOBJ* brush, ROP4 rop4, SURFOBJ* source = nullptr,
            SURFOBJ* target = nullptr) {
    POINTL origin{0, 0};
    return VectorBitBlt(Pdev(), target ? target : &device_, source, nullptr, clip, nullptr, &destination,
                        source ? &origin : nullptr, nullptr, brush, &origin, rop4);
  }
  // Everything written so far, back in PCL so that the next call enters HP-GL/2 again.
  std::string Written() {
    EXPECT_TRUE(SetHpglMode(Pdev(), FALSE));
    return Take();
  }
  BRUSHOBJ* SolidBrush(COLORREF colour) { return (brush_ = zk::engine::Brush::Solid(colour, colour)).Prepare(&device_); }

  SURFOBJ device_{};
  zk::engine::Brush brush_;
};

// The clip a blit draws through: a rectangle made from the destination when the caller
// gives none, the bounds pulled in to the page in printer dots (page origin and scaling
// applied), the caller's bounds given back afterwards; a blit off the page is dropped.
TEST_F(VectorBlitTest, PageClipPullsTheBoundsInAndGivesThemBack) {
  struct Case {
    const char* name;
    RECTL bounds;
    bool callerClip;
    LONG scaling;  // per mille with the driver's expansion; 0 without it
    POINTL pageOrigin;
    RECTL expected;  // all zero: dropped
  };
  const Case cases[] = {
      {"inside, no clip", {100, 200, 400, 300}, false, 0, {0, 0}, {100, 200, 400, 300}},
      {"beyond the right and bottom", {4000, 6000, 5000, 7000}, true, 0, {0, 0}, {4000, 6000, 4800, 6600}},
      {"beyond the left and top", {-50, -10, 20, 30}, true, 0, {0, 0}, {0, 0, 20, 30}},
      {"page origin moves the edge", {50, 0, 200, 10}, true, 0, {-100, 0}, {100, 0, 200, 10}},
      {"scaled: the excess in device units", {9000, 0, 10000, 10}, true, 500, {0, 0}, {9000, 0, 9600, 10}},
      {"made clip is ordered", {400, 300, 100, 200}, false, 0, {0, 0}, {100, 200, 400, 300}},
      {"below the page", {0, 6601, 10, 6700}, true, 0, {0, 0}, {}},
      {"right of the page", {4801, 0, 4900, 10}, false, 0, {0, 0}, {}},
      {"left of the page", {-100, 0, 0, 10}, true, 0, {0, 0}, {}},
      {"moved off by the origin", {0, 0, 100, 10}, true, 0, {-100, 0}, {}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    PDEV& pdev = Pdev();
    pdev.devmode.DetailFlags = c.scaling ? kDriverExpand : 0;
    pdev.geometry.scaling = c.scaling ? c.scaling : 1000;
    pdev.hpgl.pageOrigin = c.pageOrigin;
    CLIPOBJ caller{};
    caller.iDComplexity = DC_RECT;
    caller.rclBounds = c.bounds;
    {
      const PageClip page(pdev, c.bounds, c.callerClip ? &caller : nullptr);
      const bool dropped = c.expected.right == 0 && c.expected.bottom == 0;
      ASSERT_EQ(page.clip() == nullptr, dropped) << "row " << i << " " << c.name;
      if (!dropped) {
        EXPECT_EQ(page.clip() == &caller, c.callerClip) << "row " << i;
        const RECTL& got = page.clip()->rclBounds;
        EXPECT_EQ(got.left, c.expected.left) << "row " << i << " " << c.name;
        EXPECT_EQ(got.top, c.expected.top) << "row " << i << " " << c.name;
        EXPECT_EQ(got.right, c.expected.right) << "row " << i << " " << c.name;
        EXPECT_EQ(got.bottom, c.expected.bottom) << "row " << i << " " << c.name;
        EXPECT_EQ(page.clip()->iDComplexity, DC_RECT) << "row " << i;
      }
    }
    EXPECT_EQ(caller.rclBounds.left, c.bounds.left) << "row " << i << ": bounds given back";
    EXPECT_EQ(caller.rclBounds.bottom, c.bounds.bottom) << "row " << i << ": bounds given back";
  }
}

// A destination entirely below the page: refused outside the collection of N-up cells or
// poster tiles, accepted inside it; nothing written either way.
TEST_F(VectorBlitTest, ABlitBelowThePageWritesNothing) {
  struct Case {
    const char* name;
    LONG nupColumns;
    DWORD finishing;
    BOOL result;
  };
  const Case cases[] = {{"normal page", 1, 0, FALSE}, {"2-up", 2, 0, TRUE}, {"poster", 1, kPosterLayout, TRUE}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    Pdev().geometry.nupColumns = cases[i].nupColumns;
    Pdev().devmode.dwFinishingMode = cases[i].finishing;
    EXPECT_EQ(Blit({100, 7000, 200, 7100}, nullptr, SolidBrush(kBlack), kPatCopy), cases[i].result)
        << "row " << i << " " << cases[i].name;
    EXPECT_EQ(Take(), "") << "row " << i;
  }
}

// Calls that end before anything is written: the output failed, drawing suppressed, and
// a source copy through a mask that is not there.
TEST_F(VectorBlitTest, CallsThatWriteNothing) {
  SURFOBJ memory{};
  struct Case {
    const char* name;
    DWORD flags;
    ROP4 rop4;
    bool onMemory;
    BOOL result;
  };
  const Case cases[] = {
      {"output failed", kDocOutputFailed, kPatCopy, false, FALSE},
      {"drawing suppressed", kDocTextSuppressed, kPatCopy, false, TRUE},
      {"masked copy without mask", 0, 0xCCAA, false, TRUE},
      {"masked copy without mask, memory bitmap", 0, 0xCCAA, true, TRUE},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    Pdev().flags = c.flags;
    EXPECT_EQ(Blit({10, 10, 100, 100}, nullptr, SolidBrush(kBlack), c.rop4, nullptr, c.onMemory ? &memory : nullptr),
              c.result)
        << "row " << i << " " << c.name;
    EXPECT_EQ(Take(), "") << "row " << i << " " << c.name;
  }
}

// A solid fill: the merge, then "PU" at each rectangle's top-left plot point and "RR" with
// the extents between its transformed corners; an extent the scaling takes to 0 stays one
// dot.
TEST_F(VectorBlitTest, SolidFillsAreRectanglesAtTheirPlotPoints) {
  struct Case {
    const char* name;
    RECTL destination;
    RECTL clip;  // all zero: none
    LONG scaling;
    POINTL corner;
    std::string rr;
  };
  const Case cases[] = {
      {"plain", {100, 200, 400, 260}, {}, 0, {100, 200}, "RR300,-60"},
      {"cut by a rectangle clip", {100, 200, 400, 260}, {150, 0, 4800, 250}, 0, {150, 200}, "RR250,-50"},
      {"halved", {100, 200, 400, 260}, {}, 500, {100, 200}, "RR150,-30"},
      {"scaled to nothing stays a dot", {100, 200, 103, 202}, {}, 100, {100, 200}, "RR1,-1"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    Pdev().devmode.DetailFlags = c.scaling ? kDriverExpand : 0;
    Pdev().geometry.scaling = c.scaling ? c.scaling : 1000;
    CLIPOBJ clip{};
    clip.iDComplexity = DC_RECT;
    clip.rclBounds = c.clip;
    ASSERT_TRUE(Blit(c.destination, c.clip.right ? &clip : nullptr, SolidBrush(kBlack), kPatCopy))
        << "row " << i << " " << c.name;
    const std::vector<std::string> expected = {Plotted("PU", PlotPoint(Pdev(), c.corner)), c.rr};
    EXPECT_EQ(Instructions(Decoded(Written()), {"PU", "RR"}), expected) << "row " << i << " " << c.name;
  }
}

// A complex clip over a small destination is filled rectangle by rectangle inside an input
// window on the clip bounds; over a larger one it goes out as one polygon filled
// even-odd.
TEST_F(VectorBlitTest, ComplexClipsAreFilledInsideTheirInputWindow) {
  const std::vector<RECTL> thin = {{100, 100, 300, 110}, {500, 105, 600, 112}};
  zk::engine::Clip thinRegion(thin);
  CLIPOBJ* thinClip = thinRegion.Prepare(RECTL{0, 0, 4800, 6600});
  ASSERT_NE(thinClip, nullptr);
  ASSERT_EQ(thinClip->iDComplexity, DC_COMPLEX);
  ASSERT_TRUE(Blit(thinClip->rclBounds, thinClip, SolidBrush(kBlack), kPatCopy));
  // The window's corners are the last dots inside the bounds.
  const POINTL lowLeft = PlotPoint(Pdev(), {100, 111});
  const POINTL highRight = PlotPoint(Pdev(), {599, 100});
  const std::string window = "IW" + std::to_string(lowLeft.x) + "," + std::to_string(lowLeft.y) + "," +
                             std::to_string(highRight.x) + "," + std::to_string(highRight.y);
  std::vector<std::string> seen = Instructions(Decoded(Written()), {"IW", "MC", "PU", "RR", "PM", "FP"});
  // The region's bands may split the rectangles; every piece lies inside one of them.
  ASSERT_GE(seen.size(), 6u);
  EXPECT_EQ(seen[0], window);
  EXPECT_EQ(seen[1], "MC1,240");
  EXPECT_EQ(seen[2], Plotted("PU", PlotPoint(Pdev(), {100, 100})));
  EXPECT_EQ(seen[3], "RR200,-5");
  EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const std::string& s) { return s.starts_with("PM"); }), 0);

  const std::vector<RECTL> large = {{100, 100, 300, 200}, {500, 150, 600, 400}};
  zk::engine::Clip largeRegion(large);
  CLIPOBJ* largeClip = largeRegion.Prepare(RECTL{0, 0, 4800, 6600});
  ASSERT_NE(largeClip, nullptr);
  ASSERT_TRUE(Blit(largeClip->rclBounds, largeClip, SolidBrush(kBlack), kPatCopy));
  seen = Instructions(Decoded(Written()), {"IW", "PM", "FP", "RR"});
  ASSERT_GE(seen.size(), 4u);
  EXPECT_TRUE(seen[0].starts_with("IW")) << seen[0];
  EXPECT_EQ(seen[1], "PM0");
  EXPECT_EQ(seen[seen.size() - 2], "PM2");
  EXPECT_EQ(seen.back(), "FP0");
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "RR"), 0);
}

// DrvPaint: the clip bounds (the whole surface for a clip without bounds) filled with the
// brush under the mix's two R2 codes; a background code of 0 takes the foreground's.
TEST_F(VectorBlitTest, PaintMergesByTheMix) {
  struct Case {
    const char* name;
    MIX mix;
    bool clip;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"copy pen, clip bounds", R2_COPYPEN | R2_COPYPEN << 8, true, {"MC1,240", "RR200,-100"}},
      {"mask pen, whole surface", R2_MASKPEN | R2_MASKPEN << 8, false, {"MC1,160", "RR4800,-6600"}},
      {"no background code", R2_NOTCOPYPEN, true, {"MC1,15", "RR200,-100"}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    CLIPOBJ clip{};
    clip.iDComplexity = DC_RECT;
    clip.rclBounds = RECTL{300, 400, 500, 500};
    ASSERT_TRUE(VectorPaint(Pdev(), &device_, c.clip ? &clip : nullptr, SolidBrush(kBlack), nullptr, c.mix))
        << "row " << i << " " << c.name;
    EXPECT_EQ(Instructions(Decoded(Written()), {"MC", "RR"}), c.expected) << "row " << i << " " << c.name;
  }
}

}  // namespace
