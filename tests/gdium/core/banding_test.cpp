// The raster pipeline: its band bitmap, the order of the bands, what each band sends, the
// page end, and N-up cells collected on one sheet bitmap.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "decode/item_lookup.h"
#include "document_fixture.h"
#include "zk/platform.h"

namespace {

using doctest::DocumentTest;

constexpr POINTL kNoMoreBands{-1, -1};

// Fixture on the document test that switches to the raster pipeline and plays the graphics
// engine's side of a banded page: it enables the surface, paints each band it is handed and builds
// the one-bit rows the printer data should decode back to.
class Bands : public DocumentTest {
 protected:
  // The base set-up runs first, so the raster pipeline is chosen on top of the document it
  // prepares.
  void SetUp() override {
    DocumentTest::SetUp();
    UseRasterPipeline();
  }

  // Returns null when no surface is made, including a second call while one is still enabled.
  HSURF EnableSurface() { return DrvEnableSurface(Handle()); }

  // Paints the band the engine was given: black on the left half of the page's even stripes
  // of ten rows, white elsewhere.
  void DrawBand(POINTL origin) {
    // The band surface is 24 bits per pixel and top-down, so a row starts lDelta bytes after the
    // previous one and each pixel is three bytes, all 0 or all 0xFF.
    const SURFOBJ* band = Pdev().bandSurface;
    const SIZEL page = Pdev().geometry.logicalPage;
    for (LONG y = 0; y < band->sizlBitmap.cy; ++y) {
      BYTE* row = static_cast<BYTE*>(band->pvScan0) + y * band->lDelta;
      for (LONG x = 0; x < band->sizlBitmap.cx; ++x) {
        // The origin turns band coordinates into page ones and may be negative: for the second
        // N-up cell it is -120, so band x 130 is page x 10. With a 240-wide page, pageY 25 is
        // black for x below 120, since 25 / 10 = 2 is even, while pageY 15 is white.
        const LONG pageX = origin.x + x, pageY = origin.y + y;
        const bool black = pageX < page.cx / 2 && (pageY / 10) % 2 == 0;
        std::fill(row + 3 * x, row + 3 * x + 3, black ? 0 : 0xFF);
      }
    }
  }

  // The engine's part of a banded page: the origin of every band it was asked to draw.
  std::vector<POINTL> PrintBandedPage(bool draw = true) {
    // Collection stops at the (-1, -1) origin, when DrvNextBand fails, or after 100 bands, so a
    // band loop that never ends still ends the test. A failed DrvStartBanding gives an empty list.
    std::vector<POINTL> origins;
    POINTL origin{};
    EXPECT_TRUE(DrvStartPage(Surface()));
    if (!DrvStartBanding(Surface(), &origin)) return origins;
    while (!(origin.x == -1 && origin.y == -1) && origins.size() < 100) {
      origins.push_back(origin);
      if (draw) DrawBand(origin);
      if (!DrvNextBand(Surface(), &origin)) break;
    }
    return origins;
  }

