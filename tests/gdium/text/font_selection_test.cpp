// Device-font selection: the symbol set for the text's code page, the 24.8 numbers, and
// the HP-GL/2 and PCL commands, decoded, with the selection cache.
#include <cmath>

#include "device_font_fixture.h"
#include "text/font_selection.h"

namespace zktest {
namespace {

TEST(SymbolSetTest, LatinOneFollowsTheCodePage) {
  struct Case {
    const char* entry;
    UINT codePage;
    BOOL accepted;
    const char* symbolSet;
    UINT conversion;
  };
  // Only 19U is rewritten by code page. Pages outside the table, such as 437 and 0, keep 19U and
  // convert through 1252. Pages 949, 950 and 1256 keep 19U but convert in their own page. Refused
  // rows still report their code page, and out is not checked for them.
  const Case cases[] = {
      {"19U", 1252, TRUE, "19U", 1252}, {"19U", 1250, TRUE, "9E", 1250},  {"19U", 1251, TRUE, "9R", 1251},
      {"19U", 1254, TRUE, "5T", 1254},  {"19U", 1257, TRUE, "19L", 1257}, {"19U", 932, TRUE, "19K", 932},
      {"19U", 936, TRUE, "18C", 936},   {"19U", 949, TRUE, "19U", 949},   {"19U", 950, TRUE, "19U", 950},
      {"19U", 1256, TRUE, "19U", 1256}, {"19U", 437, TRUE, "19U", 1252},  // not in the table: Latin 1
      {"19U", 0, TRUE, "19U", 1252},
      // Character sets no resident symbol set covers refuse the device route.
      {"19U", 1253, FALSE, "", 1253},   {"19U", 1255, FALSE, "", 1255},  {"19U", 874, FALSE, "", 874},
      {"19U", 1361, FALSE, "", 1361},
      // Other symbol sets are kept whatever the code page.
      {"19M", 1253, TRUE, "19M", 1253}, {"0O", 1251, TRUE, "0O", 1251},  {"579L", 1252, TRUE, "579L", 1252},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    CHAR out[8];
    std::memset(out, 0xCC, sizeof out);
    UINT conversion = 0xDEADBEEF;
    EXPECT_EQ(MapSymbolSet(cases[i].entry, cases[i].codePage, out, conversion), cases[i].accepted) << "row " << i;
    EXPECT_EQ(conversion, cases[i].conversion) << "row " << i;
    if (cases[i].accepted) {
      EXPECT_STREQ(out, cases[i].symbolSet) << "row " << i;
    }
  }
}

TEST(SymbolSetTest, ValueIsNumberTimes32PlusLetter) {
  // The value is the number times 32 plus the letter's place after '@'. So 19U is 19 * 32 + ('U' -
  // 64) = 608 + 21 = 629, and 579L is 18528 + 12 = 18540.
  const std::pair<const char*, LONG> cases[] = {{"19U", 629}, {"9R", 306}, {"9E", 293}, {"0O", 15},
                                                {"14L", 460}, {"19M", 621}, {"579L", 18540}};
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(SymbolSetValue(cases[i].first), cases[i].second) << "row " << i;
}

TEST(FixedPointTextTest, ThreeDecimalsWithoutTrailingZeros) {
  // The value is 24.8 fixed point, so 256 is 1. The fraction is rounded to three places: 13 / 256
  // = 0.0508 gives 0.051, and 4267 / 256 = 16.66797 gives 16.668. Trailing zeros and a bare point
  // are dropped.
  const std::pair<LONG, const char*> cases[] = {{0, "0"},       {256, "1"},      {320, "1.25"},   {13, "0.051"},
                                                {1, "0.004"},   {4267, "16.668"}, {2176, "8.5"},  {3072, "12"},
                                                {-384, "-1.5"}, {255, "0.996"},  {16588, "64.797"}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    CHAR out[16];
    std::memset(out, 0xCC, sizeof out);
    FixedPointText(cases[i].first, out);
    EXPECT_STREQ(out, cases[i].second) << "row " << i;
  }
}

class FontSelectionTest : public DeviceFontTest {
 protected:
  // Selects a face by name for text in `codePage` at `points`.
  BOOL Select(const char16_t* face, UINT codePage, double points = 12, FLONG simulations = 0) {
    auto size = PointSize(points);
    const DWORD entry = Entry(face);
    // Entry gives a 0-based directory position, while SelectDeviceFont takes the 1-based face
    // number, hence entry + 1.
    return SelectDeviceFont(Pdev(), DeviceFont(entry, size.Get(), simulations), entry + 1, codePage);
  }
};

// ESC%0B enters HP-GL/2 and ESC%0A returns to PCL, so each selection is written in both languages,
// HP-GL/2 first.
constexpr char kHpgl[] = "\x1B%0B";
constexpr char kPcl[] = "\x1B%0A";

TEST_F(FontSelectionTest, SelectionCommands) {
  struct Case {
    const char16_t* face;
    UINT codePage;
    double points;
    std::string hpgl;
    std::string pcl;
  };
  // Each row starts from a forgotten selection and empty output, so SB1; comes first. The SD
  // symbol set is the SymbolSetValue of the PCL set, for example 5T gives 5 * 32 + 20 = 180. Line
  // Printer's 16.668 and 8.5 are the 24.8 values 4267 and 2176 from the number test.
  const Case cases[] = {
      {u"CG Times Bold", 1252, 12, "SD1,629,2,1,4,12,5,0,6,3,7,4101;", "\x1B(19U\x1B(s1p12v0s3b4101T"},
      {u"Helvetica", 1250, 12, "SD1,293,2,1,4,12,5,0,6,0,7,24580;", "\x1B(9E\x1B(s1p12v0s0b24580T"},
      {u"Times Bold Italic", 1254, 18, "SD1,180,2,1,4,18,5,1,6,3,7,25093;", "\x1B(5T\x1B(s1p18v1s3b25093T"},
      // Fixed-size faces keep their size whatever is asked.
      {u"Line Printer", 1252, 30, "SD1,629,2,0,3,16.668,4,8.5,5,0,6,0,7,0;", "\x1B(19U\x1B(s0p16.668h8.5v0s0b0T"},
      {u"OCR-A", 1252, 7, "SD1,15,2,0,3,10,4,12,5,0,6,0,7,104;", "\x1B(0O\x1B(s0p10h12v0s0b104T"},
      {u"SymbolPS", 1253, 12, "SD1,621,2,1,4,12,5,0,6,0,7,45358;", "\x1B(19M\x1B(s1p12v0s0b45358T"},
      {u"Univers Condensed Italic", 1252, 24, "SD1,629,2,1,4,24,5,5,6,0,7,4148;", "\x1B(19U\x1B(s1p24v5s0b4148T"},
      // Cyrillic is in Courier and CG Times.
      {u"CG Times", 1251, 12, "SD1,306,2,1,4,12,5,0,6,0,7,4101;", "\x1B(9R\x1B(s1p12v0s0b4101T"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    ForgetFontSelection(Pdev());
    ClearOutput();
    ASSERT_TRUE(Select(cases[i].face, cases[i].codePage, cases[i].points)) << "row " << i;
    EXPECT_EQ(Readable(Output()), Readable(std::string(kHpgl) + "SB1;" + cases[i].hpgl + kPcl + cases[i].pcl))
        << "row " << i;
    // The recorded conversion code page is the text's own, even for SymbolPS, whose 19M is kept at
    // 1253.
    EXPECT_EQ(Pdev().fonts.conversionCodePage, cases[i].codePage) << "row " << i;
  }
}

TEST_F(FontSelectionTest, FixedPitchFacesTakeTheirPitchFromTheFontBox) {
  auto size = PointSize(12);
  const DWORD courier = Entry(u"Courier");
  const REALIZEDFONT font = DeviceFont(courier, size.Get());
  FONTSELECTION selection;
  CHAR symbolSet[8];
  UINT conversion = 0;
  ASSERT_TRUE(ComputeFontSelection(Pdev(), font, courier, 1251, selection, symbolSet, conversion));
  const LONG boxDots = std::lround(0.1 * (font.ifi->rclFontBox.right - font.ifi->rclFontBox.left));
  // The pitch is in 24.8 and comes from 600 dots divided by the box width in dots. For example, a
  // 600-unit box is 60 dots, giving 600 * 256 / 60 = 2560, which is 10.
  EXPECT_EQ(selection.pitch, 600 * 256 / boxDots);
  EXPECT_EQ(selection.height, 12 * 256) << "kept, though only the pitch is sent";
  EXPECT_EQ(selection.spacing, 0);
  EXPECT_EQ(selection.symbolSet, 306);
  EXPECT_EQ(selection.typeface, 4099);
  ASSERT_TRUE(SelectDeviceFont(Pdev(), font, courier + 1, 1251));
  CHAR pitch[16];
  FixedPointText(selection.pitch, pitch);
  // Only the pitch is sent: field 4 is absent from SD, and no v value precedes the s in the PCL
  // string.
  EXPECT_EQ(Readable(Output()), Readable(std::string(kHpgl) + "SB1;SD1,306,2,0,3," + pitch + ",5,0,6,0,7,4099;" + kPcl +
                                         "\x1B(9R\x1B(s0p" + pitch + "h0s0b4099T"));
}

TEST_F(FontSelectionTest, FacesWithoutTheTextsSymbolSetAreRefused) {
  struct Case {
    const char16_t* face;
    UINT codePage;
  };
  const Case cases[] = {
      {u"Helvetica", 1251},  // Cyrillic outside Courier and CG Times
      {u"Times", 1251},
      {u"Helvetica", 1253},  // Greek: no symbol set at all
      {u"Courier", 1255},
      {u"Times New", 874},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    ClearOutput();
    EXPECT_FALSE(Select(cases[i].face, cases[i].codePage)) << "row " << i;
    // A refused face writes nothing at all, not even SB1; or the language switch, so no partial
    // selection is left in the output.
    EXPECT_EQ(Readable(Output()), "") << "row " << i;
  }
}

TEST_F(FontSelectionTest, AnUnchangedFontIsNotSelectedAgain) {
  ASSERT_TRUE(Select(u"Helvetica", 1252));
  ClearOutput();
  ASSERT_TRUE(Select(u"Helvetica", 1252));
  // Selecting the same face, size and code page again finds the cached selection and sends
  // nothing.
  EXPECT_EQ(Readable(Output()), "");

  // Another size is another font; "SB1;" went out once on this page.
  ASSERT_TRUE(Select(u"Helvetica", 1252, 18));
  EXPECT_EQ(Readable(Output()), Readable(std::string(kHpgl) + "SD1,629,2,1,4,18,5,0,6,0,7,24580;" + kPcl +
                                         "\x1B(19U\x1B(s1p18v0s0b24580T"));

  // A graphics-state reset sends everything again.
  ForgetFontSelection(Pdev());
  ClearOutput();
  ASSERT_TRUE(Select(u"Helvetica", 1252, 18));
  EXPECT_EQ(Readable(Output()), Readable(std::string(kHpgl) + "SB1;SD1,629,2,1,4,18,5,0,6,0,7,24580;" + kPcl +
                                         "\x1B(19U\x1B(s1p18v0s0b24580T"));
}

TEST_F(FontSelectionTest, EfiControllersTakeTheHpglSelectionOnly) {
  // With CAP_SHORTMENU in the model's flags, the output stops after the SD instruction. Neither
  // the switch back to PCL nor the PCL selection follows.
  model_.capFlags = CAP_SHORTMENU;
  ASSERT_TRUE(Select(u"CG Times Bold", 1252));
  EXPECT_EQ(Readable(Output()), Readable(std::string(kHpgl) + "SB1;SD1,629,2,1,4,12,5,0,6,3,7,4101;"));
}

TEST_F(FontSelectionTest, ScaledOutputScalesTheHeight) {
  // Against the fixture's scaling of 1000, a scaling of 500 sends 12 * 500 / 1000 = 6 as the SD
  // height.
  Pdev().geometry.scaling = 500;
  ASSERT_TRUE(Select(u"Helvetica", 1252, 12));
  EXPECT_NE(Output().find("SD1,629,2,1,4,6,5,0,6,0,7,24580;"), std::string::npos) << Readable(Output());
}

}  // namespace
}  // namespace zktest
