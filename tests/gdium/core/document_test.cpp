// Documents and pages of the vector pipeline: what a job looks like, N-up and super-long
// collection, output failures, cancelled jobs, interleaf sheets, and the buffers and
// counters of a document.
#include <string>
#include <vector>

#include "core/sheets.h"
#include "document_fixture.h"

namespace {

using doctest::DocumentTest;

class Documents : public DocumentTest {};

TEST_F(Documents, ADocumentWithoutPagesWritesNothing) {
  // Both passes share one fixture, so the second pass also shows that a document which has ended
  // can be started again on the same PDEV.
  for (bool raster : {false, true}) {
    Pdev().devmode.RasterOutput = raster ? 1 : 0;
    ASSERT_TRUE(StartDoc()) << "raster " << raster;
    EXPECT_TRUE(Pdev().flags & kDocOpen);
    ASSERT_TRUE(DrvEndDoc(Surface(), 0)) << "raster " << raster;
    EXPECT_EQ(Port().writes.size(), 0u) << "raster " << raster;
    EXPECT_EQ(Pdev().flags & (kDocOpen | kDocHeaderWritten | kDocContinued), 0u);
    EXPECT_EQ(Pdev().output.buffer, nullptr) << "the document's buffers are freed";
  }
}

// StartDoc is never called here: the page hooks and EndDoc report success and send nothing to the
// port.
TEST_F(Documents, HooksWithoutADocumentDoNothing) {
  EXPECT_TRUE(DrvStartPage(Surface()));
  EXPECT_TRUE(DrvSendPage(Surface()));
  EXPECT_TRUE(DrvEndDoc(Surface(), 0));
  EXPECT_EQ(Port().writes.size(), 0u);
  SURFOBJ stranger{};
  // Its dhpdev points at the surface itself, not at any PDEV.
  stranger.dhpdev = reinterpret_cast<DHPDEV>(&stranger);
  EXPECT_FALSE(DrvStartDoc(&stranger, nullptr, 1)) << "a surface of no PDEV of ours";
}

TEST_F(Documents, AOnePageJobIsHeaderSetUpSheetAndTrailer) {
  ASSERT_TRUE(StartDoc());
  ASSERT_TRUE(PrintPage());
  EXPECT_EQ(Port().writes.size(), 1u) << "each sheet is flushed";
  ASSERT_TRUE(DrvEndDoc(Surface(), 0));
  // The landmarks of a job, in this order; the header's and the set-up's other lines lie
  // between them.
  const std::vector<std::string> landmarks = {
      "ESC%-12345X", "@PJL JOB NAME = \"\"", "@PJL ENTER LANGUAGE=PCL", "ESC E", "ESC&l0O", "ESC&l26A", "FF",
      "ESC E",       "ESC%-12345X",          "@PJL EOJ NAME = \"End \"", "ESC%-12345X"};
  const std::vector<std::string> texts = Texts();
  // The index only moves forward, so each landmark must come after the previous one, with any
  // number of other items in between.
  size_t at = 0;
  for (const std::string& landmark : landmarks) {
    while (at < texts.size() && texts[at] != landmark) ++at;
    ASSERT_LT(at, texts.size()) << landmark << " missing or out of order";
    ++at;
  }
  // After the last landmark the index equals the item count only if the universal exit is the
  // final item.
  EXPECT_EQ(at, texts.size()) << "the job ends with the universal exit";
  EXPECT_NE(Port().bytes.find("\x1B&l0o26a6d1e68F"), std::string::npos) << "the page set-up combines its escapes";
}

// Four cells fill a sheet. Pages 1 to 3 send no form feed, page 4 sends the first one, and page 5
// opens a second sheet that leaves only at DrvEndDoc. That gives two feeds and two set-ups, and
// pagesSent counts the two sheets.
TEST_F(Documents, NupSheetsCollectTheirCellsAndTheLastHalfSheetLeavesAtTheEnd) {
  Pdev().geometry.nupColumns = 2;
  Pdev().geometry.nupRows = 2;
  ASSERT_TRUE(StartDoc());
  for (int page = 1; page <= 5; ++page) {
    ASSERT_TRUE(PrintPage()) << "page " << page;
    EXPECT_EQ(Count("FF"), page < 4 ? 0u : 1u) << "page " << page;
  }
  ASSERT_TRUE(DrvEndDoc(Surface(), 0));
  EXPECT_EQ(Count("ESC&l0O"), 2u) << "a page set-up per sheet";
  EXPECT_EQ(Count("FF"), 2u);
  EXPECT_EQ(Pdev().document.pagesSent, 2u);
}

TEST_F(Documents, ALandscapeNupJobIsMarkedAtItsFirstPage) {
  Pdev().geometry.nupColumns = 2;
  Pdev().geometry.nupRows = 2;
  // DrvStartDoc leaves nupFlag as it is; the landscape bit is added only when the first page
  // starts.
  Pdev().geometry.nupFlag = 1;
  Pdev().geometry.landscape = TRUE;
  ASSERT_TRUE(StartDoc());
  EXPECT_EQ(Pdev().geometry.nupFlag, 1);
  ASSERT_TRUE(DrvStartPage(Surface()));
  EXPECT_EQ(Pdev().geometry.nupFlag, 1 | kNupLandscape);
  ASSERT_TRUE(DrvSendPage(Surface()));
  ASSERT_TRUE(DrvEndDoc(Surface(), 0));
}

// The 400 by 600 sheet splits into 200 by 300 cells offset by (gutter, centring). Cell origins are
// 10 + 200·column and 20 + 300·row. The fifth page opens a new sheet back at (10, 20), so x 210
// and y 320 each occur in two cells.
TEST_F(Documents, NupCellsStartRowByRow) {
  Pdev().geometry.nupColumns = 2;
  Pdev().geometry.nupRows = 2;
  Pdev().geometry.sheet = SIZEL{400, 600};
  // A binding margin on the left edge puts the sheet's origin at (gutter, centring).
  Pdev().devmode.dm.dmDuplex = DMDUP_SIMPLEX;
  Pdev().geometry.bindingEdge = kEdgeLeft;
  Pdev().geometry.gutter = 10;
  Pdev().geometry.centring = 20;
  ASSERT_TRUE(StartDoc());
  const POINTL expected[] = {{10, 20}, {210, 20}, {10, 320}, {210, 320}, {10, 20}};
  for (size_t i = 0; i < std::size(expected); ++i) {
    ASSERT_TRUE(DrvStartPage(Surface())) << "row " << i;
    EXPECT_EQ(Pdev().document.cellOrigin.x, expected[i].x) << "row " << i;
    EXPECT_EQ(Pdev().document.cellOrigin.y, expected[i].y) << "row " << i;
    ASSERT_TRUE(DrvSendPage(Surface())) << "row " << i;
  }
  ASSERT_TRUE(DrvEndDoc(Surface(), 0));
  EXPECT_EQ(Count("ESC*p210X"), 2u);
  EXPECT_EQ(Count("ESC*p320Y"), 2u);
}

TEST_F(Documents, SuperLongGroupsFollowTheSheetLength) {
  struct Case {
    short length;    // 0.1 mm
    short margin;    // 1/600 inch
    bool landscape;  // the feed runs along the width
    DWORD pages;
  };
  // The bands these rows mark are: below 508 gives 20 pages, 508 to 1269 gives 5, 1270 to 2539
  // gives 2, and from 2540 it gives 1. The margin row counts as 509, so it falls in the 5-page
  // band. The landscape row is measured by its width of 3000.
  const Case cases[] = {
      {400, 0, false, 20},   {507, 0, false, 20},  {508, 0, false, 5}, {1269, 0, false, 5},
      {1270, 0, false, 2},   {2539, 0, false, 2},  {2540, 0, false, 1}, {500, 20, false, 5},  // 500 + 9
      {400, 0, true, 1},  // the width of 3000 is the feed length
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    Pdev().devmode.dm.dmPaperLength = cases[i].length;
    Pdev().devmode.dm.dmPaperWidth = 3000;
    Pdev().devmode.EffSLP_Margin = cases[i].margin;
    Pdev().geometry.landscape = cases[i].landscape;
    EXPECT_EQ(SuperLongGroupSize(Pdev()), cases[i].pages) << "row " << i;
  }
}

// A length of 400 gives groups of 20 pages, so 45 pages make sheets that end at pages 20 and 40,
// and a third sheet of 5 pages.
TEST_F(Documents, FortyFivePagesOfShortSuperLongPaperMakeThreeSheets) {
  Pdev().geometry.superLong = TRUE;
  Pdev().devmode.dm.dmPaperSize = 278;
  Pdev().devmode.dm.dmPaperLength = 400;
  ASSERT_TRUE(StartDoc());
  std::vector<size_t> sheetEnds;
  for (int page = 1; page <= 45; ++page) {
    ASSERT_TRUE(PrintPage()) << "page " << page;
    // The form-feed count rises by one when a sheet leaves, and that page number is recorded.
    if (Count("FF") > sheetEnds.size()) sheetEnds.push_back(static_cast<size_t>(page));
  }
  EXPECT_EQ(sheetEnds, (std::vector<size_t>{20, 40}));
  ASSERT_TRUE(DrvEndDoc(Surface(), 0));
  EXPECT_EQ(Count("FF"), 3u) << "the last five pages leave with the document's end";
}

TEST_F(Documents, AFailedWriteFailsThePageAndTheDocumentAndStopsOutput) {
  ASSERT_TRUE(StartDoc());
  ASSERT_TRUE(PrintPage());
  // The first page's sheet has already reached the port. From here on every write fails, so the
  // 5000 bytes fail at their first 4096-byte block.
  FailWritesAfter(0);
  ASSERT_TRUE(DrvStartPage(Surface()));
  EXPECT_FALSE(WriteOutput(Pdev(), std::string(5000, 'x')));
  EXPECT_FALSE(DrvSendPage(Surface()));
  EXPECT_FALSE(DrvStartPage(Surface()));
  FailWritesAfter(-1);
  // The port works again, yet DrvEndDoc still fails and offers nothing; the write count stays at
  // the first sheet's one.
  EXPECT_FALSE(DrvEndDoc(Surface(), 0));
  EXPECT_EQ(Port().writes.size(), 1u) << "nothing was offered after the failure";
  EXPECT_EQ(Pdev().output.buffer, nullptr);
}

TEST_F(Documents, ACancelledJobGetsOneResetAndNothingMore) {
  ASSERT_TRUE(StartDoc());
  ASSERT_TRUE(PrintPage());
  ASSERT_TRUE(DrvStartPage(Surface()));
  CancelJob();
  EXPECT_FALSE(DrvSendPage(Surface()));
  // The size is taken after the failing DrvSendPage. The cancellation's reset has already reached
  // the port by then, so the calls that follow must add no bytes.
  const size_t written = Port().bytes.size();
  EXPECT_FALSE(DrvStartPage(Surface()));
  EXPECT_FALSE(DrvSendPage(Surface()));
  EXPECT_TRUE(DrvEndDoc(Surface(), ED_ABORTDOC));
  EXPECT_EQ(Port().bytes.size(), written);
  EXPECT_EQ(Count("ESC E"), 2u) << "the job header's and the cancellation's";
  EXPECT_EQ(Texts().back(), "ESC E");
  EXPECT_EQ(Count("@PJL EOJ"), 0u);
}

TEST_F(Documents, SuppressedTextIgnoresTheCancellation) {
  // With this flag set, the cancellation does not fail the page.
  Pdev().flags |= kDocTextSuppressed;
  ASSERT_TRUE(StartDoc());
  CancelJob();
  EXPECT_TRUE(PrintPage());
}

TEST_F(Documents, AnAbandonedDocumentResetsThePrinterWithoutTrailer) {
  ASSERT_TRUE(StartDoc());
  ASSERT_TRUE(DrvStartPage(Surface()));
  // ED_ABORTDOC with a page started sends no form feed and no PJL end of job, and leaves the reset
  // as the last item.
  EXPECT_TRUE(DrvEndDoc(Surface(), ED_ABORTDOC));
  EXPECT_EQ(Texts().back(), "ESC E");
  EXPECT_EQ(Count("@PJL EOJ"), 0u);
  EXPECT_EQ(Count("FF"), 0u);
}

TEST_F(Documents, ATransparencyIsFollowedByAnInterleafSheet) {
  Pdev().devmode.MediaType = 6;  // transparency
  Pdev().devmode.TransparencyInterleaf = 1;
  Pdev().devmode.InterleafSource = 259;  // tray 3
  ASSERT_TRUE(StartDoc());
  ASSERT_TRUE(PrintPage());
  const std::vector<std::string> texts = Texts();
  // These are the last four items after the first page: the page's form feed, the interleaf source
  // selection, a space and the interleaf sheet's own form feed.
  const std::vector<std::string> tail(texts.end() - 4, texts.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"FF", "ESC&l5H", " ", "FF"}));
  ASSERT_TRUE(DrvEndDoc(Surface(), 0));
  EXPECT_EQ(Pdev().document.pagesSent, 1u) << "the interleaf sheet is not a page of the document";

  Pdev().devmode.MediaType = 1;
  ASSERT_TRUE(StartDoc());
  ASSERT_TRUE(PrintPage());
  ASSERT_TRUE(DrvEndDoc(Surface(), 0));
  // The log still holds the first document, so a count of 1 means the plain-paper document added
  // no interleaf.
  EXPECT_EQ(Count("ESC&l5H"), 1u) << "plain paper gets none";
}

