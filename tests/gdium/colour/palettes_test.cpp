// The palettes of a colour page: the page set-up against golden streams and decoded
// payloads, and the caches of palette selection, entries, pens and the foreground.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "gdium/colour/palette_fixture.h"
#include "support/golden_stream.h"

namespace {

using Payload = std::vector<std::uint8_t>;

// What one palette of the page set-up sent, from its ESC&p<i>I on.
struct PaletteGroup {
  Payload configuration;          // ESC*v6W
  std::vector<Payload> settings;  // every ESC*o3W, in order
  std::string render;             // ESC*t<r>J
  bool penWidth = false;          // HP-GL/2 PW
  std::string last;               // the last line of the group
};

std::vector<PaletteGroup> GroupByPalette(const std::vector<zkdecode::Item>& items) {
  std::vector<PaletteGroup> groups;
  for (const zkdecode::Item& item : items) {
    if (item.prefix == "&p" && item.letter == 'I') groups.emplace_back();
    if (groups.empty()) continue;
    PaletteGroup& group = groups.back();
    if (item.prefix == "*v" && item.letter == 'W') group.configuration = item.payload;
    if (item.prefix == "*o" && item.letter == 'W') group.settings.push_back(item.payload);
    if (item.prefix == "*t" && item.letter == 'J') group.render = item.text;
    if (item.kind == zkdecode::ItemKind::Hpgl && item.text == "PW") group.penWidth = true;
    group.last = zkdecode::ItemLine(item);
  }
  return groups;
}

class SetupColourPageTest : public zktest::PaletteTest {};

// Each row sets the colour options. Its whole page set-up must match a golden stream and decode
// into seven groups with the expected payloads.
TEST_F(SetupColourPageTest, PalettesForEachColourSetting) {
  struct Row {
    const char* golden;
    SHORT colorPrint, colorMode, colorAdjust, smooth, adjustOption, density;
    bool treatmentModel;  // capability bit 26
    BYTE colourSpace;     // palettes 1 to 6
    BYTE treatment[2];    // palettes 1 to 4, 5 and 6; 0 for none
    BYTE lightness, saturation;
  };
  // Colour darkness -10 and contrast 15, grey darkness -20 and contrast 25 throughout.
  const Row rows[] = {
      {"colour/mode0", 1, 0, 0, 0, 0, 0, false, 2, {6, 5}, 20, 15},
      {"colour/mode0_density_bit26", 1, 0, 0, 0, 0, 1, true, 2, {6, 6}, 0xF6, 15},
      {"colour/mode1_no_adjustment", 1, 1, 2, 0, 0, 0, true, 0, {0, 0}, 0xF6, 15},
      {"colour/mode1_bit26", 1, 1, 0, 0, 0, 0, true, 0, {0, 0}, 0xF6, 15},
      {"colour/mode1_bit26_smooth", 1, 1, 0, 1, 2, 0, true, 2, {2, 2}, 0xF6, 15},
      {"colour/mode1_bit26_smooth_other", 1, 1, 0, 1, 5, 0, true, 2, {8, 8}, 0xF6, 15},
      {"colour/mode1_without_bit26", 1, 1, 0, 1, 2, 0, false, 2, {6, 5}, 0xF6, 15},
      {"colour/grey", 8, 0, 0, 0, 0, 0, false, 2, {6, 5}, 0xEC, 25},
  };
  // Encoding, bits per index, bits per primary of the palettes 0 to 6.
  const BYTE layouts[7][3] = {{1, 1, 1}, {3, 8, 8}, {1, 1, 8}, {1, 4, 8}, {1, 8, 8}, {1, 1, 8}, {1, 1, 8}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    // Clearing the palette caches and the output for each row makes every stream a full set-up
    // from scratch. Without this, cached palettes would be skipped and the golden comparison would
    // fail.
    ResetPaletteState(Pdev().palettes);
    ClearOutput();
    DRVDEVMODE& dm = Pdev().devmode;
    dm.ColorPrint = row.colorPrint;
    dm.ColorMode = row.colorMode;
    dm.coloradjust = row.colorAdjust;
    dm.ColorImageSmooth = row.smooth;
    dm.coloradjustOpt = row.adjustOption;
    dm.ColorDensity = row.density;
    dm.ColorDarkness = -10;
    dm.ColorContrast = 15;
    dm.Darkness = -20;
    dm.Contrast = 25;
    // CAP_SHORTMENU is the capability the Row calls bit 26.
    Model().capFlags = row.treatmentModel ? CAP_SHORTMENU : CAPFLAGS{};

    ASSERT_TRUE(SetupColourPage(Pdev())) << "row " << i;
    EXPECT_TRUE(zktest::MatchesGoldenStream(Bytes(), row.golden)) << "row " << i;
    const std::vector<PaletteGroup> groups = GroupByPalette(Items());
    ASSERT_EQ(groups.size(), 7u) << "row " << i;
    for (size_t p = 0; p < groups.size(); ++p) {
      const BYTE space = p == 0 ? 0 : row.colourSpace;
      // The six-byte ESC*v6W payload is the colour space, the encoding and bits per index, then
      // bits per primary three times. Palette 1 of the first row gives {2, 3, 8, 8, 8, 8}.
      const Payload configuration = {space, layouts[p][0], layouts[p][1], layouts[p][2], layouts[p][2], layouts[p][2]};
      EXPECT_EQ(groups[p].configuration, configuration) << "row " << i << " palette " << p;
      std::vector<Payload> settings;
      // Palettes 1 to 4 take treatment[0], and 5 and 6 take treatment[1]. Palette 0 takes none. A
      // zero treatment drops the 6,4 setting, leaving only lightness and saturation. The lightness
      // values 0xF6 and 0xEC are the darkness values -10 and -20 as signed bytes.
      const BYTE treatment = p == 0 ? 0 : row.treatment[p < 5 ? 0 : 1];
      if (treatment != 0) settings.push_back({6, 4, treatment});
      settings.push_back({6, 0, row.lightness});
      settings.push_back({6, 1, row.saturation});
      EXPECT_EQ(groups[p].settings, settings) << "row " << i << " palette " << p;
      // Palette 0 renders with algorithm 5 and the others with 3, unless the model says otherwise.
      EXPECT_EQ(groups[p].render, p == 0 ? "ESC*t5J" : "ESC*t3J") << "row " << i << " palette " << p;
      EXPECT_EQ(groups[p].penWidth, p == 5) << "row " << i << " palette " << p;
      // Only palette 5 enters HP-GL/2 for PW, so its group ends with ESC%0A. Every other group
      // ends with ESC*v1S.
      EXPECT_EQ(groups[p].last, p == 5 ? "ESC%0A" : "ESC*v1S") << "row " << i << " palette " << p;
    }
  }
}

// MonoRender replaces the algorithm of palette 0 and GraphicsRender that of palette 5. The other
// five keep 3.
TEST_F(SetupColourPageTest, RenderAlgorithmsFromTheModel) {
  Model().ud.MonoRender = 2;
  Model().ud.GraphicsRender = 7;
  ASSERT_TRUE(SetupColourPage(Pdev()));
  const std::vector<PaletteGroup> groups = GroupByPalette(Items());
  ASSERT_EQ(groups.size(), 7u);
  const char* expected[] = {"ESC*t2J", "ESC*t3J", "ESC*t3J", "ESC*t3J", "ESC*t3J", "ESC*t7J", "ESC*t3J"};
  for (size_t p = 0; p < groups.size(); ++p) EXPECT_EQ(groups[p].render, expected[p]) << "palette " << p;
}

class PaletteCacheTest : public zktest::PaletteTest {};

// Entry 0 is white and entry 1 is black. Each entry sends its three primaries (A, B, C) and then
// its index with I.
const std::vector<std::string> kWhiteAndBlack = {"ESC*v255A", "ESC*v255B", "ESC*v255C", "ESC*v0I",
                                                 "ESC*v0A",   "ESC*v0B",   "ESC*v0C",   "ESC*v1I"};

// A second selection of the current palette skips ESC&p4S but still sends both entries. Palette
// ids outside 0 to 6 are refused.
TEST_F(PaletteCacheTest, SelectingTwiceSendsTheSelectionOnceAndTheEntriesTwice) {
  ASSERT_TRUE(SelectPalette(Pdev(), 4));
  ASSERT_TRUE(SelectPalette(Pdev(), 4));
  std::vector<std::string> expected = {"ESC&p4S"};
  expected.insert(expected.end(), kWhiteAndBlack.begin(), kWhiteAndBlack.end());
  expected.insert(expected.end(), kWhiteAndBlack.begin(), kWhiteAndBlack.end());
  EXPECT_EQ(Lines(), expected);
  EXPECT_FALSE(SelectPalette(Pdev(), 7));
  EXPECT_FALSE(SelectPalette(Pdev(), -1));
}

// With the cache flag TRUE, an unchanged entry is not sent, while FALSE sends it anyway. Setting
// resend makes both the entry and the selection go out, once each. Indexes outside 0 to 255 are
// refused and write nothing.
TEST_F(PaletteCacheTest, EntriesAreSentWhenTheyChangeOrWhenAsked) {
  ASSERT_TRUE(SelectPalette(Pdev(), 5));
  ClearOutput();
  const std::vector<std::string> red = {"ESC*v255A", "ESC*v0B", "ESC*v0C", "ESC*v3I"};
  ASSERT_TRUE(SetPaletteEntry(Pdev(), RGB(255, 0, 0), 3, TRUE));
  EXPECT_EQ(Lines(), red);
  ClearOutput();
  ASSERT_TRUE(SetPaletteEntry(Pdev(), RGB(255, 0, 0), 3, TRUE));
  EXPECT_TRUE(Lines().empty());
  ASSERT_TRUE(SetPaletteEntry(Pdev(), RGB(255, 0, 0), 3, FALSE));  // without the cache
  EXPECT_EQ(Lines(), red);
  ClearOutput();
  Pdev().palettes.resend = TRUE;  // the printer's state is in doubt: everything again
  ASSERT_TRUE(SetPaletteEntry(Pdev(), RGB(255, 0, 0), 3, TRUE));
  ASSERT_TRUE(SelectPalette(Pdev(), 5));
  EXPECT_EQ(Count("ESC*v3I"), 1u);
  EXPECT_EQ(Count("ESC&p5S"), 1u);
  ClearOutput();
  EXPECT_FALSE(SetPaletteEntry(Pdev(), 0, 256, FALSE));
  EXPECT_FALSE(SetPaletteEntry(Pdev(), 0, -1, FALSE));
  EXPECT_TRUE(Lines().empty());
}

// The colour fields are filled as the substitution rule reads them. Black is below every limit of
// 0x0A, so it becomes the replacement 10, 10, 10, both in entry 1 and in pen 2.
TEST_F(PaletteCacheTest, TonerSavingLightensEntriesAndPens) {
  DRVDEVMODE& dm = Pdev().devmode;
  dm.TonerSave = 1;
  dm.True_K_Save = 0x1;
  dm.K_RGB_LimitColor = 0x151515;
  dm.K_RGB_ThresholdColor = 0x0A0A0A;
  dm.K_RGB_DensityColor = 0x0A0A0A;
  ASSERT_TRUE(SelectPalette(Pdev(), 5));
  EXPECT_EQ(Count("ESC*v10A"), 1u);  // black entry 1
  ClearOutput();
  ASSERT_TRUE(SetPenColour(Pdev(), RGB(0, 0, 0), 2));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"ESC%0B", "HPGL PC 2,10,10,10"}));

  // A 1-bit image ANDed onto the page keeps its black: not in palette 2 under SRCAND.
  struct Row {
    LONG palette, merge;
    const char* black;
  };
  // Only palette 2 under merge 0x88 (SRCAND) keeps black at 0. Merge 0xCC, or palette 4, still
  // lightens it.
  const Row rows[] = {{2, 0x88, "ESC*v0A"}, {2, 0xCC, "ESC*v10A"}, {4, 0x88, "ESC*v10A"}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    Pdev().hpgl.merge = rows[i].merge;
    // Resetting the caches and the output makes each selection send its entries again, so each
    // row's black entry can be counted.
    ResetPaletteState(Pdev().palettes);
    ClearOutput();
    InitOutputState(Pdev().output);
    ASSERT_TRUE(SelectPalette(Pdev(), rows[i].palette)) << "row " << i;
    EXPECT_EQ(Count(rows[i].black), 1u) << "row " << i;
  }
}

