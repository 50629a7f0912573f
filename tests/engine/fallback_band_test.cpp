// The fall-backs inside the driver host: a page of fills, strokes, paints, blits and
// stretches that no hook takes gives the same pixels drawn at once and replayed band by
// band, so every fall-back honours the band's origin.
#include <gtest/gtest.h>

#include "engine/fallback_test_support.h"
#include "engine/host_support.h"

namespace {

using zk::engine::DrawCall;
using zk::engine::DrawKind;

class FallbackBandTest : public zktest::HostTest {
 protected:
  std::vector<BYTE> DrawPage(ULONG bands) {
    TestDriverConfig config;
    config.bands = bands;
    auto device = Open(config);
    EXPECT_NE(device, nullptr);
    if (!device) return {};
    EXPECT_TRUE(device->StartDoc(u"Bands", 1));
    EXPECT_TRUE(device->StartPage());
    const auto green = zktest::SolidBitmap(2, 2, 0, 0xFF, 0);
    const auto pattern = zktest::SolidBitmap(2, 2, 0x40, 0x80, 0xC0);
    const zk::engine::Clip columns(std::vector<RECTL>{{0, 0, 30, 48}, {34, 0, 64, 48}});

    DrawCall star;  // a self-intersecting star, filled by winding across two band borders
    star.kind = DrawKind::FillPath;
    star.path = zktest::Polygons({{{20, 2}, {30, 40}, {4, 14}, {36, 14}, {10, 40}}});
    star.fillMode = FP_WINDINGMODE;
    star.brush = zk::engine::Brush::Solid(0x0000FF, RGB(0xFF, 0, 0));
    star.clip = columns;
    EXPECT_TRUE(device->Draw(star));

    DrawCall stroke;  // a wide mitred zigzag
    stroke.kind = DrawKind::StrokePath;
    stroke.path = zktest::Polygons({{{40, 4}, {60, 20}, {40, 30}, {58, 44}}}, false);
    stroke.line.attrs.fl = LA_GEOMETRIC;
    stroke.line.attrs.elWidth.e = 3;
    stroke.line.attrs.iJoin = JOIN_MITER;
    stroke.line.attrs.iEndCap = ENDCAP_SQUARE;
    stroke.line.attrs.eMiterLimit = 4;
    stroke.brush = zk::engine::Brush::Solid(0x000000, RGB(0, 0, 0));
    EXPECT_TRUE(device->Draw(stroke));

    DrawCall paint;  // a pattern tiled from a brush origin, XORed in
    paint.kind = DrawKind::Paint;
    paint.clip = zk::engine::Clip(RECTL{2, 12, 62, 36});
    paint.brush = *zk::engine::Brush::Pattern(pattern->Get(), zk::engine::Xlate());
    paint.brushOrigin = POINTL{1, 3};
    paint.mix = R2_XORPEN | (R2_XORPEN << 8);
    EXPECT_TRUE(device->Draw(paint));

    DrawCall stretch;  // enlarged and mirrored
    stretch.kind = DrawKind::StretchBlt;
    stretch.source = green;
    stretch.sourceRect = RECTL{0, 0, 2, 2};
    stretch.dest = RECTL{30, 10, 20, 40};
    EXPECT_TRUE(device->Draw(stretch));

    DrawCall blit;  // a source ANDed with the destination
    blit.kind = DrawKind::BitBlt;
    blit.source = green;
    blit.dest = RECTL{44, 15, 46, 17};
    blit.rop4 = 0x8888;
    EXPECT_TRUE(device->Draw(blit));

    EXPECT_TRUE(device->EndPage());
    EXPECT_TRUE(device->EndDoc());
    return Page();
  }
};

TEST_F(FallbackBandTest, BandedPagesOfFallBacksMatchThePageDrawnAtOnce) {
  const std::vector<BYTE> unbanded = DrawPage(0);
  ASSERT_FALSE(unbanded.empty());
  EXPECT_NE(unbanded, std::vector<BYTE>(unbanded.size(), 0xFF));
  EXPECT_EQ(DrawPage(3), unbanded);
  EXPECT_EQ(DrawPage(5), unbanded);
}

}  // namespace