TEST_F(Documents, OverlaysAreCalledOnThePagesTheySelect) {
  JOBINFO& job = Pdev().job;
  job.overlays[0].macros[0] = 5;
  job.overlays[0].macros[1] = 6;
  job.overlays[0].macros[2] = -1;
  job.overlays[0].pages = kOverlayEveryPage;
  job.overlays[1].macros[0] = 9;
  job.overlays[1].macros[1] = -1;
  job.overlays[1].pages = kOverlayEvenPages;
  job.overlayCount = 2;
  // Two columns and one row make two pages per sheet, so four pages make two sheets. The
  // every-page overlay then runs on both sheets and the even-page overlay on the second only. That
  // makes 5 macro calls, 2 graphics resets, and 4 label directions (a set-up and a reset for each
  // sheet).
  Pdev().geometry.nupColumns = 2;  // two logical pages per sheet, overlays per sheet
  ASSERT_TRUE(StartDoc());
  for (int page = 0; page < 4; ++page) ASSERT_TRUE(PrintPage()) << "page " << page;
  ASSERT_TRUE(DrvEndDoc(Surface(), 0));
  EXPECT_EQ(Count("ESC&f5Y"), 2u);
  EXPECT_EQ(Count("ESC&f6Y"), 2u);
  EXPECT_EQ(Count("ESC&f9Y"), 1u) << "the second sheet only";
  EXPECT_EQ(Count("ESC&f3X"), 5u);
  EXPECT_EQ(Count("ESC*c0F"), 2u) << "the graphics state is reset after each sheet's overlays";
  EXPECT_EQ(Count("DI"), 4u) << "the label direction of each sheet's set-up and of the reset after its overlays";
  EXPECT_NE(Port().bytes.find("\x1B&f5y3X\x1B&f6y3X\x1B&f9y3X\x1B*c0F"), std::string::npos)
      << "each call is one combined escape";
}

