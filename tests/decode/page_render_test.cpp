// The page renderer on hand-written streams: a one-inch page at 100 pixels per inch whose
// PCL unit is one pixel and whose HP-GL/2 user unit is one pixel (y up from the bottom
// edge), so that every expected pixel can be read off the stream.
#include "support/page_render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "decode_test_support.h"

namespace {

using decodetest::Bytes;
using decodetest::J;

constexpr int kSize = 100;

const std::string kPreamble =
    "{ESC}E{ESC}&u100D{ESC}*c720x720Y{ESC}*p0x0Y{ESC}*c0T{ESC}%0BINIP0,0,1016,1016;SC0,100,0,100;SP1;";

zkrender::RenderedJob Render(const Bytes& stream) {
  return zkrender::RenderJob(zkdecode::Decode(stream), {.resolution = 100, .width = kSize, .height = kSize});
}

// One page drawn by `hpgl` after the preamble.
zkrender::RenderedJob RenderHpgl(const std::string& hpgl) { return Render(J(kPreamble + hpgl + "{ESC}%0A{FF}")); }

// The encoded-polyline digits of relative moves.
std::string Pe(std::initializer_list<int> values) {
  std::string digits;
  for (const int n : values) {
    unsigned m = 2 * static_cast<unsigned>(std::abs(n)) + (n < 0 ? 1 : 0);
    for (; m >= 64; m /= 64) digits += static_cast<char>(m % 64 + 63);
    digits += static_cast<char>(m + 191);
  }
  return "PE" + digits + ";";
}

struct Box {
  int x0, y0, x1, y1;  // page pixels, y down, right and bottom exclusive
};

// Pixels whose ink differs from "inside the box".
int Mismatches(const zkrender::InkPage& page, Box box) {
  int wrong = 0;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) {
      const bool inside = x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1;
      wrong += page.At(x, y) != inside;
    }
  }
  return wrong;
}

const zkrender::InkPage& OnlyPage(const zkrender::RenderedJob& job) {
  static const zkrender::InkPage kEmpty;
  EXPECT_EQ(job.error, "");
  EXPECT_EQ(job.pages.size(), 1u);
  return job.pages.empty() ? kEmpty : job.pages[0];
}

// Fills that must cover exactly one box of pixels. User (x, y) is page pixel (x, 100 - y).
TEST(PageRender, FillsCoverExactlyTheirArea) {
  const std::string square = "PU10,10;PM0;" + Pe({30, 0, 0, 30, -30, 0}) + "PM2;";
  const struct {
    std::string hpgl;
    Box box;
  } kCases[] = {
      {"PU10,10;RR20,30;", {10, 60, 30, 90}},
      {square + "FP;", {10, 60, 40, 90}},
      // A Bézier sub-path whose control points lie on the edge it draws.
      {"PU10,10;PM0;PDBZ20,10,30,10,40,10;" + Pe({0, 30, -30, 0}) + "PM2;FP;", {10, 60, 40, 90}},
      // The input window clips the fill; IW's corners are user units.
      {"IW20,20,30,80;PU10,10;RR50,50;", {20, 40, 30, 80}},
      // A white fill erases in opaque mode.
      {"TR0;PU10,10;RR40,40;FT10,0;PU20,10;RR30,40;", {10, 50, 20, 90}},
      // Nothing at all is drawn with a white pen in transparent mode, nor with white screens.
      {"PU10,10;RR20,20;TR;PC1,255,255,255;RR40,40;", {10, 70, 30, 90}},
      // A pattern fill is ink whatever the pen.
      {"SP0;FT22,256;PU10,10;RR20,30;", {10, 60, 30, 90}},
      // Turned by 90 degrees inside the frame: user (x, y) lands at frame (100 - y, x).
      {"RO90;PU10,10;RR20,30;", {60, 70, 90, 90}},
  };
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const zkrender::RenderedJob job = RenderHpgl(kCases[i].hpgl);
    EXPECT_EQ(job.error, "") << "row " << i;
    ASSERT_EQ(job.pages.size(), 1u) << "row " << i;
    EXPECT_EQ(Mismatches(job.pages[0], kCases[i].box), 0) << "row " << i;
  }
}

