// The driver host: the order of hooks for documents, pages, resets and aborted jobs, the
// checks on a library's hook table, and drawing calls that reach hooks or fall back.
#include <gtest/gtest.h>

#include "engine/host_support.h"

namespace {

using zk::engine::DrawCall;
using zk::engine::DrawKind;
using zk::engine::PrinterDevice;
using zktest::HostTest;
using Lines = std::vector<std::string>;

constexpr DWORD kSentinel = 0xDEADBEEF;

// Opening logs EnableDriver through EnableSurface, each page a StartPage and a SendPage, EndDoc 0
// a normal end, and destroying the device the three disable hooks.
TEST_F(HostTest, TwoPageDocumentCallsTheHooksInOrder) {
  auto device = Open(TestDriverConfig{});
  ASSERT_NE(device, nullptr) << "error " << GetLastError();
  // 64 pixels wide, which Page's pixel lambda relies on.
  EXPECT_EQ(device->Caps().ulHorzRes, 64u);
  EXPECT_EQ(device->Info().iDitherFormat, static_cast<ULONG>(BMF_24BPP));
  ASSERT_TRUE(device->StartDoc(u"Report", 7));
  for (int page = 0; page < 2; ++page) {
    ASSERT_TRUE(device->StartPage());
    ASSERT_TRUE(device->EndPage());
  }
  ASSERT_TRUE(device->EndDoc());
  // Destroyed before reading the log, so the teardown hooks are in it.
  device.reset();
  EXPECT_EQ(Log(), (Lines{"EnableDriver 1 16", "EnablePDEV 2", "CompletePDEV", "EnableSurface", "StartDoc Report 7",
                          "StartPage", "SendPage", "StartPage", "SendPage", "EndDoc 0", "DisableSurface",
                          "DisablePDEV", "DisableDriver"}));
}

// Reset inside a page is refused with no hooks called. After EndPage the device enables a new PDEV
// with the changed 5 copies, swaps surfaces and PDEVs, and starts the same document again; a null
// name logs as "-".
TEST_F(HostTest, ResetInsideADocumentContinuesItOnTheNewPdev) {
  auto device = Open(TestDriverConfig{});
  ASSERT_NE(device, nullptr);
  ASSERT_TRUE(device->StartDoc(nullptr, 3));
  ASSERT_TRUE(device->StartPage());
  // Drops the hooks logged so far, so the checks see only later ones.
  Log();
  // Not inside a page: nothing reaches the driver.
  SetLastError(kSentinel);
  DEVMODEW changed = devmode_;
  changed.dmCopies = 5;
  EXPECT_FALSE(device->Reset(&changed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(Log(), Lines{});

  ASSERT_TRUE(device->EndPage());
  ASSERT_TRUE(device->Reset(&changed));
  ASSERT_TRUE(device->StartPage());
  ASSERT_TRUE(device->EndPage());
  ASSERT_TRUE(device->EndDoc());
  EXPECT_EQ(Log(), (Lines{"SendPage", "EnablePDEV 5", "CompletePDEV", "ResetPDEV", "DisableSurface", "DisablePDEV",
                          "EnableSurface", "StartDoc - 3", "StartPage", "SendPage", "EndDoc 0"}));
}

// After CancelJob, EndPage fails with ERROR_CANCELLED but the driver still sees an aborted
// SendPage; AbortDoc then logs EndDoc 1.
TEST_F(HostTest, CancelledJobFailsThePageAndEndsTheDocumentAborted) {
  auto device = Open(TestDriverConfig{});
  ASSERT_NE(device, nullptr);
  ASSERT_TRUE(device->StartDoc(u"Job", 1));
  ASSERT_TRUE(device->StartPage());
  Log();
  device->CancelJob();
  SetLastError(kSentinel);
  EXPECT_FALSE(device->EndPage());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANCELLED));
  EXPECT_TRUE(device->AbortDoc());
  EXPECT_EQ(Log(), (Lines{"SendPage aborted", "EndDoc 1"}));

  // The next document starts afresh; an abort inside a page ends it without sending it.
  ASSERT_TRUE(device->StartDoc(u"Next", 2));
  ASSERT_TRUE(device->StartPage());
  // Aborting inside a page logs no SendPage.
  EXPECT_TRUE(device->AbortDoc());
  EXPECT_EQ(Log(), (Lines{"StartDoc Next 2", "StartPage", "EndDoc 1"}));
}

// An open document is ended as aborted (EndDoc 1) before the usual teardown hooks.
TEST_F(HostTest, DestroyingADeviceInsideADocumentAbortsIt) {
  auto device = Open(TestDriverConfig{});
  ASSERT_NE(device, nullptr);
  ASSERT_TRUE(device->StartDoc(u"Job", 1));
  ASSERT_TRUE(device->StartPage());
  Log();
  device.reset();
  EXPECT_EQ(Log(), (Lines{"EndDoc 1", "DisableSurface", "DisablePDEV", "DisableDriver"}));
}

TEST_F(HostTest, CallsOutOfOrderFailWithoutReachingTheDriver) {
  auto device = Open(TestDriverConfig{});
  ASSERT_NE(device, nullptr);
  Log();
  const struct {
    const char* name;
    // Captureless lambdas convert to this plain function pointer.
    bool (*call)(PrinterDevice&);
  } rows[] = {
      {"StartPage before StartDoc", [](PrinterDevice& d) { return d.StartPage(); }},
      {"EndPage before StartPage", [](PrinterDevice& d) { return d.EndPage(); }},
      {"EndDoc without a document", [](PrinterDevice& d) { return d.EndDoc(); }},
      {"AbortDoc without a document", [](PrinterDevice& d) { return d.AbortDoc(); }},
      {"Draw outside a page", [](PrinterDevice& d) { return d.Draw(DrawCall{}); }},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SetLastError(kSentinel);
    EXPECT_FALSE(rows[i].call(*device)) << "row " << i << " " << rows[i].name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << "row " << i;
  }
  EXPECT_EQ(Log(), Lines{});
}

// A too-old version or a missing CompletePDEV hook unloads with DisableDriver; a driver whose
// enable fails gets no DisableDriver. Every case fails with ERROR_DLL_INIT_FAILED.
TEST_F(HostTest, LibrariesTheEngineRefusesAreUnloadedWithAClearError) {
  TestDriverConfig oldVersion;
  oldVersion.driverVersion = 0x10000;
  TestDriverConfig refusing;
  refusing.enableDriverResult = FALSE;
  TestDriverConfig incomplete;
  incomplete.omitCompletePdev = true;
  const struct {
    TestDriverConfig config;
    Lines log;
  } rows[] = {
      {oldVersion, {"EnableDriver 1 16", "DisableDriver"}},
      {refusing, {"EnableDriver 1 16"}},
      {incomplete, {"EnableDriver 1 16", "DisableDriver"}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SetLastError(kSentinel);
    EXPECT_EQ(Open(rows[i].config), nullptr) << "row " << i;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED)) << "row " << i;
    EXPECT_EQ(Log(), rows[i].log) << "row " << i;
  }

