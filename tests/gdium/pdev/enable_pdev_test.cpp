// DrvEnablePDEV, DrvCompletePDEV, DrvResetPDEV and DrvDisablePDEV of the installed
// rendering library, on printers of a vector and a raster model.
#include <cstring>
#include <iterator>

#include "core/job_info.h"
#include "gdium/pdev/pdev_fixture.h"

namespace zktest {
namespace {

// Compared byte for byte with the reported device colours, so both pipelines must report exactly
// these values.
constexpr COLORINFO kDeviceColours = {{6380, 3350, 0}, {2345, 6075, 0}, {1410, 932, 0}, {2000, 2450, 0},
                                      {5210, 2100, 0}, {4750, 5100, 0}, {3127, 3290, 0}, 12500, 12500, 12500,
                                      585, 120, 0, 0, 0, 10000};

// Both pipelines report the same device, page and colours.
void ExpectCommonCaps(const GDIINFO& caps, const PDEV& pdev) {
  EXPECT_EQ(caps.ulVersion, 0x500u);
  EXPECT_EQ(caps.ulTechnology, static_cast<ULONG>(DT_RASPRINTER));
  // The reported resolution is the logical page, so a layout that shrinks the page also changes
  // these values, as LogicalPageOfEachLayoutOnA4 shows.
  EXPECT_EQ(caps.ulHorzRes, static_cast<ULONG>(pdev.geometry.logicalPage.cx));
  EXPECT_EQ(caps.ulVertRes, static_cast<ULONG>(pdev.geometry.logicalPage.cy));
  EXPECT_EQ(caps.cBitsPixel, 24u);
  EXPECT_EQ(caps.cPlanes, 1u);
  EXPECT_EQ(caps.ulNumColors, 8u);
  EXPECT_EQ(caps.flRaster, 0u);
  EXPECT_EQ(caps.flTextCaps, 0u);
  EXPECT_EQ(caps.ulAspectX, 500u);
  EXPECT_EQ(caps.ulAspectY, 500u);
  EXPECT_EQ(caps.ulAspectXY, 707u);
  EXPECT_EQ(caps.xStyleStep, 1);
  EXPECT_EQ(caps.yStyleStep, 1);
  // The style step denominator follows the resolution: at 600 dots per inch it is 600 / 25 = 24.
  EXPECT_EQ(caps.denStyleStep, pdev.resolution / 25);
  EXPECT_EQ(std::memcmp(&caps.ciDevice, &kDeviceColours, sizeof kDeviceColours), 0);
  EXPECT_EQ(caps.ulDevicePelsDPI, 0u);
}

TEST_F(PdevTest, VectorPipelineReportsItsDeviceFontsAndJournaling) {
  const EnabledPdev enabled = Enable(kVectorPrinter, nullptr);
  ASSERT_NE(enabled.handle, nullptr);
  const PDEV& pdev = enabled.pdev();
  EXPECT_FALSE(IsRasterPipeline(pdev));
  // Only the vector pipeline sets this reference; the raster PDEV leaves it null.
  EXPECT_NE(pdev.selfReference, nullptr);
  ExpectCommonCaps(enabled.caps, pdev);
  // The model's default, Letter at 600 dots per inch: the printable area, 8.5 x 11 inches
  // (215.9 x 279.4 mm), 600 pixels per inch, margins of 50/300 inch.
  EXPECT_EQ(pdev.devmode.dm.dmPaperSize, 1);
  EXPECT_EQ(pdev.resolution, 600);
  // 8.5 inches at 600 dpi is 5100 dots. A 50/300-inch margin is 100 dots on each side, so 5100 -
  // 200 = 4900 across. Down the page, 6600 - 200 = 6400.
  EXPECT_EQ(enabled.caps.ulHorzRes, 4900u);
  EXPECT_EQ(enabled.caps.ulVertRes, 6400u);
  // Sizes in millimetres are truncated: 215.9 gives 215 and 279.4 gives 279.
  EXPECT_EQ(enabled.caps.ulHorzSize, 215u);
  EXPECT_EQ(enabled.caps.ulVertSize, 279u);
  EXPECT_EQ(enabled.caps.ulLogPixelsX, 600u);
  EXPECT_EQ(enabled.caps.ulLogPixelsY, 600u);
  EXPECT_EQ(enabled.caps.ptlPhysOffset.x, 100);
  EXPECT_EQ(enabled.caps.ptlPhysOffset.y, 100);
  EXPECT_EQ(enabled.caps.szlPhysSize.cx, 5100);
  EXPECT_EQ(enabled.caps.szlPhysSize.cy, 6600);
  EXPECT_EQ(enabled.caps.ulHTPatternSize, 0u);

  const DEVINFO& info = enabled.info;
  // The journaling bit is masked out so either setting of it passes; every other capability bit
  // must match exactly.
  EXPECT_EQ(info.flGraphicsCaps & ~static_cast<FLONG>(GCAPS_DONTJOURNAL), 0x2000011Fu);
  EXPECT_EQ(info.iDitherFormat, static_cast<ULONG>(BMF_24BPP));
  EXPECT_EQ(info.cxDither, 0);
  EXPECT_EQ(info.cyDither, 0);
  EXPECT_NE(info.hpalDefault, nullptr);
  // The default palette handed to the engine is the PDEV's own palette handle.
  EXPECT_EQ(info.hpalDefault, pdev.palette);
  EXPECT_GT(info.cFonts, 0u);
  EXPECT_EQ(std::u16string(info.lfAnsiVarFont.lfFaceName), u"Helvetica");
  EXPECT_EQ(info.lfAnsiVarFont.lfPitchAndFamily, VARIABLE_PITCH | FF_SWISS);
  EXPECT_EQ(std::u16string(info.lfAnsiFixFont.lfFaceName), u"Courier");
  EXPECT_EQ(info.lfAnsiFixFont.lfPitchAndFamily, FIXED_PITCH | FF_MODERN);
  for (const LOGFONTW* font : {&info.lfDefaultFont, &info.lfAnsiVarFont, &info.lfAnsiFixFont}) {
    // This is 10 points at 600 dpi, rounded by adding 36 (half of 72) before dividing: 6036 / 72 =
    // 83, so the height is -83.
    EXPECT_EQ(font->lfHeight, -((600 * 10 + 36) / 72));
    EXPECT_EQ(font->lfWeight, FW_NORMAL);
  }
}

TEST_F(PdevTest, RasterPipelineReportsTheEnginesHalftoning) {
  const EnabledPdev enabled = Enable(kRasterPrinter, nullptr);
  ASSERT_NE(enabled.handle, nullptr);
  const PDEV& pdev = enabled.pdev();
  EXPECT_TRUE(IsRasterPipeline(pdev));
  EXPECT_EQ(pdev.selfReference, nullptr);
  ExpectCommonCaps(enabled.caps, pdev);
  EXPECT_EQ(enabled.caps.ulPrimaryOrder, static_cast<ULONG>(PRIMARY_ORDER_CBA));
  EXPECT_EQ(enabled.caps.ulHTOutputFormat, static_cast<ULONG>(HT_FORMAT_24BPP));
  EXPECT_EQ(enabled.caps.flHTFlags, 0u);
  EXPECT_EQ(enabled.caps.ulHTPatternSize, static_cast<ULONG>(HT_PATSIZE_16x16_M));
  // The raster pipeline reports a fixed capability set and no device fonts.
  EXPECT_EQ(enabled.info.flGraphicsCaps, 0x200430u);
  EXPECT_EQ(enabled.info.cFonts, 0u);
  EXPECT_EQ(enabled.info.iDitherFormat, static_cast<ULONG>(BMF_24BPP));
  EXPECT_NE(enabled.info.hpalDefault, nullptr);
}

// Each row edits one field of the printer's stored record, enables a PDEV with it, and checks the
// PDEV's copy of the record. The caller's bytes must come back unchanged, so any correction is
// made to the PDEV's own copy.
TEST_F(PdevTest, CallersRecordTurnsIntoTheRenderingRecord) {
  struct Row {
    const char* what;
    void (*change)(DRVDEVMODE&);
    void (*check)(const PDEV&);
  };
  const Row rows[] = {
      {"rotated double postcard",
       [](DRVDEVMODE& dm) {
         // A portrait request for this paper size comes out landscape in the PDEV.
         dm.dm.dmPaperSize = 82;
         dm.dm.dmOrientation = DMORIENT_PORTRAIT;
       },
       [](const PDEV& pdev) {
         EXPECT_EQ(pdev.devmode.dm.dmOrientation, DMORIENT_LANDSCAPE);
         EXPECT_TRUE(pdev.geometry.landscape);
       }},
      {"proof print of one copy",
       [](DRVDEVMODE& dm) {
         // A proof job of a single copy is turned into an ordinary job, while two copies keep the
         // proof job type and the document counts 2 copies.
         dm.wJobType = 1;
         dm.dm.dmCopies = 1;
       },
       [](const PDEV& pdev) { EXPECT_EQ(pdev.devmode.wJobType, 0); }},
      {"proof print of two copies",
       [](DRVDEVMODE& dm) {
         dm.wJobType = 1;
         dm.dm.dmCopies = 2;
       },
       [](const PDEV& pdev) {
         EXPECT_EQ(pdev.devmode.wJobType, 1);
         EXPECT_EQ(pdev.document.copies, 2u);
       }},
      {"grey",
       [](DRVDEVMODE& dm) {
         // Colour off together with monochrome is stored in the PDEV as 8.
         dm.ColorPrint = 0;
         dm.dm.dmColor = DMCOLOR_MONOCHROME;
       }, [](const PDEV& pdev) { EXPECT_EQ(pdev.devmode.ColorPrint, 8); }},
      {"colour", [](DRVDEVMODE& dm) { dm.ColorPrint = 1; }, [](const PDEV& pdev) { EXPECT_EQ(pdev.devmode.ColorPrint, 1); }},
      {"super-long paper", [](DRVDEVMODE& dm) { dm.dm.dmPaperSize = 630; },
       [](const PDEV& pdev) {
         // This paper size is mapped to 278 and marks the geometry as super-long.
         EXPECT_EQ(pdev.devmode.dm.dmPaperSize, 278);
         EXPECT_TRUE(pdev.geometry.superLong);
       }},
      {"custom size, metric",
       [](DRVDEVMODE& dm) {
         // A custom size is mapped by its unit kind: 0 gives 263 and 1 (inches, in the next row)
         // gives 264.
         dm.dm.dmPaperSize = 256;
         dm.UserPaperKind = 0;
       },
       [](const PDEV& pdev) { EXPECT_EQ(pdev.devmode.dm.dmPaperSize, 263); }},
      {"custom size, inches",
       [](DRVDEVMODE& dm) {
         dm.dm.dmPaperSize = 256;
         dm.UserPaperKind = 1;
       },
       [](const PDEV& pdev) { EXPECT_EQ(pdev.devmode.dm.dmPaperSize, 264); }},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(testing::Message() << "row " << i << " " << rows[i].what);
    // A fresh record for every row keeps one row's edit from leaking into the next.
    std::vector<BYTE> record = StoredRecord(kVectorPrinter);
    rows[i].change(Record(record));
    // This copy is taken before the call so the record can be compared afterwards.
    const std::vector<BYTE> asGiven = record;
    const EnabledPdev enabled = Enable(kVectorPrinter, &record);
    ASSERT_NE(enabled.handle, nullptr);
    rows[i].check(enabled.pdev());
    EXPECT_EQ(record, asGiven) << "the caller's record changed";
  }
}

TEST_F(PdevTest, EnableRefusesMissingHandles) {
  std::vector<BYTE> record = StoredRecord(kVectorPrinter);
  auto* devmode = reinterpret_cast<DEVMODEW*>(record.data());
  const auto enable = Hook<PFN_DrvEnablePDEV>(INDEX_DrvEnablePDEV);
  GDIINFO caps{};
  DEVINFO info{};
  LPWSTR name = const_cast<LPWSTR>(kVectorPrinter);
  HANDLE printer = Printer(kVectorPrinter);
  // Here the printer name is present but the printer handle is null.
  EXPECT_EQ(enable(devmode, nullptr, 0, nullptr, sizeof caps, reinterpret_cast<ULONG*>(&caps), sizeof info, &info,
                   kEngineDevice, name, nullptr), nullptr);
  // Here the printer name is null.
  EXPECT_EQ(enable(devmode, nullptr, 0, nullptr, sizeof caps, reinterpret_cast<ULONG*>(&caps), sizeof info, &info,
                   kEngineDevice, nullptr, printer), nullptr);
  // Here the engine device handle is null; each of the three calls must return no PDEV.
  EXPECT_EQ(enable(devmode, nullptr, 0, nullptr, sizeof caps, reinterpret_cast<ULONG*>(&caps), sizeof info, &info,
                   nullptr, name, printer), nullptr);
}

TEST_F(PdevTest, HooksRefuseAHandleThatIsNoLivePdev) {
  const EnabledPdev enabled = Enable(kVectorPrinter, nullptr);
  ASSERT_NE(enabled.handle, nullptr);
  // Memory that looks like a PDEV, signatures and all, is still refused.
  std::vector<BYTE> lookalike(sizeof(PDEV));
  // A byte-for-byte copy of a live PDEV, so only something beyond its contents can tell it apart.
  std::memcpy(lookalike.data(), enabled.handle, sizeof(PDEV));
  const std::vector<BYTE> before = lookalike;
  const auto fake = reinterpret_cast<DHPDEV>(lookalike.data());
  Hook<PFN_DrvCompletePDEV>(INDEX_DrvCompletePDEV)(fake, reinterpret_cast<HDEV>(0x2000));
  // Reset is refused whichever side the fake handle is on.
  EXPECT_FALSE(Hook<PFN_DrvResetPDEV>(INDEX_DrvResetPDEV)(fake, enabled.handle));
  EXPECT_FALSE(Hook<PFN_DrvResetPDEV>(INDEX_DrvResetPDEV)(enabled.handle, fake));
  Hook<PFN_DrvDisablePDEV>(INDEX_DrvDisablePDEV)(fake);
  // The bytes being unchanged shows none of the four calls wrote to the lookalike, disable
  // included.
  EXPECT_EQ(lookalike, before);

  // The real handle is accepted and stores the engine's device, so the refusals above came from
  // the handle, not from the call.
  Hook<PFN_DrvCompletePDEV>(INDEX_DrvCompletePDEV)(enabled.handle, reinterpret_cast<HDEV>(0x2000));
  EXPECT_EQ(enabled.pdev().engine, reinterpret_cast<HDEV>(0x2000));
}

// A PDEV in the middle of a document: buffers, a name, a job block and counters.
void OpenDocument(PDEV& pdev) {
  // These are the pieces of document state a reset must hand over: the open and header flags, 12
  // buffered bytes, an allocated name, page counters, a job id, a job-block entry and the current
  // colour.
  pdev.flags |= kDocOpen | kDocHeaderWritten;
  pdev.output.buffer = static_cast<BYTE*>(GlobalAlloc(GPTR, kOutputBufferSize));
  pdev.output.filled = 12;
  pdev.document.documentName = static_cast<LPWSTR>(GlobalAlloc(GPTR, 8));
  pdev.document.pagesStarted = 3;
  pdev.document.logicalPages = 3;
  pdev.job.jobId = 77;
  // An ASSERT inside a void helper returns only from the helper, so the calling test goes on even
  // if storing fails.
  ASSERT_TRUE(StoreJobBlock(pdev.job, kJobSecureName, "user", 4));
  pdev.graphics.currentColour = 0x123456;
}

TEST_F(PdevTest, ResetHandsTheDocumentToTheNewPdev) {
  const EnabledPdev before = Enable(kVectorPrinter, nullptr);
  std::vector<BYTE> record = StoredRecord(kVectorPrinter);
  // Giving the new PDEV different paper at the same resolution makes the reset flag a paper change
  // but not a resolution change.
  Record(record).dm.dmPaperSize = 11;  // A5
  const EnabledPdev after = Enable(kVectorPrinter, &record);
  ASSERT_TRUE(before.handle && after.handle);
  PDEV& from = before.pdev();
  PDEV& to = after.pdev();
  OpenDocument(from);
  BYTE* const buffer = from.output.buffer;
  LPWSTR const name = from.document.documentName;

  ASSERT_TRUE(Hook<PFN_DrvResetPDEV>(INDEX_DrvResetPDEV)(before.handle, after.handle));
  // The pointers are moved, not copied: the new PDEV holds the very same buffer and name
  // addresses.
  EXPECT_EQ(to.output.buffer, buffer);
  EXPECT_EQ(to.output.filled, 12u);
  EXPECT_EQ(to.document.documentName, name);
  EXPECT_EQ(to.document.pagesStarted, 3u);
  EXPECT_EQ(to.job.jobId, 77u);
  EXPECT_STREQ(JobText(to.job, kJobSecureName), "user");
  EXPECT_EQ(to.graphics.currentColour, 0x123456u);
  // kDocContinued marks the new PDEV as carrying on the old document.
  EXPECT_EQ(to.flags & (kDocContinued | kDocOpen | kDocHeaderWritten | kDocPaperChanged),
            kDocContinued | kDocOpen | kDocHeaderWritten | kDocPaperChanged);
  EXPECT_EQ(to.flags & kDocResolutionChanged, 0u);
  // The old PDEV keeps nothing the new one owns.
  EXPECT_EQ(from.output.buffer, nullptr);
  EXPECT_EQ(from.document.documentName, nullptr);
  EXPECT_STREQ(JobText(from.job, kJobSecureName), "");
  Disable(before.handle);  // frees nothing of the new PDEV's (ASan)
}

// Without kDocOpen on the old PDEV, the reset moves nothing: the new PDEV gets no buffer and no
// flags.
TEST_F(PdevTest, ResetWithoutADocumentMovesNothing) {
  const EnabledPdev before = Enable(kVectorPrinter, nullptr);
  const EnabledPdev after = Enable(kVectorPrinter, nullptr);
  ASSERT_TRUE(before.handle && after.handle);
  before.pdev().output.buffer = static_cast<BYTE*>(GlobalAlloc(GPTR, kOutputBufferSize));
  ASSERT_TRUE(Hook<PFN_DrvResetPDEV>(INDEX_DrvResetPDEV)(before.handle, after.handle));
  EXPECT_EQ(after.pdev().output.buffer, nullptr);
  EXPECT_EQ(after.pdev().flags, 0u);
}

// In the raster pipeline the band bitmap itself moves to the new PDEV, and both PDEVs are flagged
// as reusing it.
TEST_F(PdevTest, RasterResetKeepsAnUnchangedBandBitmap) {
  const EnabledPdev before = Enable(kRasterPrinter, nullptr);
  const EnabledPdev after = Enable(kRasterPrinter, nullptr);
  ASSERT_TRUE(before.handle && after.handle);
  OpenDocument(before.pdev());
  BYTE* const pixels = static_cast<BYTE*>(GlobalAlloc(GPTR, 64));
  before.pdev().document.bands.pixels = pixels;
  ASSERT_TRUE(Hook<PFN_DrvResetPDEV>(INDEX_DrvResetPDEV)(before.handle, after.handle));
  EXPECT_EQ(after.pdev().document.bands.pixels, pixels);
  EXPECT_EQ(before.pdev().document.bands.pixels, nullptr);
  EXPECT_NE(before.pdev().flags & kDocBitmapReused, 0u);
  EXPECT_NE(after.pdev().flags & kDocBitmapReused, 0u);
}

}  // namespace
}  // namespace zktest