  // The page's expected one-bit row: black pixels set.
  std::vector<std::uint8_t> ExpectedRow(LONG pageY, LONG width) {
    // One bit per pixel, most significant bit first, in (width + 7) / 8 bytes. For width 64 on a
    // 64-wide page an even stripe sets the first 32 bits, giving four bytes of 0xFF and four of
    // zero.
    std::vector<std::uint8_t> row(static_cast<size_t>((width + 7) / 8), 0);
    if ((pageY / 10) % 2 == 0)
      for (LONG x = 0; x < Pdev().geometry.logicalPage.cx / 2 && x < width; ++x) row[x / 8] |= 0x80 >> (x % 8);
    return row;
  }
};

// Turns points into pairs so whole lists of origins compare and print in gtest expectations.
std::vector<std::pair<LONG, LONG>> Pairs(const std::vector<POINTL>& points) {
  std::vector<std::pair<LONG, LONG>> pairs;
  for (const POINTL& point : points) pairs.emplace_back(point.x, point.y);
  return pairs;
}

TEST_F(Bands, TheBitmapIsCutIntoTheBandsThePrinterDataAsksFor) {
  struct Case {
    DWORD banding;
    bool landscape;
    SIZEL page;
    SIZEL band;
    LONG count;
  };
  // The band count is the banding value plus one (banding 1 gives two bands per page below), and
  // the height is rounded up: 320 / 3 gives 107. With 9 rows and banding 3, four bands of 3 rows
  // would leave one empty, so only three are made.
  const Case cases[] = {
      {0, false, {240, 320}, {240, 320}, 1},
      {2, false, {240, 320}, {240, 107}, 3},
      {2, true, {320, 240}, {107, 240}, 3},
      {3, false, {240, 9}, {240, 3}, 3},  // four bands of 3 rows would leave one empty
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    Pdev().printerData.banding = cases[i].banding;
    Pdev().geometry.landscape = cases[i].landscape;
    Pdev().geometry.logicalPage = Pdev().geometry.sheet = cases[i].page;
    ASSERT_NE(EnableSurface(), nullptr) << "row " << i;
    const SURFOBJ* band = Pdev().bandSurface;
    ASSERT_NE(band, nullptr) << "row " << i;
    EXPECT_EQ(band->sizlBitmap.cx, cases[i].band.cx) << "row " << i;
    EXPECT_EQ(band->sizlBitmap.cy, cases[i].band.cy) << "row " << i;
    EXPECT_EQ(band->iBitmapFormat, static_cast<ULONG>(BMF_24BPP)) << "row " << i;
    // The surface draws straight into the document's band pixels, which start white and are freed
    // again by DrvDisableSurface, so each case enables a fresh surface.
    EXPECT_EQ(band->pvBits, Pdev().document.bands.pixels) << "row " << i;
    EXPECT_GT(band->lDelta, 0) << "row " << i << ": top-down";
    EXPECT_EQ(Pdev().document.bands.count, cases[i].count) << "row " << i;
    EXPECT_TRUE(Pdev().flags & kDocBandingMarked) << "row " << i;
    const BYTE* bits = static_cast<const BYTE*>(band->pvBits);
    EXPECT_TRUE(std::all_of(bits, bits + band->cjBits, [](BYTE b) { return b == 0xFF; })) << "row " << i << ": white";
    EXPECT_EQ(DrvEnableSurface(Handle()), nullptr) << "row " << i << ": one surface per PDEV";
    DrvDisableSurface(Handle());
    EXPECT_EQ(Pdev().surface, nullptr) << "row " << i;
    EXPECT_EQ(Pdev().document.bands.pixels, nullptr) << "row " << i;
  }
}

// With kDocBitmapReused set and pixels already in the band state, enabling keeps that buffer
// instead of making a new one, and still erases it to white.
TEST_F(Bands, AResetThatKeptTheBitmapReusesItsPixels) {
  BYTE* const kept = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, 3 * 240 * 320));
  ASSERT_NE(kept, nullptr);
  BANDSTATE& bands = Pdev().document.bands;
  bands.pixels = kept;
  bands.count = 1;
  bands.bitmap = SIZEL{240, 320};
  bands.stride = 3 * 240;
  Pdev().flags |= kDocBitmapReused;
  ASSERT_NE(EnableSurface(), nullptr);
  EXPECT_EQ(Pdev().bandSurface->pvBits, kept);
  EXPECT_EQ(kept[0], 0xFF) << "erased to white";
}

// Without raster output the engine gets a device surface whose dhsurf is the PDEV. With
// DetailFlags 1 the surface is twice the page plus one: 2 × 500 + 1 = 1001 and 2 × 700 + 1 = 1401.
TEST_F(Bands, TheVectorPipelineGetsADeviceSurfaceOfTheLogicalPage) {
  Pdev().devmode.RasterOutput = 0;
  Pdev().geometry.logicalPage = SIZEL{500, 700};
  Pdev().geometry.scaling = 500;
  for (WORD detail : {WORD{0}, WORD{1}}) {
    Pdev().devmode.DetailFlags = detail;
    const HSURF surface = EnableSurface();
    ASSERT_NE(surface, nullptr) << "detail " << detail;
    SURFOBJ* locked = EngLockSurface(surface);
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->iType, static_cast<USHORT>(STYPE_DEVICE));
    EXPECT_EQ(locked->dhsurf, reinterpret_cast<DHSURF>(&Pdev()));
    // The driver scales itself: the engine draws on the page at full size.
    EXPECT_EQ(locked->sizlBitmap.cx, detail ? 1001 : 500) << "detail " << detail;
    EXPECT_EQ(locked->sizlBitmap.cy, detail ? 1401 : 700) << "detail " << detail;
    EXPECT_EQ(Pdev().graphics.patternIndex, kNoPatternCached);
    EngUnlockSurface(locked);
    DrvDisableSurface(Handle());
    EXPECT_EQ(Pdev().surface, nullptr);
  }
}

