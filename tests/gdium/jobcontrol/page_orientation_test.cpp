// The orientation code of each page: the settings' directions, the layouts and papers that
// turn it, and the passes of a manual-duplex job.
#include <gtest/gtest.h>

#include <memory>

#include "core/pdev.h"
#include "jobcontrol/page_orientation.h"

namespace {

struct PdevDeleter {
  void operator()(PDEV* pdev) const { FreePdev(pdev); }
};

struct Row {
  bool landscape;
  SHORT landDirect, portDirect;
  DWORD layout;       // dwFinishingMode
  SHORT paper;
  CAPFLAGS caps;
  WORD paperKind;     // PAPERDEF kind
  SHORT source;       // manual duplex when pages > 1
  SHORT duplex;
  DWORD pages;
  DWORD page;
  BYTE expected;
};

constexpr CAPFLAGS kWideEnvelopeModel = 0x8;   // capability bit 3
constexpr CAPFLAGS kEnvelopeTurnModel = 0x200;  // capability bit 9
constexpr WORD kFedTurned = 0x2;

const Row kRows[] = {
    // basic codes
    {false, 0, 0, 0, 9, 0, 0, 1, 1, 0, 1, 0},
    {false, 0, 1, 0, 9, 0, 0, 1, 1, 0, 1, 2},
    {true, 0, 0, 0, 9, 0, 0, 1, 1, 0, 1, 3},
    {true, 1, 0, 0, 9, 0, 0, 1, 1, 0, 1, 1},
    // poster: paper 272 turns
    {false, 0, 0, 2, 272, 0, 0, 1, 1, 0, 1, 2},
    {false, 0, 0, 2, 273, 0, 0, 1, 1, 0, 1, 0},
    // models with bit 3: the wide envelopes turn
    {true, 1, 0, 0, 273, kWideEnvelopeModel, 0, 1, 1, 0, 1, 3},
    {true, 1, 0, 0, 73, kWideEnvelopeModel, kFedTurned, 1, 1, 0, 1, 1},
    // models that turn envelopes fed turned: 3 and 2 whatever the directions
    {false, 0, 0, 0, 73, kEnvelopeTurnModel, kFedTurned, 1, 1, 0, 1, 2},
    {true, 1, 0, 0, 274, kEnvelopeTurnModel, kFedTurned, 1, 1, 0, 1, 3},
    {false, 0, 0, 0, 73, kEnvelopeTurnModel, 0, 1, 1, 0, 1, 0},
    {false, 0, 0, 0, 9, kEnvelopeTurnModel, kFedTurned, 1, 1, 0, 1, 0},
    // manual duplex from tray 2, short-edge: the second half turns
    {false, 0, 0, 0, 9, 0, 0, 1, DMDUP_HORIZONTAL, 5, 3, 0},
    {false, 0, 0, 0, 9, 0, 0, 1, DMDUP_HORIZONTAL, 5, 4, 2},
    {false, 0, 0, 0, 9, 0, 0, 1, DMDUP_VERTICAL, 5, 4, 0},
    // manual duplex from the multi-purpose tray, long-edge: every second and the last page
    {false, 0, 0, 0, 9, 0, 0, 4, DMDUP_VERTICAL, 5, 1, 0},
    {false, 0, 0, 0, 9, 0, 0, 4, DMDUP_VERTICAL, 5, 2, 2},
    {false, 0, 0, 0, 9, 0, 0, 4, DMDUP_VERTICAL, 5, 5, 2},
    {true, 1, 0, 0, 9, 0, 0, 4, DMDUP_VERTICAL, 5, 2, 3},
    // a manual-duplex turn on top of a layout turn undoes it
    {false, 0, 0, 2, 272, 0, 0, 4, DMDUP_VERTICAL, 4, 2, 0},
};

TEST(PageOrientation, Codes) {
  std::unique_ptr<PDEV, PdevDeleter> owner(AllocatePdev());
  ASSERT_NE(owner, nullptr);
  MODELINFO model{};
  for (size_t i = 0; i < std::size(kRows); ++i) {
    const Row& row = kRows[i];
    PDEV& pdev = *owner;
    model.capFlags = row.caps;
    pdev.model.info = &model;
    pdev.geometry.landscape = row.landscape;
    pdev.geometry.nupColumns = pdev.geometry.nupRows = 1;
    pdev.devmode.LandDirect = row.landDirect;
    pdev.devmode.PortDirect = row.portDirect;
    pdev.devmode.dwFinishingMode = row.layout;
    pdev.devmode.dm.dmPaperSize = row.paper;
    pdev.paper.kind = row.paperKind;
    pdev.devmode.dm.dmDefaultSource = row.source;
    pdev.devmode.dm.dmDuplex = row.duplex;
    pdev.devmode.DuplexFromApp = row.pages > 1 ? 1 : 0;
    pdev.devmode.reserved408 = row.pages;
    EXPECT_EQ(PageOrientation(pdev, row.page), row.expected) << "row " << i;
  }
}

TEST(PageOrientation, BookletTurnsTheSidesThatFoldOver) {
  std::unique_ptr<PDEV, PdevDeleter> owner(AllocatePdev());
  ASSERT_NE(owner, nullptr);
  PDEV& pdev = *owner;
  pdev.devmode.dwFinishingMode = 1;
  pdev.geometry.nupColumns = 2;
  pdev.geometry.nupRows = 1;
  struct Case {
    DWORD bookletFlags;
    bool landscape;
    BYTE codes[4];  // pages 1 to 4: two sides of two pages
  };
  const Case cases[] = {
      {0x2, false, {0, 0, 2, 2}},  // right to left, portrait cells: the back side turns
      {0x0, false, {0, 0, 0, 0}},
      {0x0, true, {3, 3, 1, 1}},
      {0x2, true, {3, 3, 3, 3}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    pdev.devmode.BookletFlags = cases[i].bookletFlags;
    pdev.geometry.landscape = cases[i].landscape;
    for (DWORD page = 1; page <= 4; ++page)
      EXPECT_EQ(PageOrientation(pdev, page), cases[i].codes[page - 1]) << "row " << i << " page " << page;
  }
}

}  // namespace
