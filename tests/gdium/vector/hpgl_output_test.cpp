// The cached HP-GL/2 setters, the encoded-polyline numbers, the plot coordinates and the
// graphics-state reset.
#include <array>
#include <functional>

#include "raster/palettes.h"
#include "vector/hpgl_output.h"
#include "vector/plot_coordinates.h"
#include "vector_fixture.h"

namespace {

using vectortest::VectorTest;

// The PCL escapes that enter HP-GL/2 and go back to PCL. A setter called while in PCL mode sends
// kEnter before its instruction.
constexpr char kEnter[] = "\x1B%0B";
constexpr char kLeave[] = "\x1B%0A";

TEST(EncodePolylineNumber, Table) {
  struct Case {
    LONG number;
    std::vector<BYTE> bytes;
  };
  // Each number maps to m = 2n when n is not negative and m = 2|n| + 1 when it is, then goes out
  // six bits at a time, low bits first. Earlier bytes are 63 + digit and the last is 191 + digit.
  // For example, 100 gives m = 200, then 63 + 8 = 71 and 191 + 3 = 194.
  const Case cases[] = {
      {0, {191}},
      {1, {193}},
      {-1, {194}},
      {31, {253}},            // m = 62: the largest single byte
      {32, {63, 192}},        // m = 64: the first two-byte number
      {100, {71, 194}},       // m = 200: 200 mod 64 = 8 → 71; 200 / 64 = 3 → 194
      {-140, {88, 195}},      // m = 281: 281 mod 64 = 25 → 88; 4 → 195
      {-2147483647 - 1, {64, 63, 63, 63, 63, 195}},  // m = 2^32 + 1 = 4 × 64^5 + 1
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // One spare 0xCC byte past the encoder's span catches a write beyond kMaxEncodedNumber.
    std::array<BYTE, kMaxEncodedNumber + 1> out;
    out.fill(0xCC);
    const size_t length = EncodePolylineNumber(cases[i].number, std::span(out).first(kMaxEncodedNumber));
    EXPECT_EQ(std::vector<BYTE>(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(length)), cases[i].bytes)
        << "row " << i;
    EXPECT_EQ(out[kMaxEncodedNumber], 0xCC) << "row " << i;
    // Too small by one byte: nothing usable.
    EXPECT_EQ(EncodePolylineNumber(cases[i].number, std::span(out).first(cases[i].bytes.size() - 1)), 0u)
        << "row " << i;
  }
}

// A value sent twice goes out once; after a graphics-state reset, or with the resend flag,
// it goes out again; another value goes out at once.
TEST_F(VectorTest, CachedSettersSendOnlyChanges) {
  using Setter = std::function<BOOL(PDEV&, LONG)>;
  // Each setter is wrapped to take only the value under test; other is any different value, used
  // to show a change is sent at once.
  struct Case {
    const char* name;
    Setter set;
    LONG value;
    LONG other;
    std::string text;
  };
  // The rotation is taken modulo 360 (450 gives 90, -90 gives 270), and line-type lengths use the
  // same eight fraction bits as %f (5 × 256 sends 5).
  const Case cases[] = {
      {"scale", [](PDEV& p, LONG v) { return SetScale(p, v, 600); }, 600, 300, "SC0,600,0,600;"},
      {"rotation", [](PDEV& p, LONG v) { return SetRotation(p, v); }, 450, 180, "RO90"},
      {"negative rotation", [](PDEV& p, LONG v) { return SetRotation(p, v); }, -90, 0, "RO270"},
      {"merge", [](PDEV& p, LONG v) { return SetMergeControl(p, v); }, 0xF0, 0xB8, "MC1,240"},
      {"line type", [](PDEV& p, LONG v) { return SetLineType(p, 2, v, 1); }, 5 * 256, 2 * 256, "LT2,5,1;"},
      {"solid line", [](PDEV& p, LONG v) { return SetLineType(p, v, 0, 0); }, 0, 1, "LT;"},
      {"screen off", [](PDEV& p, LONG v) { return SetScreenedVectors(p, v, 0); }, 0, 1, "SV;"},
      {"screen", [](PDEV& p, LONG v) { return SetScreenedVectors(p, 22, v); }, 50, 0, "SV22,50"},
      {"solid fill", [](PDEV& p, LONG v) { return SetFillType(p, v, 7, 8); }, 0, 1, "FT;"},
      {"fill 1", [](PDEV& p, LONG v) { return SetFillType(p, 1, v, 8); }, 7, 9, "FT1"},
      {"hatch", [](PDEV& p, LONG v) { return SetFillType(p, 3, v, 45); }, 5, 6, "FT3,5,45"},
      {"cross hatch", [](PDEV& p, LONG v) { return SetFillType(p, 4, 5, v); }, 45, 0, "FT4,5,45"},
      {"shading", [](PDEV& p, LONG v) { return SetFillType(p, 10, v, 0); }, 50, 100, "FT10,50"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // Forgetting the caches and going back to PCL makes the first call send kEnter and the
    // instruction; Take drops the mode switch.
    ResetGraphicsState(Pdev());
    ASSERT_TRUE(SetHpglMode(Pdev(), FALSE));
    Take();
    ASSERT_TRUE(c.set(Pdev(), c.value)) << "row " << i << " " << c.name;
    EXPECT_EQ(Take(), kEnter + c.text) << "row " << i << " " << c.name;
    ASSERT_TRUE(c.set(Pdev(), c.value));
    EXPECT_EQ(Take(), "") << "row " << i << " " << c.name << ": unchanged";
    // After a reset the device is still in HP-GL/2 from the first call, so only the instruction is
    // sent.
    ResetGraphicsState(Pdev());
    ASSERT_TRUE(c.set(Pdev(), c.value));
    EXPECT_EQ(Take(), c.text) << "row " << i << " " << c.name << ": after a reset";
    // The resend flag forces one more send, and the next identical call sends nothing, so the flag
    // lasts for one instruction.
    Pdev().hpgl.resend = TRUE;
    ASSERT_TRUE(c.set(Pdev(), c.value));
    EXPECT_EQ(Take(), c.text) << "row " << i << " " << c.name << ": resend";
    ASSERT_TRUE(c.set(Pdev(), c.value));
    EXPECT_EQ(Take(), "") << "row " << i << " " << c.name << ": resent once only";
    ASSERT_TRUE(c.set(Pdev(), c.other));
    EXPECT_NE(Take(), "") << "row " << i << " " << c.name << ": another value";
  }
}

TEST_F(VectorTest, MergeFollowsTextAndRedOnBlackRules) {
  struct Case {
    DWORD flags;
    SHORT colourPrint;
    SHORT redOnBlack;
    LONG rop3;
    std::string text;
  };
  // Each row gives the MC value sent for a raster operation under the given document flags, print
  // mode and red-on-black setting.
  const Case cases[] = {
      {0, vectortest::kGreyPrint, 1, 0xF0, "MC1,240"},           // red on black only in colour
      {kDocDeviceTextOff, vectortest::kGreyPrint, 0, 0xF0, "MC1,168"},
      {0x100000, vectortest::kGreyPrint, 0, 0xF0, "MC1,168"},     // text drawn as graphics
      {kDocDeviceTextOff | kDocDecorationMerge, vectortest::kGreyPrint, 0, 0xF0, "MC1,160"},
      {kDocDecorationMerge, vectortest::kGreyPrint, 0, 0xB8, "MC1,184"},
      {0, vectortest::kColourPrint, 1, 0xF0, "MC1,160"},         // 0xF0 & 0xAA
      {0, vectortest::kColourPrint, 2, 0xF0, "MC1,240"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    ResetGraphicsState(Pdev());
    ASSERT_TRUE(SetHpglMode(Pdev(), FALSE));
    Take();
    // These are set after the reset and mode switch, so only SetMergeControl reads them.
    Pdev().flags = cases[i].flags;
    Pdev().devmode.ColorPrint = cases[i].colourPrint;
    Pdev().devmode.RedOnBlackStupDlg = cases[i].redOnBlack;
    ASSERT_TRUE(SetMergeControl(Pdev(), cases[i].rop3)) << "row " << i;
    EXPECT_EQ(Take(), kEnter + cases[i].text) << "row " << i;
  }
}

TEST_F(VectorTest, InitHpglResetsThePrinterAndLeavesSolidLines) {
  ASSERT_TRUE(SetScale(Pdev(), 600, 600));
  ASSERT_TRUE(SetHpglMode(Pdev(), FALSE));
  Take();
  ASSERT_TRUE(InitHpgl(Pdev()));
  // InitHpgl sends IN and its defaults as one HP-GL/2 block and ends back in PCL.
  EXPECT_EQ(Take(), std::string(kEnter) + "INPC0,255,255,255PC1,0,0,0SP1PP1SB1LO21WU0PW0.05TR0LT;" + kLeave);
  // The set-up's LT; leaves a solid line cached, so asking for one sends nothing.
  ASSERT_TRUE(SetLineType(Pdev(), 0, 0, 0));
  EXPECT_EQ(Take(), "") << "solid lines are known after the set-up";
  // IN cleared the cached scale, so SC goes out again and, since the block ended in PCL, with
  // kEnter first.
  ASSERT_TRUE(SetScale(Pdev(), 600, 600));
  EXPECT_EQ(Take(), std::string(kEnter) + "SC0,600,0,600;") << "IN forgot the scale";
  ASSERT_TRUE(ClearInputWindow(Pdev()));
  EXPECT_EQ(Take(), "") << "IN left no input window";
}

TEST_F(VectorTest, GraphicsSetupResetsEveryCacheAndSetsUpColourPages) {
  Pdev().palettes.current = 5;
  Pdev().fonts.selection.known = TRUE;
  Pdev().graphics.patternIndex = 3;
  // WriteGraphicsSetup puts the palette, font selection and pattern caches back to their unknown
  // markers before writing.
  ASSERT_TRUE(WriteGraphicsSetup(Pdev()));
  EXPECT_EQ(Pdev().palettes.current, kUnknownState);
  EXPECT_FALSE(Pdev().fonts.selection.known);
  EXPECT_EQ(Pdev().graphics.patternIndex, kNoPatternCached);
  const std::string grey = Take();
  EXPECT_EQ(FindEscapes(Decoded(grey), "&p", 'I').size(), 0u) << "no palettes in grey";
  EXPECT_EQ(FindHpgl(Decoded(grey), "IN").size(), 1u);

  Pdev().devmode.ColorPrint = vectortest::kColourPrint;
  ASSERT_TRUE(WriteGraphicsSetup(Pdev()));
  const auto items = Decoded(Take());
  EXPECT_EQ(FindHpgl(items, "IN").size(), 1u);
  EXPECT_EQ(FindEscapes(items, "&p", 'I').size(), static_cast<size_t>(kPaletteCount));
  EXPECT_EQ(FirstError(items), nullptr);
}

// Device points (y down, in the logical page) to plotter points (y up from the bottom of
// the picture frame). The frame's anchor carries the cell origin and the position
// offsets, so they move the point on the sheet but not in plotter units.
TEST_F(VectorTest, PlotPointsCountFromTheAnchoredFrame) {
  struct Case {
    POINTL cell;
    POINTL offset;
    POINTL sheetOffset;
    WORD detailFlags;
    LONG scaling;
    POINTL point;
    POINTL plot;
  };
  // The logical page height; plot y is h minus the device y.
  const LONG h = vectortest::kPage.cy;  // 6600: the frame is the sheet
  // The cell origin and position offsets live in the frame anchor and leave plot units alone,
  // while the drawing offset is added with y flipped (150 = 100 + 50, h - 260 = h - 200 - 60). The
  // anchor cannot go below 0, so the -30 stays in the plot x. Scaling applies only when
  // DetailFlags is 1: 100 × 500 / 1000 = 50.
  const Case cases[] = {
      {{0, 0}, {0, 0}, {0, 0}, 0, 1000, {100, 200}, {100, h - 200}},
      {{10, 20}, {3, 4}, {0, 0}, 0, 1000, {100, 200}, {100, h - 200}},         // in the anchor
      {{10, 20}, {3, 4}, {50, 60}, 0, 1000, {100, 200}, {150, h - 260}},       // the binding's offset is not
      {{0, 0}, {-30, 0}, {0, 0}, 0, 1000, {100, 200}, {100 - 30, h - 200}},   // an anchor clipped at 0
      {{0, 0}, {0, 0}, {0, 0}, 0, 500, {100, 200}, {100, h - 200}},            // scaling off
      {{0, 0}, {0, 0}, {0, 0}, 1, 500, {100, 200}, {50, h - 100}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    Pdev().document.cellOrigin = c.cell;
    Pdev().geometry.offset = c.offset;
    // Recomputes hpgl.pageOrigin from this row's cell origin and offsets before PlotPoint reads
    // it.
    UpdatePageOrigin(Pdev());
    Pdev().pageSetup.drawingOffset = c.sheetOffset;
    Pdev().devmode.DetailFlags = c.detailFlags;
    Pdev().geometry.scaling = c.scaling;
    const POINTL plot = PlotPoint(Pdev(), c.point);
    EXPECT_EQ(plot.x, c.plot.x) << "row " << i;
    EXPECT_EQ(plot.y, c.plot.y) << "row " << i;
  }
}

TEST_F(VectorTest, PageOriginIsTheTurnedOffsetLessThePosterTile) {
  Pdev().geometry.offset = POINTL{10, 20};
  Pdev().pageSetup.tileOffset = POINTL{1000, 0};
  UpdatePageOrigin(Pdev());
  // The page origin is the offset less the poster tile: 10 - 1000.
  EXPECT_EQ(Pdev().hpgl.pageOrigin.x, 10 - 1000);
  EXPECT_EQ(Pdev().hpgl.pageOrigin.y, 20);
  // With the orientation changed and a 90° cell, the offsets turn as (x, y) to (y, -x): (10, 20)
  // becomes (20, -10).
  Pdev().flags = kDocNupOrientationChanged;
  Pdev().geometry.cellRotation = 90;
  Pdev().pageSetup.tileOffset = POINTL{0, 0};
  UpdatePageOrigin(Pdev());
  EXPECT_EQ(Pdev().hpgl.pageOrigin.x, 20);
  EXPECT_EQ(Pdev().hpgl.pageOrigin.y, -10);
}

TEST_F(VectorTest, MoveToAndEncodedPointsTrackTheCurrentPoint) {
  ASSERT_TRUE(MoveTo(Pdev(), POINTL{100, 200}));
  ASSERT_TRUE(WriteHpgl(Pdev(), "PE"));
  // Encoded points are relative to the current point in plot units. +1 gives m = 2, sent as 0xC1.
  // -100 gives m = 201, sent as 63 + 9 = 0x48, then 191 + 3 = 0xC2.
  ASSERT_TRUE(WriteEncodedPoint(Pdev(), POINTL{101, 300}));  // plot: +1, -100
  ASSERT_TRUE(WriteHpgl(Pdev(), ";"));
  EXPECT_EQ(Pdev().hpgl.current.x, 101);
  EXPECT_EQ(Pdev().hpgl.current.y, 300);
  const std::string stream = Take();
  // PU carries absolute plot units: 6600 - 200 = 6400.
  EXPECT_EQ(stream, std::string(kEnter) + "PU100,6400PE\xC1\x48\xC2;");
  const auto items = Decoded(stream);
  const auto pe = FindHpgl(items, "PE");
  ASSERT_EQ(pe.size(), 1u);
  EXPECT_EQ(pe[0]->numbers, (std::vector<double>{1, -100}));
}

TEST_F(VectorTest, InputWindowOpensAgainOnlyWhenOneIsInForce) {
  ASSERT_TRUE(InitHpgl(Pdev()));
  Take();
  ASSERT_TRUE(SetInputWindow(Pdev(), RECTL{10, 20, 110, 220}));
  // The rectangle's right and bottom edges are exclusive and y is flipped: x runs 10 to 109, and y
  // runs 6600 - 220 + 1 = 6381 to 6600 - 20 = 6580.
  EXPECT_EQ(Take(), std::string(kEnter) + "IW10,6381,109,6580");
  struct Case {
    short duplex;
    short orientation;
    std::string text;
  };
  // Opening the window again covers the whole logical page in plot units, with width and length
  // swapped for landscape.
  const Case cases[] = {
      {DMDUP_SIMPLEX, DMORIENT_PORTRAIT, "IW0,0,4800,6600"},  // the logical page in plot units
      {DMDUP_VERTICAL, DMORIENT_PORTRAIT, "IW0,0,4800,6600"},
      {DMDUP_VERTICAL, DMORIENT_LANDSCAPE, "IW0,0,6600,4800"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    Pdev().devmode.dm.dmDuplex = cases[i].duplex;
    Pdev().devmode.dm.dmOrientation = cases[i].orientation;
    Pdev().hpgl.inputWindow = TRUE;
    ASSERT_TRUE(ClearInputWindow(Pdev())) << "row " << i;
    EXPECT_EQ(Take(), cases[i].text) << "row " << i;
    // Once the window is open the flag is down, so a second call writes nothing.
    ASSERT_TRUE(ClearInputWindow(Pdev())) << "row " << i;
    EXPECT_EQ(Take(), "") << "row " << i << ": already open";
  }
}

// Bytes that only look like a mode switch (image or font data) are never taken back.
TEST_F(VectorTest, ModeSwitchCancelsOnlyItsOwnSwitch) {
  // These bytes are raw output, so the mode switch that follows is written after them rather than
  // cancelling them.
  ASSERT_TRUE(WriteOutput(Pdev(), "\x1B%0A"));
  ASSERT_TRUE(SetHpglMode(Pdev(), TRUE));
  EXPECT_EQ(Take(), std::string("\x1B%0A") + kEnter);
  ASSERT_TRUE(SetHpglMode(Pdev(), FALSE));
  ASSERT_TRUE(SetRotation(Pdev(), 90));
  // The kLeave just written by SetHpglMode is removed instead of being followed by kEnter.
  EXPECT_EQ(Take(), "RO90") << "the switch back to PCL was taken back";
}

// A missing argument or an instruction too long to format returns FALSE before anything, even
// kEnter, is written.
TEST_F(VectorTest, InstructionsThatCannotBeFormattedWriteNothing) {
  EXPECT_FALSE(WriteHpgl(Pdev(), "PU%d,%d", {1}));
  EXPECT_FALSE(WriteHpgl(Pdev(), std::string(200, 'x')));
  EXPECT_EQ(Take(), "");
}

}  // namespace