// Pens and entries share one cache. A repeated pen, a pen that matches an entry already sent, and
// an entry a pen has already set all write nothing. HP-GL/2 is entered once for all of them. Pen
// 256 is refused.
TEST_F(PaletteCacheTest, PensShareTheCacheOfTheCurrentPalette) {
  ASSERT_TRUE(SelectPalette(Pdev(), 5));
  ClearOutput();
  ASSERT_TRUE(SetPenColour(Pdev(), RGB(0x40, 0x80, 0xFF), 2));
  ASSERT_TRUE(SetPenColour(Pdev(), RGB(0x40, 0x80, 0xFF), 2));
  ASSERT_TRUE(SetPenColour(Pdev(), RGB(0, 0, 0), 1));  // entry 1 is black already
  EXPECT_EQ(Lines(), (std::vector<std::string>{"ESC%0B", "HPGL PC 2,64,128,255"}));
  ClearOutput();
  ASSERT_TRUE(SetPaletteEntry(Pdev(), RGB(0x40, 0x80, 0xFF), 2, TRUE));  // the pen set it
  EXPECT_TRUE(Lines().empty());
  EXPECT_FALSE(SetPenColour(Pdev(), 0, 256));
}

// In grey mode with indexedImagePalette set, changes to pen 0 are dropped, while pen 1 still goes
// out. The earlier 9, 9, 9 was sent before the flag was set.
TEST_F(PaletteCacheTest, GreyImagePaletteKeepsPenZero) {
  Pdev().devmode.ColorPrint = zktest::kGreyPrint;
  ASSERT_TRUE(SelectPalette(Pdev(), 4));
  ASSERT_TRUE(SetPenColour(Pdev(), RGB(9, 9, 9), 0));
  Pdev().palettes.indexedImagePalette = TRUE;
  ASSERT_TRUE(SetPenColour(Pdev(), RGB(255, 255, 255), 0));
  ASSERT_TRUE(SetPenColour(Pdev(), RGB(255, 255, 255), 1));
  EXPECT_EQ(Count("HPGL PC 0,9,9,9"), 1u);
  EXPECT_EQ(Count("HPGL PC 0,255,255,255"), 0u);
  EXPECT_EQ(Count("HPGL PC 1,255,255,255"), 1u);
}