  // Only requires that some error replace the sentinel.
  zk::engine::DeviceOpenParams missing;
  missing.driverPath = u"C:\\Drivers\\MISSING.DLL";
  SetLastError(kSentinel);
  EXPECT_EQ(PrinterDevice::Open(missing), nullptr);
  EXPECT_NE(GetLastError(), kSentinel);
}

// The second device passes no devmode and logs EnablePDEV 0. The library sees one EnableDriver and
// one DisableDriver, the last only after both devices close.
TEST_F(HostTest, OneLibraryServesEveryDeviceUntilTheLastCloses) {
  auto first = Open(TestDriverConfig{});
  ASSERT_NE(first, nullptr);
  zk::engine::DeviceOpenParams params;
  params.driverPath = zktest::kTestDriverPath;
  auto second = PrinterDevice::Open(params);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first->Handle(), second->Handle());
  first.reset();
  second.reset();
  EXPECT_EQ(Log(), (Lines{"EnableDriver 1 16", "EnablePDEV 2", "CompletePDEV", "EnableSurface", "EnablePDEV 0",
                          "CompletePDEV", "EnableSurface", "DisableSurface", "DisablePDEV", "DisableSurface",
                          "DisablePDEV", "DisableDriver"}));
}

TEST_F(HostTest, EscapesReachTheDriver) {
  auto device = Open(TestDriverConfig{});
  ASSERT_NE(device, nullptr);
  Log();
  BYTE input[12] = {};
  // The test driver answers 10001 to escape 10000; DrawEscape passes the whole 64x48 page as clip.
  EXPECT_EQ(device->Escape(10000, sizeof(input), input, 0, nullptr), 10001u);
  EXPECT_EQ(device->DrawEscape(8, 4, input), 1u);
  EXPECT_EQ(Log(), (Lines{"Escape 10000 12", "DrawEscape 8 clip 0 0,0,64,48 0,0,64,48 4"}));
  // What the GDI client asks the driver itself goes to the same PDEV.
  EXPECT_NE(device->DriverHook(INDEX_DrvEscape), nullptr);
  EXPECT_EQ(device->DriverHook(INDEX_DrvTextOut), nullptr);
  EXPECT_NE(device->Pdev(), nullptr);
}

