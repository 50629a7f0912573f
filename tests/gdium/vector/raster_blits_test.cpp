// The raster pipeline's blit hooks on a band bitmap of the engine's, cut into tiles of 100
// dots: tiled blits and stretches draw what one engine call draws, a 1-bit copy without
// colour translation becomes black and white inside the clip only, the caller's clip bounds
// come back unchanged, and a blit below the page is dropped.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/pdev.h"
#include "gdium/colour/test_pdev.h"
#include "raster/blit_hooks.h"
#include "zk/engine.h"

namespace {

constexpr SIZEL kBand{64, 48};
constexpr DWORD kTileArea = 100;
constexpr ROP4 kSrcInvert = 0x6666;

// An engine bitmap, locked for the test.
class Bitmap {
 public:
  Bitmap(SIZEL size, ULONG format)
      : handle_(reinterpret_cast<HSURF>(EngCreateBitmap(size, 0, format, BMF_TOPDOWN, nullptr))),
        surface_(handle_ ? EngLockSurface(handle_.Get()) : nullptr) {}
  ~Bitmap() {
    if (surface_) EngUnlockSurface(surface_);
  }
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  SURFOBJ* Get() const { return surface_; }
  BYTE* Row(LONG y) const { return static_cast<BYTE*>(surface_->pvScan0) + static_cast<LONG_PTR>(y) * surface_->lDelta; }
  // Every byte of the used part of each row a different value.
  void Fill(int seed) const {
    const LONG used = (surface_->sizlBitmap.cx * BitsPerPixel() + 7) / 8;
    for (LONG y = 0; y < surface_->sizlBitmap.cy; ++y)
      for (LONG i = 0; i < used; ++i) Row(y)[i] = static_cast<BYTE>(seed + y * 29 + i * 13);
  }
  std::vector<BYTE> Pixels() const {
    const LONG used = (surface_->sizlBitmap.cx * BitsPerPixel() + 7) / 8;
    std::vector<BYTE> pixels;
    for (LONG y = 0; y < surface_->sizlBitmap.cy; ++y) pixels.insert(pixels.end(), Row(y), Row(y) + used);
    return pixels;
  }
  const BYTE* Pixel24(LONG x, LONG y) const { return Row(y) + 3 * x; }

 private:
  LONG BitsPerPixel() const { return surface_->iBitmapFormat == BMF_1BPP ? 1 : 24; }

  zk::engine::SurfaceHandle handle_;
  SURFOBJ* surface_;
};

class RasterBlitTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(band_.Get(), nullptr);
    ASSERT_NE(reference_.Get(), nullptr);
    PDEV& pdev = *pdev_;
    pdev.devmode.RasterOutput = 1;
    pdev.geometry.logicalPage = SIZEL{kBand.cx, 480};
    pdev.geometry.nupColumns = pdev.geometry.nupRows = 1;
    pdev.geometry.scaling = 1000;
    pdev.document.bands.origin = POINTL{0, 0};
    pdev.document.bands.bitmap = kBand;
    pdev.printerData.division = kTileArea;
    pdev.surface = band_.Get()->hsurf;
    band_.Fill(7);
    reference_.Fill(7);
  }
  void TearDown() override { pdev_->surface = nullptr; }

  PDEV& Pdev() { return *pdev_; }

  zktest::TestPdev pdev_ = zktest::MakeTestPdev();
  Bitmap band_{kBand, BMF_24BPP};       // the PDEV's band bitmap
  Bitmap reference_{kBand, BMF_24BPP};  // the same drawing by the engine in one call
};

TEST_F(RasterBlitTest, ATiledBlitDrawsWhatOneEngineBlitDrawsAndLeavesTheClipAsItWas) {
  Bitmap source(SIZEL{64, 48}, BMF_24BPP);
  source.Fill(99);
  // Two parts, the second reaching past the page's right edge.
  zk::engine::Clip region(std::vector<RECTL>{{2, 3, 40, 30}, {30, 25, 100, 46}});
  CLIPOBJ* clip = region.Prepare(RECTL{0, 0, 200, 200});
  ASSERT_NE(clip, nullptr);
  ASSERT_EQ(clip->iDComplexity, DC_COMPLEX);
  const RECTL bounds = clip->rclBounds;

  RECTL destination{3, 5, 61, 44};
  POINTL sourcePoint{1, 2};
  ASSERT_TRUE(RasterBitBlt(Pdev(), band_.Get(), source.Get(), nullptr, clip, nullptr, &destination, &sourcePoint,
                           nullptr, nullptr, nullptr, kSrcInvert));
  EXPECT_EQ(std::memcmp(&clip->rclBounds, &bounds, sizeof bounds), 0) << "the caller's clip bounds changed";

  ASSERT_TRUE(EngBitBlt(reference_.Get(), source.Get(), nullptr, clip, nullptr, &destination, &sourcePoint, nullptr,
                        nullptr, nullptr, kSrcInvert));
  Bitmap untouched(kBand, BMF_24BPP);
  untouched.Fill(7);
  ASSERT_NE(reference_.Pixels(), untouched.Pixels());
  EXPECT_EQ(band_.Pixels(), reference_.Pixels());
}

