// The job's settings as the header and the page set-up read them: the cover page's pages,
// the source in effect, and the model facts derived from the model data.
#include <gtest/gtest.h>

#include <memory>

#include "core/pdev.h"
#include "gdium/jobcontrol/header_fixture.h"
#include "jobcontrol/job_settings.h"

namespace headertest {
namespace {

struct PdevDeleter {
  void operator()(PDEV* pdev) const { FreePdev(pdev); }
};

TEST(CoverPage, PagesItCovers) {
  struct Row {
    SHORT cover;
    DWORD layout;      // 0 normal, 1 booklet
    short duplex;
    DWORD bookletFlags;
    DWORD pageCount;   // the booklet's pages (private field at 264)
    std::vector<DWORD> covered;  // of pages 0 to 15
  };
  const Row rows[] = {
      {0, 0, DMDUP_SIMPLEX, 0, 0, {}},
      {1, 0, DMDUP_SIMPLEX, 0, 0, {0}},
      {1, 0, DMDUP_VERTICAL, 0, 0, {0, 1}},  // both sides of the cover sheet
      {1, 1, DMDUP_SIMPLEX, 0, 0, {0, 1}},
      // Cover at the end of a booklet: k = (n + 3) / 2 rounded down to even, pages k-2, k-1.
      {1, 1, DMDUP_VERTICAL, 0x80, 16, {6, 7}},
      {1, 1, DMDUP_VERTICAL, 0x80, 14, {6, 7}},
      {1, 1, DMDUP_VERTICAL, 0x80 | 0x20, 16, {2, 3}},  // two pages a side: (n + 7) / 4
      {1, 1, DMDUP_VERTICAL, 0x80, 0, {}},
      {1, 1, DMDUP_VERTICAL, 0x80, 0x10000 | 16, {6, 7}},  // the high half is not the count
  };
  const std::unique_ptr<PDEV, PdevDeleter> pdev(AllocatePdev());
  ASSERT_NE(pdev, nullptr);
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    DRVDEVMODE& dm = pdev->devmode;
    dm.CoverPrint = row.cover;
    dm.dwFinishingMode = row.layout;
    dm.dm.dmDuplex = row.duplex;
    dm.BookletFlags = row.bookletFlags;
    dm.reserved264 = row.pageCount;
    std::vector<DWORD> covered;
    for (DWORD page = 0; page < 16; ++page)
      if (CoverPageInEffect(*pdev, page)) covered.push_back(page);
    EXPECT_EQ(covered, row.covered) << "row " << i;
  }
}

TEST(CoverPage, SourceAndMediaOfTheCoveredPages) {
  const std::unique_ptr<PDEV, PdevDeleter> pdev(AllocatePdev());
  ASSERT_NE(pdev, nullptr);
  DRVDEVMODE& dm = pdev->devmode;
  dm.dm.dmDuplex = DMDUP_SIMPLEX;
  dm.dm.dmDefaultSource = 1;
  dm.MediaType = 3;
  dm.CoverPrint = 1;
  dm.Source_Cover = 259;
  dm.CoverPrintThick = 5;
  dm.dm.dmPaperSize = DMPAPER_A4;
  EXPECT_EQ(EffectiveSourceAndMedia(*pdev, 0).source, 259);
  EXPECT_EQ(EffectiveSourceAndMedia(*pdev, 0).media, 5);
  EXPECT_EQ(EffectiveSourceAndMedia(*pdev, 1).source, 1);
  EXPECT_EQ(EffectiveSourceAndMedia(*pdev, 1).media, 3);
  dm.dm.dmPaperSize = 258;  // comes from the multi-purpose tray, cover or not
  EXPECT_EQ(EffectiveSourceAndMedia(*pdev, 0).source, 4);
  EXPECT_EQ(EffectiveSourceAndMedia(*pdev, 1).source, 4);
}

TEST_F(HeaderTest, ModelFactsComeFromTheModelData) {
  struct Row {
    const char* model;
    WORD machineType;
    DWORD traySizes;
    bool tray4;
    bool economode;
  };
  // "TRAY.1____M__": cassette 1 and the multi-purpose tray; "..._D": only the tray in use.
  const Row rows[] = {
      {kC3530, 1, 0x21, false, false},
      {kC2620, 1, 0x8021, false, true},
      {kC5060, 5, 0x21, false, false},
      {kM4540, 3, 0x8021, false, false},
      {kC2210, 2, 0x21, false, true},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    UseModel(rows[i].model);
    EXPECT_EQ(MachineType(Pdev().model), rows[i].machineType) << "row " << i;
    EXPECT_EQ(TraySizeMask(Pdev().model), rows[i].traySizes) << "row " << i;
    EXPECT_EQ(HasTray4SizeLine(Pdev().model), rows[i].tray4) << "row " << i;
    EXPECT_EQ(TonerSaveType(Pdev().model) == kTonerSaveEconomode, rows[i].economode) << "row " << i;
  }
}

}  // namespace
}  // namespace headertest