TEST_F(Bands, BandsRunDownThePageOrBackUpItOrAcrossIt) {
  struct Case {
    bool landscape;
    SHORT order;
    SIZEL page;
    std::vector<std::pair<LONG, LONG>> origins;
  };
  // reserved424 0 runs bands top to bottom, 1 runs them bottom to top in portrait, and 2 only
  // reverses landscape bands, which otherwise run left to right. The origins step by the 107-pixel
  // band size.
  const std::vector<Case> cases = {
      {false, 0, {240, 320}, {{0, 0}, {0, 107}, {0, 214}}},
      {false, 1, {240, 320}, {{0, 214}, {0, 107}, {0, 0}}},
      {false, 2, {240, 320}, {{0, 0}, {0, 107}, {0, 214}}},  // the landscape bit
      {true, 0, {320, 240}, {{0, 0}, {107, 0}, {214, 0}}},
      {true, 2, {320, 240}, {{214, 0}, {107, 0}, {0, 0}}},
  };
  Pdev().printerData.banding = 2;
  for (size_t i = 0; i < cases.size(); ++i) {
    Pdev().geometry.landscape = cases[i].landscape;
    Pdev().devmode.reserved424 = cases[i].order;
    Pdev().geometry.logicalPage = Pdev().geometry.sheet = cases[i].page;
    ASSERT_NE(EnableSurface(), nullptr) << "row " << i;
    ASSERT_TRUE(StartDoc()) << "row " << i;
    EXPECT_EQ(Pairs(PrintBandedPage()), cases[i].origins) << "row " << i;
    ASSERT_TRUE(DrvEndDoc(Surface(), 0)) << "row " << i;
    DrvDisableSurface(Handle());
  }
}

// The sheet origin 12, 34 is added to each band's start: 34 + 107 = 141 and 34 + 214 = 248. The
// last band is 320 − 214 = 106 rows.
TEST_F(Bands, EachBandIsOneRasterTransferOfThePageRows) {
  Pdev().printerData.banding = 2;
  Pdev().geometry.sheetOrigin = POINTL{12, 34};
  ASSERT_NE(EnableSurface(), nullptr);
  ASSERT_TRUE(StartDoc());
  ASSERT_EQ(PrintBandedPage().size(), 3u);
  // All output of the page reaches the port in a single write, made when the page ends.
  EXPECT_EQ(Port().writes.size(), 1u) << "the page leaves at its end";

  const std::vector<std::string> texts = Texts();
  const auto pageSetUp = std::find(texts.begin(), texts.end(), "ESC&u300D");
  ASSERT_GE(std::distance(pageSetUp, texts.end()), 9);
  const std::vector<std::string> firstBand(pageSetUp, pageSetUp + 9);
  EXPECT_EQ(firstBand, (std::vector<std::string>{"ESC&u300D", "ESC*t300R", "ESC*p12X", "ESC*p34Y", "ESC*r107T",
                                                 "ESC*r240S", "ESC*r1A", "ESC*b5M", firstBand[8]}));
  EXPECT_EQ(firstBand[8].rfind("ESC*b", 0), 0u) << firstBand[8];
  EXPECT_EQ(Count("ESC*p141Y"), 1u);
  EXPECT_EQ(Count("ESC*p248Y"), 1u);
  EXPECT_EQ(Count("ESC*r106T"), 1u) << "the last band stops at the page's end";
  const std::vector<std::string> pageEnd(texts.end() - 4, texts.end());
  EXPECT_EQ(pageEnd, (std::vector<std::string>{"ESC*r0C", "ESC*r0C", "ESC*v0O", "FF"}));
  // Three bands each end their raster with ESC*r0C, and the page end adds a fourth before ESC*v0O
  // and the form feed.
  EXPECT_EQ(Count("ESC*r0C"), 4u) << "one per band and one for the page";

  const std::vector<zkdecode::Item> items = Items();
  ASSERT_EQ(zkdecode::FirstError(items), nullptr) << zkdecode::FirstError(items)->text;
  const zkdecode::RasterImage image = zkdecode::CollectRaster(items);
  ASSERT_TRUE(image.error.empty()) << image.error;
  // Decoding every raster transfer back must give exactly the 320 page rows DrawBand painted.
  ASSERT_EQ(image.rows.size(), 320u);
  for (size_t y = 0; y < image.rows.size(); ++y)
    ASSERT_EQ(image.rows[y].bytes, ExpectedRow(static_cast<LONG>(y), 240)) << "page row " << y;
  ASSERT_TRUE(DrvEndDoc(Surface(), 0));
  EXPECT_EQ(Count("@PJL EOJ NAME = \"End \""), 1u);
}