TEST_F(RasterBlitTest, ATiledMirroredStretchDrawsWhatOneEngineStretchDraws) {
  Bitmap source(SIZEL{40, 36}, BMF_24BPP);
  source.Fill(51);
  RECTL destination{50, 4, 10, 40};  // right to left
  RECTL from{0, 0, 40, 36};
  ASSERT_TRUE(RasterStretchBlt(Pdev(), band_.Get(), source.Get(), nullptr, nullptr, nullptr, nullptr, nullptr,
                               &destination, &from, nullptr, COLORONCOLOR, nullptr, nullptr));
  ASSERT_TRUE(EngStretchBlt(reference_.Get(), source.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, &destination,
                            &from, nullptr, COLORONCOLOR));
  EXPECT_EQ(band_.Pixels(), reference_.Pixels());
  // The first pixel of a row shows the source's last column.
  EXPECT_EQ(std::memcmp(band_.Pixel24(10, 4), source.Row(0) + 3 * 39, 3), 0);
}

TEST_F(RasterBlitTest, AOneBitCopyWithoutTranslationPrintsBlackAndWhiteInsideTheClipOnly) {
  Bitmap source(SIZEL{16, 8}, BMF_1BPP);
  source.Fill(3);
  for (LONG y = 0; y < kBand.cy; ++y) std::memset(band_.Row(y), 0x80, 3 * kBand.cx);
  zk::engine::Clip region(std::vector<RECTL>{{0, 0, 14, 13}, {20, 14, 64, 48}});
  CLIPOBJ* clip = region.Prepare(RECTL{0, 0, kBand.cx, kBand.cy});
  ASSERT_NE(clip, nullptr);
  ASSERT_EQ(clip->iDComplexity, DC_COMPLEX);
  // The destination is wider than the source: its last 4 columns are never copied.
  RECTL destination{10, 10, 30, 18};
  POINTL origin{0, 0};
  ASSERT_TRUE(RasterCopyBits(Pdev(), band_.Get(), source.Get(), clip, nullptr, &destination, &origin));

  const auto inside = [](LONG x, LONG y) { return (x < 14 && y < 13) || (x >= 20 && y >= 14); };
  for (LONG y = 0; y < kBand.cy; ++y)
    for (LONG x = 0; x < kBand.cx; ++x) {
      const BYTE* pixel = band_.Pixel24(x, y);
      const bool copied = x >= 10 && x < 26 && y >= 10 && y < 18 && inside(x, y);
      BYTE expected = 0x80;
      if (copied) {
        const LONG sx = x - 10, sy = y - 10;
        expected = (source.Row(sy)[sx / 8] >> (7 - sx % 8)) & 1 ? 0x00 : 0xFF;
      }
      ASSERT_EQ(pixel[0], expected) << "pixel " << x << "," << y;
      ASSERT_EQ(pixel[1], expected) << "pixel " << x << "," << y;
      ASSERT_EQ(pixel[2], expected) << "pixel " << x << "," << y;
    }
}

TEST_F(RasterBlitTest, ABlitBelowThePageIsDroppedAndDrawsNothing) {
  Bitmap source(SIZEL{8, 8}, BMF_24BPP);
  source.Fill(1);
  const std::vector<BYTE> before = band_.Pixels();
  Pdev().document.bands.origin = POINTL{0, 440};  // the last band of the page
  RECTL below{0, 41, 8, 47};                       // page rows 481 to 486
  POINTL origin{0, 0};
  EXPECT_FALSE(RasterBitBlt(Pdev(), band_.Get(), source.Get(), nullptr, nullptr, nullptr, &below, &origin, nullptr,
                            nullptr, nullptr, 0xCCCC));
  EXPECT_EQ(band_.Pixels(), before);
}

}  // namespace