TEST(PageRender, FillRulesTellEvenOddFromNonZero) {
  // Two squares drawn the same way round: the inner one is a hole only under even-odd.
  const std::string nested =
      "PU10,10;PM0;" + Pe({60, 0, 0, 60, -60, 0}) + "PM1;PU30,30;" + Pe({20, 0, 0, 20, -20, 0}) + "PM2;";
  const zkrender::InkPage evenOdd = OnlyPage(RenderHpgl(nested + "FP0;"));
  const zkrender::InkPage nonZero = OnlyPage(RenderHpgl(nested + "FP1;"));
  EXPECT_FALSE(evenOdd.At(40, 60));
  EXPECT_TRUE(nonZero.At(40, 60));
  EXPECT_EQ(evenOdd.CountInk(0, 0, kSize, kSize), 60u * 60 - 20 * 20);
  EXPECT_EQ(nonZero.CountInk(0, 0, kSize, kSize), 60u * 60);
}

TEST(PageRender, CircleUnderAnAnisotropicScaleIsTheEllipseOfItsBox) {
  // The box 0..100 × 25..75 in user units is 0..1016 × 254..762 plotter units.
  const zkrender::InkPage page =
      OnlyPage(RenderHpgl("IP0,254,1016,762;SC0,2,0,2;PU1,1;PM0;CI1;PM2;IP0,0,1016,1016;SC0,100,0,100;FP;"));
  EXPECT_TRUE(page.At(50, 50));
  EXPECT_TRUE(page.At(2, 50));
  EXPECT_TRUE(page.At(50, 27));
  EXPECT_FALSE(page.At(3, 27));  // near a corner of the box
  EXPECT_EQ(page.CountInk(0, 0, kSize, 25) + page.CountInk(0, 75, kSize, kSize), 0u);
  const double area = std::acos(-1.0) * 50 * 25;
  EXPECT_NEAR(static_cast<double>(page.CountInk(0, 0, kSize, kSize)), area, area * 0.02);
}

TEST(PageRender, StrokesHaveThePenWidthAndLineEnds) {
  // 2.54 mm is ten pixels.
  const zkrender::InkPage butt = OnlyPage(RenderHpgl("PW2.54;PU20,50;PD80,50;"));
  EXPECT_EQ(Mismatches(butt, {20, 45, 80, 55}), 0);
  const zkrender::InkPage round = OnlyPage(RenderHpgl("PW2.54;LA1,4;PU20,50;PD80,50;"));
  EXPECT_TRUE(round.At(17, 50));
  EXPECT_FALSE(round.At(14, 50));
  EXPECT_NEAR(static_cast<double>(round.CountInk(0, 0, kSize, kSize)), 600 + std::acos(-1.0) * 25, 8);
  // An encoded polyline and a Bézier through (50, 35) in user units, edged thin.
  const zkrender::InkPage curve = OnlyPage(RenderHpgl("PU10,20;PDBZ30,40,70,40,90,20;"));
  EXPECT_TRUE(curve.CountInk(49, 63, 52, 67) > 0);
  EXPECT_EQ(curve.CountInk(40, 75, 60, 85), 0u);  // the chord is not drawn
  // EP edges the polygon buffer: the outline is ink, the inside is not.
  const zkrender::InkPage edged = OnlyPage(RenderHpgl("PW1;PU10,10;PM0;" + Pe({60, 0, 0, 60, -60, 0}) + "PM2;EP;"));
  EXPECT_TRUE(edged.At(40, 90));
  EXPECT_TRUE(edged.At(10, 50));
  EXPECT_FALSE(edged.At(40, 50));
  // A thin line lies along the pixel edge its coordinate names, or, with pixels placed at
  // the centres of the grid (PP1), on the pixel row below it.
  EXPECT_EQ(Mismatches(OnlyPage(RenderHpgl("PW0.1;PU20,50;PD80,50;")), {20, 49, 80, 50}), 0);
  EXPECT_EQ(Mismatches(OnlyPage(RenderHpgl("PP1;PW0.1;PU20,50;PD80,50;")), {20, 50, 80, 51}), 0);
  // White screened vectors draw nothing.
  EXPECT_EQ(OnlyPage(RenderHpgl("SV1,0;PW2.54;PU20,50;PD80,50;")).CountInk(0, 0, kSize, kSize), 0u);
}

