// The fall-backs on the test driver's device surface re-enter the driver: stretches and
// blits become one DrvCopyBits of a temporary bitmap, fills and strokes become DrvPaint,
// DrvBitBlt or DrvCopyBits with the area they cover as the clip.
#include "engine/fallback_test_support.h"
#include "engine/host_support.h"

namespace {

using Lines = std::vector<std::string>;
using zk::engine::DrawCall;
using zk::engine::DrawKind;
using zktest::kCopyPen;
using zktest::kFallbackSentinel;

class FallbackDeviceTest : public zktest::HostTest {
 protected:
  SURFOBJ* OpenDevice(FLONG hooks) {
    TestDriverConfig config;
    config.deviceSurface = true;
    config.hooks = hooks;
    device_.reset();  // the driver is enabled again, with this configuration's hooks
    device_ = Open(config);
    if (!device_) return nullptr;
    Log();
    return device_->Surface();
  }

  std::unique_ptr<zk::engine::PrinterDevice> device_;
};

// An L: rows 2-3 from x = 2 to 8, rows 4-7 from x = 2 to 4; two rectangles.
zk::engine::Path LShape() { return zktest::Polygons({{{2, 2}, {8, 2}, {8, 4}, {4, 4}, {4, 8}, {2, 8}}}); }

TEST_F(FallbackDeviceTest, StretchesReachTheDeviceAsOneCopyOfTheirVisiblePart) {
  const struct {
    RECTL clip;
    Lines log;
  } rows[] = {
      {{0, 0, 64, 48}, {"CopyBits 2,3,10,7 clip 0 2,3,10,7"}},
      {{0, 0, 6, 48}, {"CopyBits 2,3,6,7 clip 1 2,3,6,7"}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SURFOBJ* surface = OpenDevice(HOOK_COPYBITS);
    ASSERT_NE(surface, nullptr) << "row " << i;
    const auto source = zktest::SolidBitmap(4, 2, 0, 0, 0xFF);
    zktest::TestBitmap from(4, 2, BMF_24BPP);
    RECTL dest{2, 3, 10, 7}, sourceRect{0, 0, 4, 2};
    zk::engine::Clip clip(rows[i].clip);
    ASSERT_TRUE(EngStretchBlt(surface, from.Get(), nullptr, clip.Prepare(dest), nullptr, nullptr, nullptr, &dest,
                              &sourceRect, nullptr, COLORONCOLOR))
        << "row " << i;
    EXPECT_EQ(Log(), rows[i].log) << "row " << i;
  }
}

TEST_F(FallbackDeviceTest, FillsStrokesAndTextPaintTheirAreaThroughTheHooksTheSurfaceHas) {
  const struct {
    FLONG hooks;
    Lines fill, stroke, text;
  } rows[] = {
      {HOOK_PAINT | HOOK_COPYBITS,
       {"Paint clip 3 2,2,8,8 mix 3341 brush -"},
       {"Paint clip 1 1,5,9,6 mix 3341 brush -"},
       {"Paint clip 1 10,10,20,12 mix 3341 brush -"}},
      {HOOK_BITBLT | HOOK_COPYBITS,
       {"BitBlt 2,2,8,8 clip 3 2,2,8,8 rop 61680"},
       {"BitBlt 1,5,9,6 clip 1 1,5,9,6 rop 61680"},
       {"BitBlt 10,10,20,12 clip 1 10,10,20,12 rop 61680"}},
      {HOOK_COPYBITS,
       {"CopyBits 2,2,8,8 clip 3 2,2,8,8"},
       {"CopyBits 1,5,9,6 clip 1 1,5,9,6"},
       {"CopyBits 10,10,20,12 clip 1 10,10,20,12"}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SURFOBJ* surface = OpenDevice(rows[i].hooks);
    ASSERT_NE(surface, nullptr) << "row " << i;
    zk::engine::Brush brush = zk::engine::Brush::Solid(0x0000FF, RGB(0xFF, 0, 0));
    zk::engine::Path shape = LShape();
    SetLastError(kFallbackSentinel);
    ASSERT_TRUE(EngFillPath(surface, shape.Get(), nullptr, brush.Prepare(surface), nullptr, kCopyPen, FP_ALTERNATEMODE))
        << "row " << i << " error " << GetLastError();
    EXPECT_EQ(Log(), rows[i].fill) << "row " << i;

    zk::engine::Path line = zktest::Polygons({{{1, 5}, {9, 5}}}, false);
    LINEATTRS cosmetic{};
    ASSERT_TRUE(
        EngStrokePath(surface, line.Get(), nullptr, nullptr, brush.Prepare(surface), nullptr, &cosmetic, kCopyPen))
        << "row " << i << " error " << GetLastError();
    EXPECT_EQ(Log(), rows[i].stroke) << "row " << i;

    RECTL opaque{10, 10, 20, 12};
    ASSERT_TRUE(EngTextOut(surface, nullptr, nullptr, nullptr, nullptr, &opaque, nullptr, brush.Prepare(surface),
                           nullptr, kCopyPen))
        << "row " << i << " error " << GetLastError();
    EXPECT_EQ(Log(), rows[i].text) << "row " << i;
  }
}

TEST_F(FallbackDeviceTest, BlitsAndPaintsGoToTheDriverAndDoNotLoop) {
  SURFOBJ* surface = OpenDevice(HOOK_COPYBITS | HOOK_BITBLT);
  ASSERT_NE(surface, nullptr);
  zktest::TestBitmap from(4, 4, BMF_24BPP);
  POINTL zero{0, 0};

  // A copy covers only what its source reaches.
  RECTL dest{4, 4, 12, 8};
  ASSERT_TRUE(
      EngBitBlt(surface, from.Get(), nullptr, nullptr, nullptr, &dest, &zero, nullptr, nullptr, nullptr, 0xCCCC));
  EXPECT_EQ(Log(), Lines{"CopyBits 4,4,8,8 clip -"});

  // EngPaint hands the area to DrvBitBlt.
  zk::engine::Brush brush = zk::engine::Brush::Solid(0, RGB(0, 0, 0));
  ASSERT_TRUE(EngPaint(surface, nullptr, brush.Prepare(surface), nullptr, kCopyPen));
  EXPECT_EQ(Log(), Lines{"BitBlt 0,0,64,48 clip - rop 61680"});

  // A ROP that reads the device's pixels asks the driver for them first; this driver hands
  // the copy back to EngCopyBits, which cannot read a device surface.
  RECTL small{0, 0, 4, 4};
  SetLastError(kFallbackSentinel);
  EXPECT_FALSE(
      EngBitBlt(surface, from.Get(), nullptr, nullptr, nullptr, &small, &zero, nullptr, nullptr, nullptr, 0x6666));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  EXPECT_EQ(Log(), Lines{"CopyBits 0,0,4,4 clip -"});
}

TEST_F(FallbackDeviceTest, DrawingCallsTheSurfaceDoesNotHookFallBackIntoTheDriver) {
  SURFOBJ* surface = OpenDevice(HOOK_PAINT | HOOK_COPYBITS);
  ASSERT_NE(surface, nullptr);
  ASSERT_TRUE(device_->StartDoc(u"Doc", 1));
  ASSERT_TRUE(device_->StartPage());
  Log();
  DrawCall fill;
  fill.kind = DrawKind::FillPath;
  fill.path = LShape();
  fill.brush = zk::engine::Brush::Solid(0x0000FF, RGB(0xFF, 0, 0));
  EXPECT_TRUE(device_->Draw(fill));
  EXPECT_EQ(Log(), Lines{"Paint clip 3 2,2,8,8 mix 3341 brush -"});
}

}  // namespace