// ESC*v1S is sent again only after entry 1 changes or another palette is selected. A repeated call
// writes nothing.
TEST_F(PaletteCacheTest, ForegroundFollowsPaletteAndEntryOne) {
  ASSERT_TRUE(SelectPalette(Pdev(), 5));
  ClearOutput();
  ASSERT_TRUE(SetForeground(Pdev()));
  ASSERT_TRUE(SetForeground(Pdev()));
  EXPECT_EQ(Count("ESC*v1S"), 1u);
  ASSERT_TRUE(SetPaletteEntry(Pdev(), RGB(0, 0, 255), 1, TRUE));  // entry 1 changed
  ASSERT_TRUE(SetForeground(Pdev()));
  EXPECT_EQ(Count("ESC*v1S"), 2u);
  ASSERT_TRUE(SelectPalette(Pdev(), 6));  // another palette
  ASSERT_TRUE(SetForeground(Pdev()));
  EXPECT_EQ(Count("ESC*v1S"), 3u);
}

// Entry 0 was set to 1, 2, 3, so pen 0 has to go back to white. Pen 1 takes the colour (0x12,
// 0x34, 0x56 as 18, 52, 86), then the output leaves HP-GL/2 and sets the foreground. A repeat with
// FALSE and the same colour writes nothing.
TEST_F(PaletteCacheTest, SolidColourSetsBothPensAndTheForeground) {
  ASSERT_TRUE(SelectPalette(Pdev(), 5));
  ASSERT_TRUE(SetPaletteEntry(Pdev(), RGB(1, 2, 3), 0, TRUE));
  ClearOutput();
  ASSERT_TRUE(SetSolidColour(Pdev(), RGB(0x12, 0x34, 0x56), TRUE));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"ESC%0B", "HPGL PC 0,255,255,255", "HPGL PC 1,18,52,86", "ESC%0A",
                                               "ESC*v1S"}));
  ClearOutput();
  ASSERT_TRUE(SetSolidColour(Pdev(), RGB(0x12, 0x34, 0x56), FALSE));
  EXPECT_TRUE(Lines().empty());
}

}  // namespace