// A raster image: palette, cursor, optional scaling, rows through the decoder.
TEST(PageRender, RasterImagesPaintTheirNonWhitePixels) {
  const std::string indexed = "{ESC}*v6W" + std::string("\x00\x01\x01\x01\x01\x01", 6) +
                              "{ESC}*v1a1b1c0I{ESC}*v0a0b0c1I{ESC}*t100R{ESC}*p20x30Y";
  const std::string rgb = "{ESC}*v6W" + std::string("\x02\x03\x08\x08\x08\x08", 6) + "{ESC}*t100R{ESC}*p20x30Y";
  const struct {
    std::string stream;
    Box box;
  } kCases[] = {
      // Two rows of bits 0 0 1 1: index 1 is black, the white pixels are left alone.
      {indexed + "{ESC}*r4S{ESC}*r1A{ESC}*b0M{ESC}*b1W\x30{ESC}*b1W\x30{ESC}*rC", {22, 30, 24, 32}},
      // Scaled to 10 × 5 pixels: a two-pixel row whose first pixel is black.
      {indexed + "{ESC}*r2S{ESC}*r1T{ESC}*t72H{ESC}*t36V{ESC}*r3A{ESC}*b1W\x80{ESC}*rC", {20, 30, 25, 35}},
      // 24-bit pixels: white, then grey.
      {rgb + "{ESC}*r2S{ESC}*r1A{ESC}*b6W\xFF\xFF\xFF\x80\x80\x80{ESC}*rC", {21, 30, 22, 31}},
      // Mode 0 starts at the left edge whatever the cursor.
      {indexed + "{ESC}*r1S{ESC}*r0A{ESC}*b1W\x80{ESC}*rC", {0, 30, 1, 31}},
  };
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const zkrender::RenderedJob job = Render(J("{ESC}E{ESC}&u100D" + kCases[i].stream + "{FF}"));
    EXPECT_EQ(job.error, "") << "row " << i;
    ASSERT_EQ(job.pages.size(), 1u) << "row " << i;
    EXPECT_EQ(Mismatches(job.pages[0], kCases[i].box), 0) << "row " << i;
  }
}

// Commands the renderer does not paint stop it, naming the command and its offset.
TEST(PageRender, UnknownCommandsStopTheRenderingLoudly) {
  const struct {
    std::string stream;
    std::string error;
  } kCases[] = {
      {kPreamble + "AA1;", "HP-GL/2 instruction AA is not rendered"},
      {kPreamble + "PE<\xBF\xBF;", "PE flag '<' is not rendered"},
      {kPreamble + "PDBZ1,2,3,4;", "BZ with 4 coordinates"},
      {kPreamble + "SC0,10,0,10,1;", "scaling SC"},
      {kPreamble + "PM1;", "PM1 outside polygon mode"},
      {"{ESC}E{ESC}&l1O", "orientations other than portrait are not rendered"},
      {"{ESC}E{ESC}&p7S", "palette 7 selected but never made"},
      {"{ESC}E{ESC}&f0S", "escape ESC&f0S is not rendered"},
      {"{ESC}EHello", "text is not rendered"},
  };
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const zkrender::RenderedJob job = Render(J(kCases[i].stream));
    EXPECT_NE(job.error.find(kCases[i].error), std::string::npos) << "row " << i << ": " << job.error;
    EXPECT_EQ(job.error.rfind("offset ", 0), 0u) << "row " << i;
  }
}

TEST(PageRender, FormFeedsSeparatePagesAndResetsKeepInk) {
  const zkrender::RenderedJob job = Render(J(kPreamble + "PU10,10;RR10,10;{ESC}%0A{FF}{ESC}%0BPU50,50;RR10,10;{ESC}E"));
  EXPECT_EQ(job.error, "");
  ASSERT_EQ(job.pages.size(), 2u);
  EXPECT_EQ(Mismatches(job.pages[0], {10, 80, 20, 90}), 0);
  EXPECT_EQ(Mismatches(job.pages[1], {50, 40, 60, 50}), 0);
}

TEST(PageRender, CellsAreInkedWhenAtLeastHalfTheirPixelsAre) {
  zkrender::InkPage page(8, 4);
  for (int i = 0; i < 8; ++i) page.Set(i % 4, i / 4, true);      // half of the first cell
  for (int i = 0; i < 7; ++i) page.Set(4 + i % 4, i / 4, true);  // one pixel short
  const zkrender::InkPage cells = zkrender::ReduceToCells(page, 4);
  ASSERT_EQ(cells.width(), 2);
  ASSERT_EQ(cells.height(), 1);
  EXPECT_TRUE(cells.At(0, 0));
  EXPECT_FALSE(cells.At(1, 0));
}

}  // namespace