namespace zktest {
namespace {

// This runs the layouts through the full enable path on A4 at 600 dpi. The booklet and 4-up sizes
// match ComputeLogicalPage's rows below, and a four-sheet poster keeps the full page at double
// scale.
TEST_F(PdevTest, LogicalPageOfEachLayoutOnA4) {
  struct Row {
    const char* what;
    void (*change)(DRVDEVMODE&);
    SIZEL logical;
    LONG scaling;
  };
  const Row rows[] = {
      {"normal", [](DRVDEVMODE&) {}, {4760, 6816}, 1000},
      // One cell above the other on the portrait sheet, 16 dots apart.
      {"2-up", [](DRVDEVMODE& dm) { dm.multipage = 1; }, {2374, 3400}, 1000},
      {"4-up", [](DRVDEVMODE& dm) { dm.multipage = 2; }, {2372, 3396}, 1000},
      {"booklet", [](DRVDEVMODE& dm) { dm.dwFinishingMode = 1; }, {2380, 3408}, 1000},
      {"poster of four sheets",
       [](DRVDEVMODE& dm) {
         dm.dwFinishingMode = 2;
         dm.Enlarge = 1;  // four tiles
         dm.EnlargeFlags = 0;
         dm.OverlapWidth = 0;
       },
       {4760, 6816}, 2000},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(testing::Message() << "row " << i << " " << rows[i].what);
    std::vector<BYTE> record = StoredRecord(kVectorPrinter);
    // Every row starts from A4 portrait, so only the row's own edit changes the layout.
    Record(record).dm.dmPaperSize = 9;  // A4
    Record(record).dm.dmOrientation = DMORIENT_PORTRAIT;
    rows[i].change(Record(record));
    const EnabledPdev enabled = Enable(kVectorPrinter, &record);
    ASSERT_NE(enabled.handle, nullptr);
    const PAGEGEOMETRY& geometry = enabled.pdev().geometry;
    EXPECT_EQ(geometry.logicalPage.cx, rows[i].logical.cx);
    EXPECT_EQ(geometry.logicalPage.cy, rows[i].logical.cy);
    EXPECT_EQ(geometry.scaling, rows[i].scaling);
    // The resolution the engine is told must follow the logical page of each layout.
    EXPECT_EQ(enabled.caps.ulHorzRes, static_cast<ULONG>(rows[i].logical.cx));
    EXPECT_EQ(enabled.caps.ulVertRes, static_cast<ULONG>(rows[i].logical.cy));
  }
}

}  // namespace
}  // namespace zktest