TEST_F(HostTest, HookedCallsReachTheDriverAndOthersFallBack) {
  TestDriverConfig config;
  config.hooks = HOOK_BITBLT;
  auto device = Open(config);
  ASSERT_NE(device, nullptr);
  ASSERT_TRUE(device->StartDoc(u"Doc", 1));
  ASSERT_TRUE(device->StartPage());
  Log();

  // Hooked: the driver draws, with the clip as it affects the call.
  DrawCall blit;
  blit.kind = DrawKind::BitBlt;
  blit.dest = RECTL{4, 4, 20, 12};
  // 0xF0F0 is logged as 61680; the clip {0,0,10,48} meets the destination {4,4,20,12} at
  // 4,4,10,12.
  blit.rop4 = 0xF0F0;
  blit.clip = zk::engine::Clip(RECTL{0, 0, 10, 48});
  EXPECT_TRUE(device->Draw(blit));
  EXPECT_EQ(Log(), Lines{"BitBlt 4,4,20,12 clip 1 4,4,10,12 rop 61680"});

  // Not hooked: the engine copies between its bitmaps itself.
  const auto red = zktest::SolidBitmap(8, 8, 0, 0, 0xFF);
  // Red fills x 2..5, rows 3..4; pixels (6,4) and (2,5) stay white.
  EXPECT_TRUE(device->Draw(zktest::CopyCall(RECTL{2, 3, 6, 5}, red)));
  // A call drawn entirely outside the clip reaches nobody.
  EXPECT_TRUE(device->Draw(zktest::CopyCall(RECTL{30, 3, 36, 5}, red, zk::engine::Clip(RECTL{0, 0, 10, 10}))));
  // Not hooked: the engine paints its bitmap itself (a black brush inside the clip).
  DrawCall paint;
  paint.kind = DrawKind::Paint;
  paint.clip = zk::engine::Clip(RECTL{40, 40, 44, 44});
  // With a default brush, x 40..43, rows 40..43 turn black, and (44,43) stays white.
  EXPECT_TRUE(device->Draw(paint));
  EXPECT_EQ(Log(), Lines{});

  ASSERT_TRUE(device->EndPage());
  const std::vector<BYTE> page = Page();
  // 3 bytes per pixel in blue, green, red order; 64 * 3 = 192 bytes per row, with no padding.
  const auto pixel = [&](LONG x, LONG y) {
    const BYTE* p = &page[(y * 64 + x) * 3];
    return (p[2] << 16) | (p[1] << 8) | p[0];
  };
  EXPECT_EQ(pixel(2, 3), 0xFF0000);
  EXPECT_EQ(pixel(5, 4), 0xFF0000);
  EXPECT_EQ(pixel(6, 4), 0xFFFFFF);
  EXPECT_EQ(pixel(2, 5), 0xFFFFFF);
  EXPECT_EQ(pixel(31, 4), 0xFFFFFF);
  EXPECT_EQ(pixel(40, 40), 0x000000);
  EXPECT_EQ(pixel(44, 43), 0xFFFFFF);
}

// Mix 3341 is 0x0D0D, copy pen in both bytes. A solid brush reaches the driver unrealized ("brush
// -") unless the driver dithers on realize; a pattern brush is always realized through
// RealizeBrush.
TEST_F(HostTest, BrushesAreRealizedByTheDriverOnDemand) {
  const struct {
    bool ditherOnRealize;
    bool pattern;
    Lines log;
  } rows[] = {
      {false, false, {"Paint clip 0 0,0,64,48 mix 3341 brush -"}},
      {true, false, {"RealizeBrush solid " + std::to_string(RB_DITHERCOLOR | 0x00FFFF), "Paint clip 0 0,0,64,48 mix 3341 brush 90"}},
      {false, true, {"RealizeBrush pattern 6", "Paint clip 0 0,0,64,48 mix 3341 brush 7"}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    TestDriverConfig config;
    config.hooks = HOOK_PAINT;
    config.ditherOnRealize = rows[i].ditherOnRealize;
    auto device = Open(config);
    ASSERT_NE(device, nullptr) << "row " << i;
    ASSERT_TRUE(device->StartDoc(u"Doc", 1));
    ASSERT_TRUE(device->StartPage());
    Log();
    DrawCall paint;
    paint.kind = DrawKind::Paint;
    paint.brush = zk::engine::Brush::Solid(0x00FFFF, RGB(0xFF, 0xFF, 0));
    if (rows[i].pattern) {
      // Every byte is 7.
      const auto pattern = zktest::SolidBitmap(8, 8, 7, 7, 7);
      paint.brush = *zk::engine::Brush::Pattern(pattern->Get(), zk::engine::Xlate());
    }
    EXPECT_TRUE(device->Draw(paint)) << "row " << i;
    EXPECT_EQ(Log(), rows[i].log) << "row " << i;
  }
}

}  // namespace
