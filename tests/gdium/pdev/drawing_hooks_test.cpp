// The drawing hooks' answers by pipeline: the vector pipeline refuses what it does not
// draw, text is swallowed while suppressed, and a handle of no PDEV is refused.
#include <gtest/gtest.h>

#include "core/hooks.h"
#include "core/pdev.h"

namespace {

struct PdevOwner {
  explicit PdevOwner(bool raster) : pdev(AllocatePdev()) {
    pdev->devmode.RasterOutput = raster ? 1 : 0;
    surface.dhpdev = reinterpret_cast<DHPDEV>(pdev);
  }
  ~PdevOwner() { FreePdev(pdev); }
  PdevOwner(const PdevOwner&) = delete;
  PdevOwner& operator=(const PdevOwner&) = delete;

  PDEV* pdev;
  SURFOBJ surface{};
};

TEST(DrawingHooks, TheVectorPipelineRefusesAndSuppressedTextSucceedsSilently) {
  PdevOwner vector(false);
  SetLastError(0xDEADBEEF);
  EXPECT_FALSE(DrvPaint(&vector.surface, nullptr, nullptr, nullptr, 0));
  EXPECT_FALSE(DrvStrokePath(&vector.surface, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
  EXPECT_FALSE(DrvFillPath(&vector.surface, nullptr, nullptr, nullptr, nullptr, 0, FP_ALTERNATEMODE));
  EXPECT_FALSE(DrvTextOut(&vector.surface, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
  vector.pdev->flags |= kDocTextSuppressed;
  EXPECT_TRUE(DrvTextOut(&vector.surface, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
  EXPECT_EQ(vector.pdev->output.filled, 0u);

  // A winding fill inside a complex clip is refused in the raster pipeline as well.
  PdevOwner raster(true);
  CLIPOBJ complex{};
  complex.iDComplexity = DC_COMPLEX;
  EXPECT_FALSE(DrvFillPath(&raster.surface, nullptr, &complex, nullptr, nullptr, 0, FP_WINDINGMODE));

  // A surface whose handle is no live PDEV.
  SURFOBJ stranger{};
  stranger.dhpdev = reinterpret_cast<DHPDEV>(&complex);
  EXPECT_FALSE(DrvPaint(&stranger, nullptr, nullptr, nullptr, 0));
  EXPECT_FALSE(DrvTextOut(&stranger, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
}

}  // namespace
