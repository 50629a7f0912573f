// Coordinate spaces of a device context: mapping modes at the printer's 300 dpi and a
// memory context's 96 dpi, window and viewport, isotropic extents, world transforms and
// their order, point conversions, and the drawing state SaveDC keeps and RestoreDC brings
// back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gdi/canvas.h"
#include "gdi/gdi_support.h"

namespace {

using zktest::kSentinel;
using zktest::Lines;

// A valid transform for the bad-context rows: scale one on both axes and no shift.
constexpr XFORM kIdentity{1, 0, 0, 1, 0, 0};

// Converts degrees to radians, using acos(-1) as pi. The matrix sends (x, y) to (x·cos − y·sin,
// x·sin + y·cos), so 30° takes (100, 0) to (86.6, 50), which rounds to 87,50.
XFORM Rotation(double degrees) {
  const double r = degrees * std::acos(-1.0) / 180;
  const auto c = static_cast<FLOAT>(std::cos(r)), s = static_cast<FLOAT>(std::sin(r));
  return XFORM{c, s, -s, c, 0, 0};
}

// The diagonal holds the per-axis factors. Translation keeps scale one and puts the shift in eDx
// and eDy.
XFORM Scale(FLOAT x, FLOAT y) { return XFORM{x, 0, 0, y, 0, 0}; }
XFORM Translation(FLOAT x, FLOAT y) { return XFORM{1, 0, 0, 1, x, y}; }

// Converts a copy. A failed conversion is reported with its last error, but the test goes on and
// gets the unconverted point back.
POINT Device(HDC dc, POINT logical) {
  EXPECT_TRUE(LPtoDP(dc, &logical, 1)) << "error " << GetLastError();
  return logical;
}

std::string Text(POINT p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
// Written as width x height, for example 254x254.
std::string Text(SIZE s) { return std::to_string(s.cx) + "x" + std::to_string(s.cy); }
std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

class CoordinatesTest : public zktest::GdiTest {};

TEST_F(CoordinatesTest, MappingModesScaleByTheDeviceResolution) {
  const HDC printer = Create();  // 300 dpi
  ASSERT_NE(printer, nullptr);
  const HDC memory = CreateCompatibleDC(nullptr);  // 96 dpi
  ASSERT_NE(memory, nullptr);
  // The device resolution enters the scale. On the printer, MM_LOMETRIC sets a window extent of
  // 254 against a viewport of 300, so x 254 gives 300 and y -127 gives -127 · -300 / 254 = 150. At
  // 96 dpi the same mode maps 254 to 96.
  const struct {
    bool onPrinter;
    int mode;
    POINT logical;
    POINT device;
    SIZE windowExt;
    SIZE viewportExt;
  } rows[] = {
      {true, MM_TEXT, {10, 20}, {10, 20}, {1, 1}, {1, 1}},
      {true, MM_LOMETRIC, {254, -127}, {300, 150}, {254, 254}, {300, -300}},
      {true, MM_LOMETRIC, {1, -1}, {1, 1}, {254, 254}, {300, -300}},  // 1.18 pixels
      {true, MM_HIMETRIC, {2540, 1270}, {300, -150}, {2540, 2540}, {300, -300}},
      {true, MM_LOENGLISH, {100, -50}, {300, 150}, {100, 100}, {300, -300}},
      {true, MM_HIENGLISH, {1000, -333}, {300, 100}, {1000, 1000}, {300, -300}},  // 99.9
      {true, MM_TWIPS, {1440, -720}, {300, 150}, {1440, 1440}, {300, -300}},
      {false, MM_TEXT, {10, 20}, {10, 20}, {1, 1}, {1, 1}},
      {false, MM_LOMETRIC, {254, -508}, {96, 192}, {254, 254}, {96, -96}},
      {false, MM_LOENGLISH, {50, -25}, {48, 24}, {100, 100}, {96, -96}},
      {false, MM_TWIPS, {15, -30}, {1, 2}, {1440, 1440}, {96, -96}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto& row = rows[i];
    const HDC dc = row.onPrinter ? printer : memory;
    // Each row starts from MM_TEXT, so SetMapMode has a known previous mode to return.
    SetMapMode(dc, MM_TEXT);
    SetLastError(kSentinel);
    EXPECT_EQ(SetMapMode(dc, row.mode), MM_TEXT) << "row " << i;
    EXPECT_EQ(GetMapMode(dc), row.mode) << "row " << i;
    // Starts at -1, so an extent the getter never writes shows up.
    SIZE window{-1, -1}, viewport{-1, -1};
    EXPECT_TRUE(GetWindowExtEx(dc, &window)) << "row " << i;
    EXPECT_TRUE(GetViewportExtEx(dc, &viewport)) << "row " << i;
    EXPECT_EQ(Text(window), Text(row.windowExt)) << "row " << i;
    EXPECT_EQ(Text(viewport), Text(row.viewportExt)) << "row " << i;
    // Results round to the nearest pixel. Under MM_HIENGLISH, -333 · -300 / 1000 = 99.9 reads as
    // 100. Under MM_TWIPS at 96 dpi, 15 · 96 / 1440 = 1.
    EXPECT_EQ(Text(Device(dc, row.logical)), Text(row.device)) << "row " << i;
    // Back again: device points of whole logical units find their unit.
    POINT back = row.device;
    EXPECT_TRUE(DPtoLP(dc, &back, 1)) << "row " << i;
    EXPECT_EQ(Text(Device(dc, back)), Text(row.device)) << "row " << i;
    // None of the calls in the row touches the last error.
    EXPECT_EQ(GetLastError(), kSentinel) << "row " << i;
  }
  SetLastError(kSentinel);
  // Mode 0 fails with ERROR_INVALID_PARAMETER and answers 0 instead of a previous mode.
  EXPECT_EQ(SetMapMode(memory, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(SetMapMode(memory, MM_ANISOTROPIC + 1), 0);
  // The failed calls keep MM_TWIPS, the last mode the rows set on the memory context.
  EXPECT_EQ(GetMapMode(memory), MM_TWIPS);
  EXPECT_TRUE(DeleteDC(memory));
  EXPECT_TRUE(DeleteDC(printer));
}

TEST_F(CoordinatesTest, OriginsMoveTheMappingAndSurviveModeChanges) {
  const HDC dc = Create();
  ASSERT_NE(dc, nullptr);
  POINT previous{-1, -1};
  // The previous origin comes back through the last argument; a fresh context starts at 0,0.
  ASSERT_TRUE(SetWindowOrgEx(dc, 100, 50, &previous));
  EXPECT_EQ(Text(previous), "0,0");
  ASSERT_TRUE(SetViewportOrgEx(dc, 10, 20, nullptr));
  // With one-to-one extents, device = logical − window origin + viewport origin. So (0,0) gives 0
  // − 100 + 10 = -90 and 0 − 50 + 20 = -30.
  EXPECT_EQ(Text(Device(dc, {100, 50})), "10,20");
  EXPECT_EQ(Text(Device(dc, {0, 0})), "-90,-30");
  // Offsets add to the current origin: window 100,50 becomes 0,50 and viewport 10,20 becomes
  // 15,25. Each call hands back the value from before it.
  ASSERT_TRUE(OffsetWindowOrgEx(dc, -100, 0, &previous));
  EXPECT_EQ(Text(previous), "100,50");
  ASSERT_TRUE(OffsetViewportOrgEx(dc, 5, 5, &previous));
  EXPECT_EQ(Text(previous), "10,20");
  POINT origin{};
  ASSERT_TRUE(GetWindowOrgEx(dc, &origin));
  EXPECT_EQ(Text(origin), "0,50");
  ASSERT_TRUE(GetViewportOrgEx(dc, &origin));
  EXPECT_EQ(Text(origin), "15,25");
  // Window origin in logical units, viewport origin in pixels, under any mode.
  ASSERT_EQ(SetMapMode(dc, MM_LOMETRIC), MM_TEXT);
  // Logical x 254 is 300 pixels at 300 dpi, and adding the viewport's 15 gives 315. For y, (50 −
  // 254 − 50) · -300 / 254 = 300, and adding 25 gives 325.
  EXPECT_EQ(Text(Device(dc, {254, 50 - 254})), "315,325");
  // An offset past the coordinate range fails and keeps the origin.
  ASSERT_TRUE(SetViewportOrgEx(dc, 0x7FFFFFF0, 0, nullptr));
  SetLastError(kSentinel);
  EXPECT_FALSE(OffsetViewportOrgEx(dc, 0x10, 0, &previous));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  ASSERT_TRUE(GetViewportOrgEx(dc, &origin));
  EXPECT_EQ(Text(origin), "2147483632,0");
  EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(CoordinatesTest, ExtentsChangeOnlyInTheFreeModes) {
  const HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  // Under the fixed modes, SetWindowExtEx still returns TRUE and hands back the old extent, but
  // leaves it in place. Only MM_ANISOTROPIC and MM_ISOTROPIC take the new one.
  const struct {
    int mode;
    SIZE window;  // set, then the viewport 300 × -300
    bool changes;
    POINT logical;
    POINT device;
  } rows[] = {
      {MM_TEXT, {1000, 500}, false, {10, 10}, {10, 10}},
      {MM_LOMETRIC, {1000, 500}, false, {254, 254}, {96, -96}},
      {MM_TWIPS, {1000, 500}, false, {1440, 0}, {96, 0}},
      {MM_ANISOTROPIC, {1000, 500}, true, {1000, 500}, {300, -300}},
      {MM_ISOTROPIC, {1000, 500}, true, {1000, 500}, {300, -150}},
  };
  // Under MM_ISOTROPIC, the 1000x500 window against 300x-300 gives factors 0.3 and 0.6. The
  // smaller wins, so the viewport becomes 300x-150 and y 500 maps to -150.
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto& row = rows[i];
    SetMapMode(dc, MM_TEXT);
    ASSERT_NE(SetMapMode(dc, row.mode), 0) << "row " << i;
    // previous starts at -1,-1, so a result the call never writes cannot match before.
    SIZE before{}, previous{-1, -1}, after{};
    ASSERT_TRUE(GetWindowExtEx(dc, &before));
    SetLastError(kSentinel);
    EXPECT_TRUE(SetWindowExtEx(dc, row.window.cx, row.window.cy, &previous)) << "row " << i;
    EXPECT_EQ(Text(previous), Text(before)) << "row " << i;
    // Ignored the same way in the fixed modes. MM_LOMETRIC at 96 dpi keeps its 96x-96 viewport, so
    // 254,254 maps to 96,-96.
    EXPECT_TRUE(SetViewportExtEx(dc, 300, -300, nullptr)) << "row " << i;
    EXPECT_EQ(GetLastError(), kSentinel) << "row " << i;
    ASSERT_TRUE(GetWindowExtEx(dc, &after));
    EXPECT_EQ(Text(after), Text(row.changes ? row.window : before)) << "row " << i;
    EXPECT_EQ(Text(Device(dc, row.logical)), Text(row.device)) << "row " << i;
    // Zero extents fail in every mode and change nothing.
    const std::function<BOOL()> zeroes[] = {
        [&] { return SetWindowExtEx(dc, 0, 5, nullptr); },
        [&] { return SetViewportExtEx(dc, 5, 0, nullptr); },
        [&] { return ScaleWindowExtEx(dc, 0, 1, 1, 1, nullptr); },
        [&] { return ScaleViewportExtEx(dc, 1, 1, 1, 0, nullptr); },
    };
    for (size_t z = 0; z < std::size(zeroes); ++z) {
      SetLastError(kSentinel);
      EXPECT_FALSE(zeroes[z]()) << "row " << i << " zero " << z;
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << "row " << i << " zero " << z;
    }
    // The mapping is the same as before the four refused calls.
    EXPECT_EQ(Text(Device(dc, row.logical)), Text(row.device)) << "row " << i;
  }
  EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(CoordinatesTest, IsotropicUnitsAreEqualOnBothAxes) {
  const HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  // The viewport keeps its signs, and both axes take the smaller of the two viewport-over-window
  // magnitudes. For 7x3 against 100x100 the factors are 14.3 and 33.3, so y becomes 3 · 100 / 7 =
  // 42.86, rounded to 43. For 1000x10 against 3x300, y would be 0.03 and is raised to 1.
  const struct {
    SIZE window;
    SIZE viewport;
    SIZE adjusted;  // the viewport extent in force afterwards
  } rows[] = {
      {{100, 100}, {200, 400}, {200, 200}},
      {{100, 100}, {-400, 200}, {-200, 200}},   // signs stay
      {{100, -50}, {300, 300}, {300, 150}},     // y would stretch 6 times, x 3 times
      {{1000, 10}, {3, 300}, {3, 1}},           // 0.03 pixels: never below one
      {{7, 3}, {100, 100}, {100, 43}},          // 42.86 rounded
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto& row = rows[i];
    // Passing through MM_TEXT starts each row from one-to-one extents.
    SetMapMode(dc, MM_TEXT);
    ASSERT_EQ(SetMapMode(dc, MM_ISOTROPIC), MM_TEXT) << "row " << i;
    ASSERT_TRUE(SetWindowExtEx(dc, row.window.cx, row.window.cy, nullptr)) << "row " << i;
    ASSERT_TRUE(SetViewportExtEx(dc, row.viewport.cx, row.viewport.cy, nullptr)) << "row " << i;
    SIZE viewport{};
    ASSERT_TRUE(GetViewportExtEx(dc, &viewport));
    EXPECT_EQ(Text(viewport), Text(row.adjusted)) << "row " << i;
  }
  // Setting the window after the viewport adjusts again, and so does entering the mode
  // from unequal anisotropic extents.
  SetMapMode(dc, MM_ISOTROPIC);
  ASSERT_TRUE(SetWindowExtEx(dc, 100, 100, nullptr));
  ASSERT_TRUE(SetViewportExtEx(dc, 300, 300, nullptr));
  // Against a 100x300 window the factors are 3 and 1, so the 300x300 viewport shrinks to 100x300.
  ASSERT_TRUE(SetWindowExtEx(dc, 100, 300, nullptr));
  SIZE viewport{};
  ASSERT_TRUE(GetViewportExtEx(dc, &viewport));
  EXPECT_EQ(Text(viewport), "100x300");
  ASSERT_EQ(SetMapMode(dc, MM_ANISOTROPIC), MM_ISOTROPIC);
  // MM_ANISOTROPIC keeps 400x900 as given. Entering MM_ISOTROPIC again compares it with the
  // 100x300 window, finds factors 4 and 3, and shrinks x to 300.
  ASSERT_TRUE(SetViewportExtEx(dc, 400, 900, nullptr));
  ASSERT_EQ(SetMapMode(dc, MM_ISOTROPIC), MM_ANISOTROPIC);
  ASSERT_TRUE(GetViewportExtEx(dc, &viewport));
  EXPECT_EQ(Text(viewport), "300x900");
  EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(CoordinatesTest, ScaleFormsMultiplyTheExtents) {
  const HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  ASSERT_EQ(SetMapMode(dc, MM_ANISOTROPIC), MM_TEXT);
  ASSERT_TRUE(SetWindowExtEx(dc, 100, 200, nullptr));
  ASSERT_TRUE(SetViewportExtEx(dc, 100, 200, nullptr));
  SIZE previous{-1, -1};
  // Each extent is multiplied by its numerator and divided by its denominator. The viewport gets
  // 100 · 3 / 1 = 300 and 200 · -1 / 2 = -100; the window gets 100 · 1 / 2 = 50, with y unchanged.
  ASSERT_TRUE(ScaleViewportExtEx(dc, 3, 1, -1, 2, &previous));
  EXPECT_EQ(Text(previous), "100x200");
  ASSERT_TRUE(ScaleWindowExtEx(dc, 1, 2, 1, 1, &previous));
  EXPECT_EQ(Text(previous), "100x200");
  SIZE extent{};
  ASSERT_TRUE(GetViewportExtEx(dc, &extent));
  EXPECT_EQ(Text(extent), "300x-100");
  ASSERT_TRUE(GetWindowExtEx(dc, &extent));
  EXPECT_EQ(Text(extent), "50x200");
  // x is 10 · 300 / 50 = 60; y is 20 · -100 / 200 = -10.
  EXPECT_EQ(Text(Device(dc, {10, 20})), "60,-10");
  // Beyond the range of an extent: refused, nothing changes.
  SetLastError(kSentinel);
  // 300 · 0x7FFFFFFF does not fit an int.
  EXPECT_FALSE(ScaleViewportExtEx(dc, 0x7FFFFFFF, 1, 1, 1, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(Text(Device(dc, {10, 20})), "60,-10");
  EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(CoordinatesTest, WorldTransformsApplyBeforeThePageMapping) {
  const HDC dc = Create();  // 300 dpi
  ASSERT_NE(dc, nullptr);
  // Only the advanced mode takes a world transform.
  const XFORM doubled = Scale(2, 2);
  SetLastError(kSentinel);
  // Refused in GM_COMPATIBLE, the graphics mode a new context is in.
  EXPECT_FALSE(SetWorldTransform(dc, &doubled));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // Even a reset to the identity is refused before the mode changes.
  EXPECT_FALSE(ModifyWorldTransform(dc, nullptr, MWT_IDENTITY));
  ASSERT_EQ(SetGraphicsMode(dc, GM_ADVANCED), GM_COMPATIBLE);
  EXPECT_EQ(GetGraphicsMode(dc), GM_ADVANCED);

  // Each row overwrites the map mode, window origin and world transform before converting. For the
  // shear, x + 0.5·y = 10 + 10 = 20 and y stays 20. Rotation(90) takes (0, 254) to (-254, 0),
  // which MM_LOMETRIC at 300 dpi maps to -300 pixels.
  const struct {
    XFORM world;
    int mapMode;
    POINT windowOrg;
    POINT logical;
    POINT device;
  } rows[] = {
      {Rotation(30), MM_TEXT, {0, 0}, {100, 0}, {87, 50}},
      {Rotation(30), MM_TEXT, {0, 0}, {0, 100}, {-50, 87}},
      {Scale(2, 3), MM_TEXT, {0, 0}, {10, 20}, {20, 60}},
      {XFORM{1, 0, 0.5F, 1, 0, 0}, MM_TEXT, {0, 0}, {10, 20}, {20, 20}},  // shear
      {Translation(7, -3), MM_TEXT, {0, 0}, {1, 1}, {8, -2}},
      // The world first, then the window origin: (5·2 − 10), not (5 − 10)·2.
      {Scale(2, 2), MM_TEXT, {10, 0}, {5, 0}, {0, 0}},
      // Then the page's scale: 127 · 2 tenths of a millimetre are 300 pixels at 300 dpi.
      {Scale(2, 2), MM_LOMETRIC, {0, 0}, {127, -127}, {300, 300}},
      {Rotation(90), MM_LOMETRIC, {0, 0}, {0, 254}, {-300, 0}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto& row = rows[i];
    ASSERT_NE(SetMapMode(dc, row.mapMode), 0) << "row " << i;
    ASSERT_TRUE(SetWindowOrgEx(dc, row.windowOrg.x, row.windowOrg.y, nullptr)) << "row " << i;
    SetLastError(kSentinel);
    ASSERT_TRUE(SetWorldTransform(dc, &row.world)) << "row " << i;
    XFORM got{};
    ASSERT_TRUE(GetWorldTransform(dc, &got)) << "row " << i;
    // The transform comes back bit for bit as set, including the float cosines.
    EXPECT_EQ(std::memcmp(&got, &row.world, sizeof got), 0) << "row " << i;
    EXPECT_EQ(Text(Device(dc, row.logical)), Text(row.device)) << "row " << i;
    POINT back = row.device;
    // Converting the device point back must give the logical point exactly, undoing the world
    // transform and the page mapping together.
    ASSERT_TRUE(DPtoLP(dc, &back, 1)) << "row " << i;
    EXPECT_EQ(Text(back), Text(row.logical)) << "row " << i;
    EXPECT_EQ(GetLastError(), kSentinel) << "row " << i;
  }
  EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(CoordinatesTest, ModifyingTheWorldMultipliesOnTheChosenSide) {
  const HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  ASSERT_EQ(SetGraphicsMode(dc, GM_ADVANCED), GM_COMPATIBLE);
  const XFORM shift = Translation(100, 0), doubled = Scale(2, 2);
  // MWT_LEFTMULTIPLY applies the given transform first: (10,0) doubled is 20, then shifted is 120.
  // MWT_RIGHTMULTIPLY applies the current one first: 10 + 100 = 110, then doubled is 220.
  // MWT_IDENTITY ignores the given transform.
  const struct {
    DWORD mode;
    POINT device;  // of logical (10, 0) under the shift modified by the doubling
  } rows[] = {
      {MWT_LEFTMULTIPLY, {120, 0}},   // doubled, then shifted
      {MWT_RIGHTMULTIPLY, {220, 0}},  // shifted, then doubled
      {MWT_IDENTITY, {10, 0}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    // Each row starts again from the shift alone.
    ASSERT_TRUE(SetWorldTransform(dc, &shift)) << "row " << i;
    SetLastError(kSentinel);
    EXPECT_TRUE(ModifyWorldTransform(dc, &doubled, rows[i].mode)) << "row " << i;
    EXPECT_EQ(GetLastError(), kSentinel) << "row " << i;
    EXPECT_EQ(Text(Device(dc, {10, 0})), Text(rows[i].device)) << "row " << i;
  }
  // Refused: an unknown mode, a missing transform, a product that cannot be inverted.
  const XFORM flat = Scale(1, 0);
  const struct {
    const XFORM* form;
    DWORD mode;
  } refused[] = {{&doubled, 0}, {&doubled, 4}, {nullptr, MWT_LEFTMULTIPLY}, {nullptr, MWT_RIGHTMULTIPLY},
                 {&flat, MWT_RIGHTMULTIPLY}};
  // Every refused call must leave this shift in place, so (10,0) stays at 110,0.
  ASSERT_TRUE(SetWorldTransform(dc, &shift));
  for (size_t i = 0; i < std::size(refused); ++i) {
    SetLastError(kSentinel);
    EXPECT_FALSE(ModifyWorldTransform(dc, refused[i].form, refused[i].mode)) << "refused " << i;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << "refused " << i;
    EXPECT_EQ(Text(Device(dc, {10, 0})), "110,0") << "refused " << i;
  }
  EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(CoordinatesTest, SingularTransformsAndLeavingTheAdvancedModeAreRefused) {
  const HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  ASSERT_EQ(SetGraphicsMode(dc, GM_ADVANCED), GM_COMPATIBLE);
  const XFORM rotated = Rotation(30);
  ASSERT_TRUE(SetWorldTransform(dc, &rotated));
  // Each is refused and leaves the 30° rotation in place. The first has determinant 1·4 − 2·2 = 0.
  const XFORM refused[] = {
      {1, 2, 2, 4, 0, 0},                      // rows in proportion
      {0, 0, 0, 0, 5, 5},                      // everything to one point
      {1, 0, 0, 1, std::nanf(""), 0},          // not a number
      {HUGE_VALF, 0, 0, 1, 0, 0},              // infinite
  };
  for (size_t i = 0; i < std::size(refused); ++i) {
    SetLastError(kSentinel);
    EXPECT_FALSE(SetWorldTransform(dc, &refused[i])) << "row " << i;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << "row " << i;
    XFORM got{};
    ASSERT_TRUE(GetWorldTransform(dc, &got));
    EXPECT_EQ(std::memcmp(&got, &rotated, sizeof got), 0) << "row " << i;
  }
  SetLastError(kSentinel);
  // A missing transform is refused as well.
  EXPECT_FALSE(SetWorldTransform(dc, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // Back to the compatible mode only without a world transform.
  SetLastError(kSentinel);
  // Leaving GM_ADVANCED fails while the world transform is not the identity, and the mode stays
  // advanced.
  EXPECT_EQ(SetGraphicsMode(dc, GM_COMPATIBLE), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(GetGraphicsMode(dc), GM_ADVANCED);
  // An unknown mode number fails with 0.
  EXPECT_EQ(SetGraphicsMode(dc, 3), 0);
  ASSERT_TRUE(ModifyWorldTransform(dc, nullptr, MWT_IDENTITY));
  // With the identity restored, the switch succeeds and answers the old mode.
  EXPECT_EQ(SetGraphicsMode(dc, GM_COMPATIBLE), GM_ADVANCED);
  EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(CoordinatesTest, CombineTransformAppliesTheFirstThenTheSecond) {
  const XFORM shift = Translation(100, 0), doubled = Scale(2, 2);
  XFORM out{};
  // Filled with 0xCC bytes, so the memcmp below catches any field left unwritten.
  std::memset(&out, 0xCC, sizeof out);
  SetLastError(kSentinel);
  ASSERT_TRUE(CombineTransform(&out, &shift, &doubled));
  EXPECT_EQ(GetLastError(), kSentinel);
  // Shift, then double: (x + 100) · 2 = 2x + 200.
  const XFORM shiftedThenDoubled{2, 0, 0, 2, 200, 0};
  EXPECT_EQ(std::memcmp(&out, &shiftedThenDoubled, sizeof out), 0);
  // The output may be an input.
  out = doubled;
  // out is both the first input and the output: 2x, then + 100.
  ASSERT_TRUE(CombineTransform(&out, &out, &shift));
  const XFORM doubledThenShifted{2, 0, 0, 2, 100, 0};
  EXPECT_EQ(std::memcmp(&out, &doubledThenShifted, sizeof out), 0);
  // Two rotations of 30° are one of 60°.
  const XFORM thirty = Rotation(30), sixty = Rotation(60);
  ASSERT_TRUE(CombineTransform(&out, &thirty, &thirty));
  EXPECT_NEAR(out.eM11, sixty.eM11, 1e-6);
  EXPECT_NEAR(out.eM12, sixty.eM12, 1e-6);
  EXPECT_NEAR(out.eM21, sixty.eM21, 1e-6);
  // A null in any of the three positions, the output included, fails with ERROR_INVALID_PARAMETER.
  const XFORM* missing[][3] = {{nullptr, &shift, &doubled}, {&out, nullptr, &doubled}, {&out, &shift, nullptr}};
  for (size_t i = 0; i < std::size(missing); ++i) {
    SetLastError(kSentinel);
    EXPECT_FALSE(CombineTransform(const_cast<XFORM*>(missing[i][0]), missing[i][1], missing[i][2])) << "row " << i;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << "row " << i;
  }
  // A product beyond single precision.
  const XFORM huge = Scale(1e30F, 1e30F);
  // 1e30 · 1e30 = 1e60, past the single-precision maximum of about 3.4e38.
  EXPECT_FALSE(CombineTransform(&out, &huge, &huge));
}

TEST_F(CoordinatesTest, PointConversionsChangeNothingWhenOnePointFails) {
  const HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  ASSERT_EQ(SetMapMode(dc, MM_ANISOTROPIC), MM_TEXT);
  // Entering MM_ANISOTROPIC from MM_TEXT leaves the window extent at 1x1, so device x is a million
  // times logical x.
  ASSERT_TRUE(SetViewportExtEx(dc, 1000000, 1, nullptr));
  POINT points[] = {{3, 4}, {3000, 0}};  // the second lands beyond 2^31
  SetLastError(kSentinel);
  // The whole call fails, and the first point stays at 3,4 even though it would convert on its
  // own.
  EXPECT_FALSE(LPtoDP(dc, points, 2));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(Text(points[0]), "3,4");
  EXPECT_EQ(Text(points[1]), "3000,0");
  // Converted alone, the point gives 3 · 1000000 = 3000000 with y unchanged, and DPtoLP takes it
  // back.
  EXPECT_TRUE(LPtoDP(dc, points, 1));
  EXPECT_EQ(Text(points[0]), "3000000,4");
  EXPECT_TRUE(DPtoLP(dc, points, 1));
  EXPECT_EQ(Text(points[0]), "3,4");
  // Counts: none converts nothing; a negative count or no points with a count fails.
  EXPECT_TRUE(LPtoDP(dc, nullptr, 0));
  const std::function<BOOL()> refused[] = {
      [&] { return LPtoDP(dc, points, -1); },
      [&] { return DPtoLP(dc, points, -1); },
      [&] { return LPtoDP(dc, nullptr, 1); },
      [&] { return DPtoLP(dc, nullptr, 1); },
  };
  for (size_t i = 0; i < std::size(refused); ++i) {
    SetLastError(kSentinel);
    EXPECT_FALSE(refused[i]()) << "row " << i;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << "row " << i;
  }
  EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(CoordinatesTest, PositionIsLogicalAndBrushOriginIsInPixels) {
  const HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  ASSERT_EQ(SetMapMode(dc, MM_LOMETRIC), MM_TEXT);
  // The current position is kept in logical units, so 254,-508 comes back as given.
  ASSERT_TRUE(MoveToEx(dc, 254, -508, nullptr));
  POINT point{-1, -1};
  ASSERT_TRUE(GetCurrentPositionEx(dc, &point));
  EXPECT_EQ(Text(point), "254,-508");
  // The brush origin is taken as pixels, so 3,5 is stored unmapped under MM_LOMETRIC. A new
  // context's origin is 0,0.
  ASSERT_TRUE(SetBrushOrgEx(dc, 3, 5, &point));
  EXPECT_EQ(Text(point), "0,0");
  ASSERT_TRUE(GetBrushOrgEx(dc, &point));
  EXPECT_EQ(Text(point), "3,5");
  SetLastError(kSentinel);
  // A null output pointer fails with ERROR_INVALID_PARAMETER; the three getters after it fail the
  // same way.
  EXPECT_FALSE(GetCurrentPositionEx(dc, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(GetBrushOrgEx(dc, nullptr));
  EXPECT_FALSE(GetWindowExtEx(dc, nullptr));
  EXPECT_FALSE(GetWorldTransform(dc, nullptr));
  EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(CoordinatesTest, EveryCallFailsOnABadContext) {
  // A handle value no context was created with. Every row must fail with ERROR_INVALID_HANDLE.
  const HDC bad = reinterpret_cast<HDC>(static_cast<ULONG_PTR>(0x7FFF0001));
  POINT point{};
  SIZE size{};
  // A valid transform, so the transform rows fail on the handle and not on the XFORM.
  XFORM form = kIdentity;
  const std::function<bool()> failed[] = {
      [&] { return SetMapMode(bad, MM_TEXT) == 0; },
      [&] { return GetMapMode(bad) == 0; },
      [&] { return !SetWindowExtEx(bad, 1, 1, &size); },
      [&] { return !GetWindowExtEx(bad, &size); },
      [&] { return !SetWindowOrgEx(bad, 1, 1, &point); },
      [&] { return !GetWindowOrgEx(bad, &point); },
      [&] { return !SetViewportExtEx(bad, 1, 1, &size); },
      [&] { return !GetViewportExtEx(bad, &size); },
      [&] { return !SetViewportOrgEx(bad, 1, 1, &point); },
      [&] { return !GetViewportOrgEx(bad, &point); },
      [&] { return !OffsetWindowOrgEx(bad, 1, 1, &point); },
      [&] { return !OffsetViewportOrgEx(bad, 1, 1, &point); },
      [&] { return !ScaleWindowExtEx(bad, 1, 1, 1, 1, &size); },
      [&] { return !ScaleViewportExtEx(bad, 1, 1, 1, 1, &size); },
      [&] { return SetGraphicsMode(bad, GM_ADVANCED) == 0; },
      [&] { return GetGraphicsMode(bad) == 0; },
      [&] { return !SetWorldTransform(bad, &form); },
      [&] { return !GetWorldTransform(bad, &form); },
      [&] { return !ModifyWorldTransform(bad, &form, MWT_LEFTMULTIPLY); },
      [&] { return !DPtoLP(bad, &point, 1); },
      [&] { return !LPtoDP(bad, &point, 1); },
      [&] { return !GetCurrentPositionEx(bad, &point); },
      [&] { return !SetBrushOrgEx(bad, 1, 1, &point); },
      [&] { return !GetBrushOrgEx(bad, &point); },
      [&] { return SaveDC(bad) == 0; },
      [&] { return !RestoreDC(bad, -1); },
  };
  for (size_t i = 0; i < std::size(failed); ++i) {
    SetLastError(kSentinel);
    EXPECT_TRUE(failed[i]()) << "row " << i;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << "row " << i;
  }
}

TEST_F(CoordinatesTest, RestoreDCFindsTheLevelItNames) {
  const COLORREF saved[] = {RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0)};
  const COLORREF current = RGB(4, 0, 0);
  // Three saves hold text colours 1, 2 and 3 as levels 1 to 3. A negative level counts back from
  // the newest, so -1 is level 3. A positive level names one directly, and restoring it also drops
  // the levels above, so 2 leaves depth 1. Levels 0, 4, -4 and INT32_MIN name nothing and change
  // nothing.
  const struct {
    int level;
    bool restores;
    COLORREF color;
    int depthAfter;
  } rows[] = {
      {-1, true, saved[2], 2}, {-2, true, saved[1], 1}, {-3, true, saved[0], 0}, {1, true, saved[0], 0},
      {2, true, saved[1], 1},  {3, true, saved[2], 2},  {0, false, current, 3}, {4, false, current, 3},
      {-4, false, current, 3}, {INT32_MIN, false, current, 3},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    // A fresh context for each row, so every row sees the same three levels.
    const HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    for (int level = 0; level < 3; ++level) {
      SetTextColor(dc, saved[level]);
      ASSERT_EQ(SaveDC(dc), level + 1) << "row " << i;
    }
    SetTextColor(dc, current);
    SetLastError(kSentinel);
    EXPECT_EQ(RestoreDC(dc, rows[i].level), rows[i].restores ? TRUE : FALSE) << "row " << i;
    EXPECT_EQ(GetLastError(), rows[i].restores ? kSentinel : DWORD{ERROR_INVALID_PARAMETER}) << "row " << i;
    EXPECT_EQ(GetTextColor(dc), rows[i].color) << "row " << i;
    // The next save lands one above what is left.
    EXPECT_EQ(SaveDC(dc), rows[i].depthAfter + 1) << "row " << i;
    EXPECT_TRUE(DeleteDC(dc));
  }
}

TEST_F(CoordinatesTest, RestoreDCBringsBackTheWholeDrawingState) {
  zktest::Canvas canvas(100, 100);
  const HDC dc = canvas.Dc();
  const HGDIOBJ defaultPen = GetCurrentObject(dc, OBJ_PEN);
  ASSERT_EQ(SaveDC(dc), 1);  // defaults

  const HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  const HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  ASSERT_NE(SelectObject(dc, red), nullptr);
  ASSERT_NE(SelectObject(dc, blue), nullptr);
  SetTextColor(dc, RGB(1, 2, 3));
  SetBkColor(dc, RGB(4, 5, 6));
  SetBkMode(dc, TRANSPARENT);
  SetROP2(dc, R2_XORPEN);
  // Clips to pixels 10,10 to 20,20, set while the mapping is still MM_TEXT.
  ASSERT_NE(IntersectClipRect(dc, 10, 10, 20, 20), ERROR);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 10, 10, nullptr);
  SetViewportExtEx(dc, 20, 30, nullptr);
  SetWindowOrgEx(dc, 1, 2, nullptr);
  SetGraphicsMode(dc, GM_ADVANCED);
  const XFORM rotated = Rotation(30);
  SetWorldTransform(dc, &rotated);
  MoveToEx(dc, 7, 8, nullptr);
  SetBrushOrgEx(dc, 3, 4, nullptr);
  const POINT probe{5, 5};
  // The probe's device position under the changed mapping and world transform, to compare after
  // restoring.
  const POINT changedDevice = Device(dc, probe);
  ASSERT_EQ(SaveDC(dc), 2);  // everything changed

  // Change it all again, then come back to level 2, then to level 1.
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  ASSERT_TRUE(DeleteObject(red));  // the saved state still holds the pen
  SetTextColor(dc, RGB(9, 9, 9));
  // The world transform is reset first, because the switch to GM_COMPATIBLE is refused while a
  // transform is set.
  ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
  SetGraphicsMode(dc, GM_COMPATIBLE);
  SetMapMode(dc, MM_LOMETRIC);
  SelectClipRgn(dc, nullptr);
  MoveToEx(dc, 0, 0, nullptr);

  // Restoring level 2 brings back everything saved with it and leaves depth 1.
  ASSERT_TRUE(RestoreDC(dc, 2));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), red);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), blue);
  EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
  EXPECT_EQ(GetBkColor(dc), RGB(4, 5, 6));
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  EXPECT_EQ(GetROP2(dc), R2_XORPEN);
  EXPECT_EQ(GetMapMode(dc), MM_ANISOTROPIC);
  EXPECT_EQ(GetGraphicsMode(dc), GM_ADVANCED);
  XFORM world{};
  ASSERT_TRUE(GetWorldTransform(dc, &world));
  EXPECT_EQ(std::memcmp(&world, &rotated, sizeof world), 0);
  EXPECT_EQ(Text(Device(dc, probe)), Text(changedDevice));
  POINT point{};
  ASSERT_TRUE(GetCurrentPositionEx(dc, &point));
  EXPECT_EQ(Text(point), "7,8");
  ASSERT_TRUE(GetBrushOrgEx(dc, &point));
  EXPECT_EQ(Text(point), "3,4");
  // The restored pen still draws: a red line along the clip box's top row.
  ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
  SetGraphicsMode(dc, GM_COMPATIBLE);
  SetMapMode(dc, MM_TEXT);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetROP2(dc, R2_COPYPEN);
  MoveToEx(dc, 0, 12, nullptr);
  LineTo(dc, 100, 12);
  // Pixel 15 lies inside the restored 10 to 20 clip.
  EXPECT_EQ(canvas.At(15, 12), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(25, 12), RGB(255, 255, 255)) << "the clip came back with the state";

  // -1 now names level 1, the defaults saved first.
  ASSERT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), defaultPen);
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  EXPECT_EQ(GetGraphicsMode(dc), GM_COMPATIBLE);
  RECT clip{};
  ASSERT_NE(GetClipBox(dc, &clip), ERROR);
  EXPECT_EQ(Text(clip), "0,0,100,100");
  SetLastError(kSentinel);
  // No saved level is left, so a further restore fails.
  EXPECT_FALSE(RestoreDC(dc, -1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  DeleteObject(blue);
}

TEST_F(CoordinatesTest, RectangleUnderLoMetricReachesTheDriverInPixels) {
  const HDC dc = OpenPage();  // 300 dpi
  ASSERT_EQ(SetMapMode(dc, MM_LOMETRIC), MM_TEXT);
  // With no pen, the logged path is only the fill.
  ASSERT_NE(SelectObject(dc, GetStockObject(NULL_PEN)), nullptr);
  ASSERT_NE(SelectObject(dc, GetStockObject(GRAY_BRUSH)), nullptr);
  // 0.1 mm is 300/254 pixels and y runs down the page: x 10 → 11.81, 50 → 59.06;
  // y -20 → 23.62, -40 → 47.24. The box rounds to pixels 12,24 – 59,47 and, as under
  // MM_TEXT, leaves out its right and bottom edges.
  ASSERT_TRUE(Rectangle(dc, 10, -20, 50, -40));
  // The logged clip field, 12,24,59,47, is the same box LPtoDP gives for the corners below.
  EXPECT_EQ(Log(), (Lines{"FillPath M 192,384 928,384 928,736 192,736 Z clip 0 12,24,59,47 color 808080 mode 1 "
                          "mix 000D0D"}));
  POINT corners[] = {{10, -20}, {50, -40}};
  ASSERT_TRUE(LPtoDP(dc, corners, 2));
  EXPECT_EQ(Text(corners[0]), "12,24");
  EXPECT_EQ(Text(corners[1]), "59,47");

  // A new page and a new settings record keep the mapping.
  ASSERT_GT(EndPage(dc), 0);
  // A copy of the fixture's settings record with one field changed. ResetDCW answers with the same
  // context.
  DEVMODEW changed = devmode_;
  changed.dmCopies = 3;
  ASSERT_EQ(ResetDCW(dc, &changed), dc);
  ASSERT_GT(StartPage(dc), 0);
  // The map mode and its rounding survive EndPage, ResetDCW and StartPage: logical 10,-20 still
  // lands on 12,24.
  EXPECT_EQ(GetMapMode(dc), MM_LOMETRIC);
  POINT corner{10, -20};
  ASSERT_TRUE(LPtoDP(dc, &corner, 1));
  EXPECT_EQ(Text(corner), "12,24");
  Close(dc);
}

}  // namespace
