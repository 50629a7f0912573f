// The device-font lists of a PDEV, DrvQueryFont with the PDEV's own metrics, and the
// engine's font count.
#include "data_files.h"
#include "device_font_fixture.h"
#include "core/hooks.h"

namespace zktest {
namespace {

using DeviceFontsTest = DeviceFontTest;

// The directory holds 85 faces, and 10 of them carry the TrueType-metrics bit in weightPitch. The
// engine is told of the other 75, which is why later rows treat face 75 as the last one
// DrvQueryFont answers.
TEST_F(DeviceFontsTest, EngineCountLeavesOutTheFacesWithTrueTypeMetrics) {
  const FontList& directory = Pdev().fonts.lists.directory;
  ASSERT_EQ(directory.Count(), 85u);
  DWORD trueTypeMetrics = 0;
  for (DWORD i = 0; i < directory.Count(); ++i)
    if (directory.Entry(i).weightPitch & kFontWeightTrueTypeMetrics) ++trueTypeMetrics;
  EXPECT_EQ(trueTypeMetrics, 10u);
  EXPECT_EQ(EngineFontCount(Pdev()), directory.Count() - trueTypeMetrics);
  EXPECT_EQ(Pdev().fonts.lists.secondList.Count(), 1u);
}

// Loading from a path that holds no module fails and leaves the PDEV with no faces, so even face
// 1, which is valid with the built module, gets no metrics.
TEST_F(DeviceFontsTest, AMissingModuleLeavesNoDeviceFonts) {
  EXPECT_FALSE(LoadDeviceFonts(Pdev(), u"C:\\driver\\MISSING.DLL"));
  EXPECT_EQ(EngineFontCount(Pdev()), 0u);
  EXPECT_EQ(DrvQueryFont(Handle(), 0, 1, nullptr), nullptr);
}

// The engine loads the library from the driver directory; the font data module is found
// there by its own name.
TEST_F(DeviceFontsTest, SetUpFindsTheModuleBesideTheLibrary) {
  // The library is copied beside the font module that SetUp wrote, so both sit in C:\driver on the
  // scratch drive.
  root_.WriteHostFile("drive/c/driver/ZKTM_UM.DLL", ReadBuiltFile(ZK_RENDERING_LIBRARY));
  const HMODULE library = LoadLibraryW(u"C:\\driver\\ZKTM_UM.DLL");
  ASSERT_NE(library, nullptr);
  // SetupDeviceFonts is called with no path, and it finds the font module beside the library
  // registered here. The library is unregistered at the end before it is freed.
  SetDriverModule(library);
  EXPECT_TRUE(SetupDeviceFonts(Pdev()));
  EXPECT_EQ(EngineFontCount(Pdev()), 75u);

  // Once the module file is deleted, the same call fails and the count drops to 0, so a failed
  // setup does not keep the faces loaded before it.
  std::filesystem::remove(std::filesystem::path(root_.path()) / "drive/c/driver/ZKTM_F00.DLL");
  EXPECT_FALSE(SetupDeviceFonts(Pdev()));
  EXPECT_EQ(EngineFontCount(Pdev()), 0u);
  SetDriverModule(nullptr);
  FreeLibrary(library);
}

TEST_F(DeviceFontsTest, QueryFontAnswersTheFacesTheEngineKnows) {
  struct Case {
    ULONG face;
    const char16_t* name;  // nullptr: no metrics
  };
  // Faces are numbered from 1, so 0 names no face. Face 75 is the last of the 75 engine faces, and
  // 0xFFFFFFFF is far out of range.
  const Case cases[] = {
      {0, nullptr},
      {1, u"AvantGarde Demi"},
      {26, u"Helvetica"},
      {75, u"SymbolPS"},
      {76, nullptr},  // the first face kept for substitution
      {0xFFFFFFFF, nullptr},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    ULONG_PTR id = 0xCCCC;
    const IFIMETRICS* ifi = DrvQueryFont(Handle(), 0, cases[i].face, &id);
    if (!cases[i].name) {
      EXPECT_EQ(ifi, nullptr) << "row " << i;
      continue;
    }
    ASSERT_NE(ifi, nullptr) << "row " << i;
    // dpwszFaceName is a byte offset from the start of the IFIMETRICS, so the name is found by
    // adding it to the structure's address.
    const auto* face = reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFaceName);
    EXPECT_EQ(std::u16string(face), cases[i].name) << "row " << i;
    // A second query, with a null id pointer, must hand back the same pointer. The metrics are
    // built once per face, and the id argument may be null.
    EXPECT_EQ(ifi, DrvQueryFont(Handle(), 0, cases[i].face, nullptr)) << "row " << i << ": made once";
  }
}

TEST_F(DeviceFontsTest, QueryFontRefusesAForeignHandle) {
  // This PDEV carries matching signature fields yet is not the fixture's, so a correct signature
  // alone must not make DrvQueryFont answer.
  PDEV stranger{};
  stranger.signature = stranger.signatureCheck = kPdevSignature;
  EXPECT_EQ(DrvQueryFont(reinterpret_cast<DHPDEV>(&stranger), 0, 1, nullptr), nullptr);
  EXPECT_EQ(DrvQueryFont(nullptr, 0, 1, nullptr), nullptr);
}

TEST_F(DeviceFontsTest, MonochromeModelsClearTheFamilyBitOfTheirCopy) {
  const FontList& directory = Pdev().fonts.lists.directory;
  const DWORD helvetica = Entry(u"Helvetica");
  const DWORD times = Entry(u"Times");
  ASSERT_NE(directory.Metrics(helvetica)->Ifi().flInfo & FM_INFO_FAMILY_EQUIV, 0u);
  EXPECT_EQ(QueriedMetrics(Pdev(), helvetica)->flInfo, directory.Metrics(helvetica)->Ifi().flInfo);

  // The capability is set after SetUp, so the queried copy follows the model's flags at query
  // time. The Helvetica check above shows that without the flag the copy keeps flInfo as shipped.
  model_.capFlags = CAP_MONOCHROME;
  const ULONG shipped = directory.Metrics(times)->Ifi().flInfo;
  EXPECT_EQ(QueriedMetrics(Pdev(), times)->flInfo, shipped & ~ULONG{FM_INFO_FAMILY_EQUIV});
  EXPECT_NE(directory.Metrics(times)->Ifi().flInfo & FM_INFO_FAMILY_EQUIV, 0u) << "the module's copy is untouched";
}

TEST_F(DeviceFontsTest, QueryFontTreeHandsOutTheDeviceGlyphSet) {
  DRVENABLEDATA enable{};
  // The driver is enabled first and the glyph set is checked to be non-null, so the rows that
  // expect DeviceGlyphSet() cannot pass just because both sides are null.
  ASSERT_TRUE(DrvEnableDriver(DDI_DRIVER_VERSION_NT4, sizeof enable, &enable));
  ASSERT_NE(DeviceGlyphSet(), nullptr);
  struct Case {
    ULONG face;
    ULONG mode;
    const void* tree;
  };
  // Both Helvetica and SymbolPS get the one device glyph set. The other modes, face 0, and face 76
  // (beyond the engine's 75) all get null.
  const Case cases[] = {
      {26, QFT_GLYPHSET, DeviceGlyphSet()},  // Helvetica
      {75, QFT_GLYPHSET, DeviceGlyphSet()},  // SymbolPS
      {26, QFT_KERNPAIRS, nullptr},          // no shipped face has kerning pairs
      {26, QFT_LIGATURES, nullptr},
      {0, QFT_GLYPHSET, nullptr},
      {76, QFT_GLYPHSET, nullptr},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    ULONG_PTR id = 0xCCCC;
    EXPECT_EQ(DrvQueryFontTree(Handle(), 0, cases[i].face, cases[i].mode, &id), cases[i].tree) << "row " << i;
  }
  EXPECT_EQ(DrvQueryFontTree(nullptr, 0, 26, QFT_GLYPHSET, nullptr), nullptr);
}

// ScaleEmSize rescales a hand-filled IFIMETRICS by the style bits at 600 dots per inch, with no
// PDEV. Style 0 leaves every field as it was. Any other style scales by the new em: for 258, the
// ascender becomes 800 * 258 / 1000 = 206 and the underscore -100 * 258 / 1000 = -25.
TEST(EmSizeTest, StyleBitsRescaleTheMetrics) {
  struct Case {
    DWORD style;
    FWORD unitsPerEm;  // at 600 dots per inch
    FWORD lowestPPEm;
  };
  const Case cases[] = {
      {0x0000, 1000, 60}, {0x0800, 258, 60}, {0x0900, 258, 60}, {0x0100, 520, 60},
      {0x0400, 850, 60},  {0x0002, 100, 10}, {0x0004, 100, 10}, {0x0008, 70, 60},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    IFIMETRICS ifi{};
    ifi.fwdUnitsPerEm = 1000;
    ifi.fwdLowestPPEm = 60;
    ifi.fwdWinAscender = 800;
    ifi.fwdCapHeight = 700;
    ifi.fwdUnderscorePosition = -100;
    ifi.flInfo = FM_INFO_FAMILY_EQUIV;
    ScaleEmSize(ifi, cases[i].style, 600);
    EXPECT_EQ(ifi.fwdUnitsPerEm, cases[i].unitsPerEm) << "row " << i;
    EXPECT_EQ(ifi.fwdLowestPPEm, cases[i].lowestPPEm) << "row " << i;
    const LONG em = cases[i].unitsPerEm;
    if (cases[i].style == 0) {
      EXPECT_EQ(ifi.fwdWinAscender, 800) << "row " << i;
      EXPECT_EQ(ifi.flInfo, ULONG{FM_INFO_FAMILY_EQUIV}) << "row " << i;
      continue;
    }
    EXPECT_EQ(ifi.fwdWinAscender, 800 * em / 1000) << "row " << i;
    EXPECT_EQ(ifi.fwdCapHeight, 700 * em / 1000 * 600 / 600) << "row " << i;
    EXPECT_EQ(ifi.fwdUnderscorePosition, -100 * em / 1000) << "row " << i;
    EXPECT_EQ(ifi.flInfo, 0x802u) << "row " << i;
  }
}

}  // namespace
}  // namespace zktest