// Banding 1 gives two bands per page. The job header is sent once for the document, the page
// set-up ESC*t300R and a form feed once per page, and the two pages decode to 2 × 320 = 640 rows.
TEST_F(Bands, TheJobHeaderComesWithTheFirstBandAndTheSetUpWithEveryPage) {
  Pdev().printerData.banding = 1;
  ASSERT_NE(EnableSurface(), nullptr);
  ASSERT_TRUE(StartDoc());
  ASSERT_EQ(PrintBandedPage().size(), 2u);
  ASSERT_EQ(PrintBandedPage().size(), 2u);
  ASSERT_TRUE(DrvEndDoc(Surface(), 0));
  EXPECT_EQ(Count("@PJL JOB NAME = \"\""), 1u);
  EXPECT_EQ(Count("ESC*t300R"), 2u);
  EXPECT_EQ(Count("FF"), 2u);
  EXPECT_EQ(Pdev().document.pagesSent, 2u);
  const zkdecode::RasterImage image = zkdecode::CollectRaster(Items());
  EXPECT_TRUE(image.error.empty()) << image.error;
  EXPECT_EQ(image.rows.size(), 640u);
}

TEST_F(Bands, AContinuedDocumentKeepsItsHeader) {
  ASSERT_NE(EnableSurface(), nullptr);
  ASSERT_TRUE(StartDoc());
  ASSERT_EQ(PrintBandedPage().size(), 1u);
  // With kDocContinued set, the second DrvStartDoc does not send another job header.
  Pdev().flags |= kDocContinued;  // as a reset leaves it
  ASSERT_TRUE(StartDoc());
  ASSERT_EQ(PrintBandedPage().size(), 1u);
  ASSERT_TRUE(DrvEndDoc(Surface(), 0));
  EXPECT_EQ(Count("@PJL JOB NAME = \"\""), 1u);
  EXPECT_EQ(Count("FF"), 2u);
}

TEST_F(Bands, ACancelledJobEndsItsBandWithAReset) {
  Pdev().printerData.banding = 2;
  ASSERT_NE(EnableSurface(), nullptr);
  ASSERT_TRUE(StartDoc());
  ASSERT_TRUE(DrvStartPage(Surface()));
  POINTL origin{};
  ASSERT_TRUE(DrvStartBanding(Surface(), &origin));
  ASSERT_TRUE(DrvNextBand(Surface(), &origin));
  // After the cancel, each further band request fails, and the aborted document ends with the
  // reset, after the one the job header sent.
  CancelJob();
  EXPECT_FALSE(DrvNextBand(Surface(), &origin));
  EXPECT_FALSE(DrvNextBand(Surface(), &origin));
  EXPECT_TRUE(DrvEndDoc(Surface(), ED_ABORTDOC));
  EXPECT_EQ(Texts().back(), "ESC E");
  EXPECT_EQ(Count("ESC E"), 2u) << "the job header's and the cancellation's";
  EXPECT_EQ(Count("FF"), 0u);
}

TEST_F(Bands, AFailedWriteFailsTheBand) {
  ASSERT_NE(EnableSurface(), nullptr);
  ASSERT_TRUE(StartDoc());
  // The very first write fails, which marks the document as failed. Later band starts and the
  // document end then fail too, and nothing reaches the port.
  FailWritesAfter(0);
  EXPECT_TRUE(PrintBandedPage().size() <= 1u);
  EXPECT_TRUE(Pdev().flags & kDocOutputFailed);
  POINTL origin{};
  EXPECT_FALSE(DrvStartBanding(Surface(), &origin));
  EXPECT_FALSE(DrvEndDoc(Surface(), 0));
  EXPECT_TRUE(Port().writes.empty());
}

