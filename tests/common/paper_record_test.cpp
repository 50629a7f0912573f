// The rendering library's paper record and margin offsets, on a shipped model.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "model_data.h"
#include "model_view.h"
#include "paper_record.h"
#include "common/support/shipped_machine.h"
#include "zk/platform.h"

namespace {

namespace fs = std::filesystem;

// kModel is passed as the driver name both to load the model data and to look up its view, so
// every fixture test runs against this one shipped model.
constexpr char16_t kModel[] = u"Valmiro ZKTM C3530";  // A3, model id 1, no short menu

// A machine with the shipped data and kModel loaded; the view shows the model's general
// paper list.
class PaperRecordTest : public testing::Test {
 protected:
  // The test is skipped, not failed, when the shipped data are absent. A false result from
  // LoadModelData still passes if FindModelInfo already holds the model.
  void SetUp() override {
    if (!zktest::HaveShippedData()) GTEST_SKIP() << "no shipped data in " << ZK_SHIPPED_DATA;
    machine_ = std::make_unique<zktest::ShippedMachine>();
    ASSERT_TRUE(LoadModelData(kModel, nullptr, FALSE) || FindModelInfo(kModel));
    ASSERT_TRUE(GetModelView(kModel, &view_));
    // papers is pointed at the info's own general list. A test that swaps in a copied info or its
    // own list must repoint papers as well, as the later tests do.
    view_.papers = &view_.info->paper;
  }

  // This is the free-size range, which custom codes follow when no finisher is set.
  // CustomSizeFollowsTheFinisherRange expects the finisher range instead.
  const USERSIZERANGE& FreeSize() const { return view_.info->userSizes[kRangeFreeSizePortrait]; }

