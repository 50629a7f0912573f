// Banding: a page recorded once and replayed for every band gives the same pixels as the
// page drawn at once, and each band sees only the calls that touch it, moved to its origin.
#include <gtest/gtest.h>

#include "engine/host_support.h"

namespace {

using zktest::HostTest;
using Lines = std::vector<std::string>;

class BandingTest : public HostTest {
 protected:
  // Draws the test page: a clipped copy across the band borders and two small copies.
  std::vector<BYTE> DrawPage(ULONG bands, FLONG hooks, Lines* log = nullptr) {
    TestDriverConfig config;
    config.bands = bands;
    config.hooks = hooks;
    auto device = Open(config);
    EXPECT_NE(device, nullptr);
    if (!device) return {};
    EXPECT_TRUE(device->StartDoc(u"Bands", 1));
    EXPECT_TRUE(device->StartPage());
    Log();
    const auto red = zktest::SolidBitmap(40, 40, 0, 0, 0xFF);
    const auto blue = zktest::SolidBitmap(40, 40, 0xFF, 0, 0);
    const zk::engine::Clip twoColumns(std::vector<RECTL>{{10, 0, 20, 48}, {30, 0, 40, 48}});
    EXPECT_TRUE(device->Draw(zktest::CopyCall(RECTL{5, 5, 45, 40}, red, twoColumns)));
    EXPECT_TRUE(device->Draw(zktest::CopyCall(RECTL{50, 2, 60, 6}, blue)));
    EXPECT_TRUE(device->Draw(zktest::CopyCall(RECTL{50, 40, 60, 47}, blue)));
    EXPECT_TRUE(device->EndPage());
    if (log != nullptr) *log = Log();
    EXPECT_TRUE(device->EndDoc());
    return Page();
  }
};

TEST_F(BandingTest, OneBandAndThreeBandsGiveThePixelsOfTheUnbandedPage) {
  const std::vector<BYTE> unbanded = DrawPage(0, 0);
  ASSERT_FALSE(unbanded.empty());
  EXPECT_NE(unbanded, std::vector<BYTE>(unbanded.size(), 0xFF));
  EXPECT_EQ(DrawPage(1, 0), unbanded);
  EXPECT_EQ(DrawPage(3, 0), unbanded);
  EXPECT_EQ(DrawPage(3, HOOK_COPYBITS), unbanded);
}

TEST_F(BandingTest, EachBandGetsTheCallsThatTouchItInBandCoordinates) {
  Lines log;
  DrawPage(3, HOOK_COPYBITS, &log);
  EXPECT_EQ(log, (Lines{"StartBanding",
                        "CopyBits 5,5,45,40 clip 3 10,5,40,16",
                        "CopyBits 50,2,60,6 clip 0 50,2,60,6",
                        "NextBand 0",
                        "CopyBits 5,-11,45,24 clip 3 10,0,40,16",
                        "NextBand 16",
                        "CopyBits 5,-27,45,8 clip 3 10,0,40,8",
                        "CopyBits 50,8,60,15 clip 0 50,8,60,15",
                        "NextBand 32"}));
}

}  // namespace