// A colour page sends one raster row per ink plane, interleaved cyan, magenta, yellow, so 40 page
// rows become 120 decoded rows. Black sets all three inks and white none, which makes each plane
// row equal the one-bit row.
TEST_F(Bands, ColourPagesSendThreePlanesPerRow) {
  // The colour library is found beside the rendering library, here the test program.
  zk::SetMachineSetting("program_path", "C:\\Drivers\\ZKTM\\TESTS.EXE");
  std::string library;
  ASSERT_TRUE(zk::MapPath(u"C:\\Drivers\\ZKTM\\QORCOLOR.DLL", library));
  std::filesystem::create_directories(std::filesystem::path(library).parent_path());
  std::filesystem::copy_file(ZK_COLOUR_LIBRARY, library);
  Pdev().devmode.ColorPrint = 1;
  Pdev().geometry.logicalPage = Pdev().geometry.sheet = SIZEL{64, 40};
  ASSERT_NE(EnableSurface(), nullptr);
  ASSERT_TRUE(StartDoc());
  ASSERT_EQ(PrintBandedPage().size(), 1u);  // black on the left half of every other stripe
  ASSERT_TRUE(DrvEndDoc(Surface(), 0));

  const std::vector<zkdecode::Item> items = Items();
  // The simple CMY palette: three planes, the first one cyan.
  const std::vector<const zkdecode::Item*> palettes = zkdecode::FindEscapes(items, "*r", 'U');
  ASSERT_EQ(palettes.size(), 1u);
  EXPECT_EQ(palettes[0]->value, "-3");
  const zkdecode::RasterImage image = zkdecode::CollectRaster(items);
  ASSERT_TRUE(image.error.empty()) << image.error;
  ASSERT_EQ(image.rows.size(), 3u * 40u);
  for (size_t i = 0; i < image.rows.size(); ++i) {
    const zkdecode::RasterRow& row = image.rows[i];
    EXPECT_EQ(row.plane, i % 3) << "plane row " << i;
    EXPECT_EQ(row.row, i / 3) << "plane row " << i;
    // Black takes every ink, white none.
    EXPECT_EQ(row.bytes, ExpectedRow(static_cast<LONG>(i / 3), 64)) << "plane row " << i;
  }
}

// With two cells across, the band bitmap is the 240 × 320 sheet, never banded. The second page is
// drawn at origin −120 so it lands in the right half. A sheet leaves only when full or at the
// document's end, each with one ESC*r240S and one ESC*r320T.
TEST_F(Bands, NupCellsAreCollectedOnOneSheetBitmap) {
  Pdev().geometry.nupColumns = 2;
  Pdev().geometry.nupRows = 1;
  Pdev().geometry.logicalPage = SIZEL{120, 320};
  Pdev().geometry.sheet = SIZEL{240, 320};
  Pdev().printerData.banding = 3;  // a sheet is never banded
  ASSERT_NE(EnableSurface(), nullptr);
  EXPECT_EQ(Pdev().bandSurface->sizlBitmap.cx, 240);
  EXPECT_EQ(Pdev().bandSurface->sizlBitmap.cy, 320);
  ASSERT_TRUE(StartDoc());
  EXPECT_EQ(Pairs(PrintBandedPage(false)), (std::vector<std::pair<LONG, LONG>>{{0, 0}}));
  EXPECT_EQ(Count("FF"), 0u) << "the sheet waits for its second cell";
  EXPECT_EQ(Pairs(PrintBandedPage(false)), (std::vector<std::pair<LONG, LONG>>{{-120, 0}}));
  EXPECT_EQ(Count("FF"), 1u);
  EXPECT_EQ(Pairs(PrintBandedPage(false)), (std::vector<std::pair<LONG, LONG>>{{0, 0}}));
  ASSERT_TRUE(DrvEndDoc(Surface(), 0));
  EXPECT_EQ(Count("FF"), 2u) << "the half-filled sheet leaves with the document's end";
  EXPECT_EQ(Count("ESC*r240S"), 2u);
  EXPECT_EQ(Count("ESC*r320T"), 2u);
}

}  // namespace