TEST_F(Documents, EveryDocumentKeepsItsOwnJobIdAndName) {
  ASSERT_TRUE(StartDoc(7));
  EXPECT_EQ(Pdev().job.jobId, 7u);
  // The name is held by the PDEV, freed at DrvEndDoc, and stays null when DrvStartDoc is given no
  // name.
  ASSERT_NE(Pdev().document.documentName, nullptr);
  EXPECT_EQ(std::u16string(Pdev().document.documentName), u"Report");
  ASSERT_TRUE(DrvEndDoc(Surface(), 0));
  EXPECT_EQ(Pdev().document.documentName, nullptr);
  ASSERT_TRUE(DrvStartDoc(Surface(), nullptr, 8));
  EXPECT_EQ(Pdev().job.jobId, 8u) << "a second document does not answer the first one's id";
  EXPECT_EQ(Pdev().document.documentName, nullptr);
}

TEST_F(Documents, AContinuedDocumentKeepsItsBuffersAndCounters) {
  ASSERT_TRUE(StartDoc(7));
  ASSERT_TRUE(PrintPage());
  BYTE* const buffer = Pdev().output.buffer;
  BYTE* const command = Pdev().output.command;
  // With kDocContinued set, the next DrvStartDoc keeps the buffers, page counters and first job
  // id, and writes no second job header.
  Pdev().flags |= kDocContinued;
  ASSERT_TRUE(StartDoc(9));
  EXPECT_EQ(Pdev().output.buffer, buffer);
  EXPECT_EQ(Pdev().output.command, command);
  EXPECT_EQ(Pdev().document.pagesStarted, 1u);
  EXPECT_EQ(Pdev().job.jobId, 7u);
  ASSERT_TRUE(PrintPage());
  ASSERT_TRUE(DrvEndDoc(Surface(), 0));
  EXPECT_EQ(Count("@PJL JOB NAME = \"\""), 1u) << "one job header for the whole document";
}