  std::unique_ptr<zktest::ShippedMachine> machine_;
  MODELVIEW view_{};
};

TEST_F(PaperRecordTest, RecordsOfShippedPapers) {
  const LONG freeWidth = FreeSize().maxWidthDots;
  const LONG freeLength = FreeSize().maxLengthDots;
  // Each row is a code to ask for and the record expected back. Printable widths are the sheet
  // less 100 dots: A4's 2480 x 3508 gives 2380 in portrait and 3408 in landscape. The custom rows
  // take the range maxima, so a range maximum width of 3000 would give 2900 in both orientations.
  // Asking for 256 returns code 264's record.
  const struct {
    SHORT asked;
    SHORT code, nameId;
    WORD kind;
    LONG width, length, printableWidth, landscapeWidth;
    SHORT printableCode;
    LONG printable100thMm, printableLength100thMm;
  } rows[] = {
      {9, 9, 300, 0, 2480, 3508, 2380, 3408, 9, 20150, 28854},  // A4
      {1, 1, 305, 0, 2550, 3300, 2450, 3200, 1, 20743, 27093},  // Letter
      {263, 263, 320, 1, freeWidth, freeLength, freeWidth - 100, freeWidth - 100, 256, 20150, 28854},
      {264, 264, 320, 7, freeWidth, freeLength, freeWidth - 100, freeWidth - 100, 256, 20150, 28854},
      {256, 264, 320, 7, freeWidth, freeLength, freeWidth - 100, freeWidth - 100, 256, 20150, 28854},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    PAPERDEF record;
    // The 0xCC fill turns any field GetPaperRecord leaves unwritten into a mismatch, instead of
    // letting a leftover zero pass.
    std::memset(&record, 0xCC, sizeof record);
    PAPERPRINTABLE printable;
    std::memset(&printable, 0xCC, sizeof printable);
    ASSERT_TRUE(GetPaperRecord(view_, rows[i].asked, &record, &printable)) << "row " << i;
    EXPECT_EQ(record.code, rows[i].code) << "row " << i;
    EXPECT_EQ(record.nameId, rows[i].nameId) << "row " << i;
    EXPECT_EQ(record.kind, rows[i].kind) << "row " << i;
    EXPECT_EQ(record.width, rows[i].width) << "row " << i;
    EXPECT_EQ(record.length, rows[i].length) << "row " << i;
    EXPECT_EQ(record.portrait.printableWidth, rows[i].printableWidth) << "row " << i;
    EXPECT_EQ(record.landscape.printableWidth, rows[i].landscapeWidth) << "row " << i;
    EXPECT_EQ(record.name[0], 0) << "row " << i;  // the name is not carried
    EXPECT_EQ(printable.code, rows[i].printableCode) << "row " << i;
    EXPECT_EQ(printable.width, rows[i].printable100thMm) << "row " << i;
    EXPECT_EQ(printable.length, rows[i].printableLength100thMm) << "row " << i;
  }
}

// With the finisher bit set, code 263 takes its width and length from the finisher range, and its
// portrait printable length is that maximum less 100 dots.
TEST_F(PaperRecordTest, CustomSizeFollowsTheFinisherRange) {
  view_.finisherType |= kFinisherInstalled;  // an A3 printer with a finisher
  PAPERDEF record;
  ASSERT_TRUE(GetPaperRecord(view_, 263, &record, nullptr));
  const USERSIZERANGE& range = view_.info->userSizes[kRangeFinisherSizePortrait];
  EXPECT_EQ(record.width, range.maxWidthDots);
  EXPECT_EQ(record.length, range.maxLengthDots);
  EXPECT_EQ(record.portrait.printableLength, range.maxLengthDots - 100);
}

TEST_F(PaperRecordTest, UnknownCodesAndEmptyLists) {
  PAPERDEF record;
  std::memset(&record, 0xCC, sizeof record);
  EXPECT_FALSE(GetPaperRecord(view_, 71, &record, nullptr));   // not in the list
  // Codes 0 and 617 fail as well.
  EXPECT_FALSE(GetPaperRecord(view_, 0, &record, nullptr));
  EXPECT_FALSE(GetPaperRecord(view_, 617, &record, nullptr));
  EXPECT_EQ(record.code, static_cast<SHORT>(0xCCCC));          // nothing filled
  PAPERLIST empty{};
  MODELVIEW view = view_;
  view.papers = &empty;
  // With an empty list the call reports success but writes nothing into record, so a true result
  // alone does not mean the record was filled.
  EXPECT_TRUE(GetPaperRecord(view, 9, &record, nullptr));
  EXPECT_EQ(record.code, static_cast<SHORT>(0xCCCC));
}

// A rename needs both the short-menu flag and model id 1. With both, codes 9, 13 and 1 get name
// ids 346, 348 and 347, while code 11 keeps 301. Model id 2, or a cleared flag, leaves code 9 at
// 300.
TEST_F(PaperRecordTest, ShortMenuModelOneRenamesThreePapers) {
  // The info is copied so that the flag and model id can change without touching the loaded
  // model's data, which view_ still points at.
  auto info = std::make_unique<MODELINFO>(*view_.info);
  MODELVIEW view = view_;
  view.info = info.get();
  view.papers = &info->paper;
  const struct {
    CAPFLAGS shortMenu;
    WORD modelId;
    SHORT code, nameId;
  } rows[] = {{CAP_SHORTMENU, 1, 9, 346}, {CAP_SHORTMENU, 1, 13, 348}, {CAP_SHORTMENU, 1, 1, 347},
              {CAP_SHORTMENU, 1, 11, 301}, {CAP_SHORTMENU, 2, 9, 300}, {0, 1, 9, 300}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    // Only the short-menu bit is replaced; the other capability bits stay as loaded.
    info->capFlags = (view_.info->capFlags & ~CAP_SHORTMENU) | rows[i].shortMenu;
    info->modelId = rows[i].modelId;
    PAPERDEF record;
    ASSERT_TRUE(GetPaperRecord(view, rows[i].code, &record, nullptr)) << "row " << i;
    EXPECT_EQ(record.nameId, rows[i].nameId) << "row " << i;
  }
}

TEST_F(PaperRecordTest, MarginOffsets) {
  // The shipped margins are the standard ones.
  for (SHORT code : {9, 1, 30, 263, 264, 256, 278, 8, 71})
    for (int orientation : {DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE}) {
      // Every listed code gets a zero offset in both orientations, 71 included even though it is
      // not in the paper list.
      const POINT offset = GetMarginOffset(view_, orientation, code);
      EXPECT_EQ(offset.x, 0) << "code " << code;
      EXPECT_EQ(offset.y, 0) << "code " << code;
    }

  // A table of our own: A4 (row 0) moved in portrait, the second Envelope C4 (row 31) too.
  auto common = std::make_unique<COMMONDATA>(*view_.common);
  common->papers[0].portrait.leftMargin = 60;
  common->papers[0].portrait.topMargin = 45;
  common->papers[31].portrait.leftMargin = 140;
  PAPERLIST list{};
  MODELVIEW view = view_;
  view.common = common.get();
  view.papers = &list;
  // Each row lists two row indices of common->papers and the offset expected for a code. Row 0's
  // left 60 and top 45 give (10, -5) in portrait only, and row 31's left 140 gives an x of 12.
  const struct {
    WORD rows[2];
    WORD count;
    int orientation;
    SHORT code;
    LONG x, y;
  } rows[] = {
      {{0, 21}, 2, DMORIENT_PORTRAIT, 9, 10, -5},
      {{0, 21}, 2, DMORIENT_LANDSCAPE, 9, 0, 0},
      {{21, 31}, 2, DMORIENT_PORTRAIT, 30, 12, 0},  // the last match wins
      {{31, 21}, 2, DMORIENT_PORTRAIT, 30, 0, 0},
      {{21, 31}, 2, DMORIENT_PORTRAIT, 9, 10, -5},  // the unused positions hold row 0
      {{21, 31}, 2, DMORIENT_PORTRAIT, 71, 0, 0},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    // Resetting list zeroes the positions beyond count on each pass, before the two positions and
    // the count are set.
    list = {};
    list.rows[0] = rows[i].rows[0];
    list.rows[1] = rows[i].rows[1];
    list.count = rows[i].count;
    const POINT offset = GetMarginOffset(view, rows[i].orientation, rows[i].code);
    EXPECT_EQ(offset.x, rows[i].x) << "row " << i;
    EXPECT_EQ(offset.y, rows[i].y) << "row " << i;
  }
}

}  // namespace