TEST_F(Documents, TheBuffersFollowThePipelineAndThePage) {
  struct Case {
    bool raster;
    SIZEL page;
    DWORD command;
    DWORD line;
  };
  // Vector command buffers are 15360 plus 3 times the larger page side, so 240 by 320 gives 16320.
  // Raster command buffers stay at 16384 unless a row needs more: 16000 pixels give 15360 + 3 +
  // 2000 + 3 = 17366. Line buffers are 3 times the page width in every row.
  const Case cases[] = {
      {false, {240, 320}, 3 * 320 + 15360, 3 * 240},
      {false, {2000, 10}, 3 * 2000 + 15360, 3 * 2000},
      {true, {240, 320}, 16384, 3 * 240},
      {true, {16000, 10}, 15360 + 3 + 16000 / 8 + 3, 3 * 16000},  // rows too long for the usual buffer
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    Pdev().devmode.RasterOutput = cases[i].raster ? 1 : 0;
    Pdev().geometry.logicalPage = Pdev().geometry.sheet = cases[i].page;
    ASSERT_TRUE(StartDoc()) << "row " << i;
    EXPECT_EQ(Pdev().output.commandSize, cases[i].command) << "row " << i;
    EXPECT_EQ(Pdev().output.lineSize, cases[i].line) << "row " << i;
    EXPECT_NE(Pdev().output.lines[1], nullptr) << "row " << i;
    EXPECT_EQ(Pdev().output.vectorScratch != nullptr, !cases[i].raster) << "row " << i;
    // Band planes exist only for raster output, and the vector scratch only for vector output.
    EXPECT_EQ(Pdev().document.bands.planes[2][1] != nullptr, cases[i].raster) << "row " << i;
    ASSERT_TRUE(DrvEndDoc(Surface(), 0)) << "row " << i;
  }
}

// A zero-width logical page makes DrvStartDoc fail before the document is marked open or any
// buffer is allocated.
TEST_F(Documents, AnEmptyPageAreaCannotStartADocument) {
  Pdev().geometry.logicalPage = SIZEL{0, 100};
  EXPECT_FALSE(StartDoc());
  EXPECT_EQ(Pdev().flags & kDocOpen, 0u);
  EXPECT_EQ(Pdev().output.buffer, nullptr);
}

}  // namespace
