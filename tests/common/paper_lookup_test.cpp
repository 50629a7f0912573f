// Lookups from codes to list positions and back, on a small model built in memory: the
// paper list, the source, paper type and media lists, and the user lists' part in them.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>

#include "builtin_tables.h"
#include "paper_lookup.h"
#include "source_lookup.h"

namespace {

struct PaperRowSpec {
  SHORT code;
  WORD kind;
  SHORT width, length;        // 1/300 inch
  SHORT mmWidth, mmLength;    // 0.1 mm
  OPTIONMASK mask;
};

// Table rows 0 to 6; the list shows rows 2, 0, 1, 3, 4, 5 (row 6 is not listed).
constexpr PaperRowSpec kRows[] = {
    {9, 0, 2480, 3508, 2100, 2970, 0x100},   // A4, two-sided
    {1, 0, 2550, 3300, 0, 0, 0},             // Letter, no exact size, one-sided
    {256, 1, 2480, 3508, 0, 0, 0x100},       // custom size
    {278, 16, 2480, 10630, 0, 0, 0x100},     // long paper
    {73, 2, 1417, 2776, 0, 0, 0},
    {9, 0, 2480, 3508, 0, 0, 0},             // A4 again: the first one wins
    {11, 0, 1748, 2480, 1480, 2100, 0x100},  // A5, not listed
};
constexpr WORD kListRows[] = {2, 0, 1, 3, 4, 5};
constexpr int kDefaultPosition = 1;  // A4

struct Model {
  MODELINFO info;
  COMMONDATA common;
  MODELVIEW view;
};

std::unique_ptr<Model> MakeModel() {
  auto model = std::make_unique<Model>();
  std::memset(&model->info, 0, sizeof model->info);
  std::memset(&model->common, 0, sizeof model->common);
  MODELINFO& info = model->info;
  for (size_t r = 0; r < std::size(kRows); ++r) {
    PAPERDEF& row = model->common.papers[r];
    row.code = kRows[r].code;
    row.kind = kRows[r].kind;
    row.width = kRows[r].width;
    row.length = kRows[r].length;
    row.mmWidth = kRows[r].mmWidth;
    row.mmLength = kRows[r].mmLength;
    row.portrait = {static_cast<SHORT>(kRows[r].width - 100), static_cast<SHORT>(kRows[r].length - 100), 50, 50, 0, {}};
    row.landscape = {static_cast<SHORT>(kRows[r].length - 100), static_cast<SHORT>(kRows[r].width - 100), 50, 50, 0, {}};
    info.paperSourceMasks[r] = kRows[r].mask;
  }
  model->common.paperRows = static_cast<int>(std::size(kRows));
  std::copy(std::begin(kListRows), std::end(kListRows), info.paper.rows);
  info.paper.count = static_cast<WORD>(std::size(kListRows));
  info.paper.defaultIndex = kDefaultPosition;
  // Sources: slots 1 (tray 1), 7 (manual), 2 (tray 2); default slot 1.
  const WORD sources[] = {1, 7, 2};
  std::copy(std::begin(sources), std::end(sources), info.sources.items);
  info.sources.count = 3;
  info.sources.defaultIndex = 0;
  // Paper types: rows 0 (512), 3 (515), 14 (528); default position 1.
  const WORD types[] = {0, 3, 14};
  std::copy(std::begin(types), std::end(types), info.paperTypes.items);
  info.paperTypes.count = 3;
  info.paperTypes.defaultIndex = 1;
  // Media: rows 0, 2, 11, 26; default position 2.
  const WORD media[] = {0, 2, 11, 26};
  std::copy(std::begin(media), std::end(media), info.mediaTypes.items);
  info.mediaTypes.count = 4;
  info.mediaTypes.defaultIndex = 2;
  for (int r = 0; r < kMediaRows; ++r)
    info.media[r] = {kMediaTable[r].mediaIndex, kMediaTable[r].nameId, static_cast<OPTIONMASK>(0x1000 + r)};
  info.mediaRowCount = kMediaRows;
  info.userSizes[kRangeFreeSizePortrait] = {3280, 12000, 3874, 14173, 762, 1270, 900, 1500};
  info.userSizes[kRangeFinisherSizePortrait] = {2970, 12000, 3508, 14173, 1000, 1480, 1181, 1748};
  model->view = {&model->info, &model->info.ud, &model->common, &model->info.paper, 0};
  return model;
}

// Normal list: 357 inside, 358 outside (1000 x 1000), 359 inside and of kind 1.
// Long list: 617 inside, 618 too short (126), 619 just long enough (127).
struct Lists {
  UserPaperList normal;
  LongPaperList longPapers;
  USERLISTS view() const { return {&normal, &longPapers}; }
};

Lists MakeLists() {
  Lists lists;
  lists.normal.loaded = true;
  lists.normal.entries = {ParseUserPaper(357, u"Photo,1000,1500,0,0"), ParseUserPaper(358, u"Square,1000,1000,0,0"),
                          ParseUserPaper(359, u"Env,921,1651,1,1")};
  lists.longPapers.loaded = true;
  lists.longPapers.entries = {ParseLongPaper(617, u"Banner,2100,9000"), ParseLongPaper(618, u"Short,2100,126"),
                              ParseLongPaper(619, u"Shortest,2100,127")};
  return lists;
}

TEST(PaperLookupTest, FindPaperRow) {
  const auto model = MakeModel();
  const Lists lists = MakeLists();
  const USERLISTS user = lists.view();
  struct Row {
    SHORT code;
    int expectedWithLists;
    int expectedRendering;
  };
  const Row rows[] = {
      {256, 0, 0},    {9, 1, 1},        {1, 2, 2},        {278, 3, 3},       {73, 4, 4},
      {11, -1, -2},   // in the table but not in the model's list
      {0, -1, -1},    {-1, -1, -2},     {32767, -1, -2},  {-32768, -1, -2},
      {357, -2, -2},  {358, -1, -2},    // outside the user-size range
      {359, -2, -2},  {360, -1, -2},    // not in the list
      {617, -3, -2},  {618, -1, -2},    {619, -3, -2},    {640, -1, -2},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(FindPaperRow(model->view, rows[i].code, &user), rows[i].expectedWithLists) << "row " << i;
    EXPECT_EQ(FindPaperRow(model->view, rows[i].code, nullptr), rows[i].expectedRendering) << "row " << i;
  }
  // Lists that could not be loaded find no user paper.
  const UserPaperList emptyNormal;
  const LongPaperList emptyLong;
  const USERLISTS absent{&emptyNormal, &emptyLong};
  EXPECT_EQ(FindPaperRow(model->view, 357, &absent), -1);
  EXPECT_EQ(FindPaperRow(model->view, 617, &absent), -1);
}

TEST(PaperLookupTest, FinisherRangeDecidesUserPapers) {
  auto model = MakeModel();
  const Lists lists = MakeLists();
  const USERLISTS user = lists.view();
  // 357 (1000 wide) is inside the free-size range but below the finisher's minimum width.
  model->info.capFlags = CAP_A3PRINTER;
  model->view.finisherType = kFinisherInstalled;
  EXPECT_EQ(FindPaperRow(model->view, 357, &user), -2);  // 1000 is the finisher minimum
  EXPECT_EQ(FindPaperRow(model->view, 359, &user), -1);  // 921 is below it
  model->info.capFlags = 0;  // not an A3 printer: the free-size range
  EXPECT_EQ(FindPaperRow(model->view, 359, &user), -2);
}

TEST(PaperLookupTest, PositionAccessors) {
  const auto model = MakeModel();
  const MODELVIEW& view = model->view;
  struct Row {
    int position;
    SHORT code;         // 0 beyond the list
    WORD kind;          // 0 beyond the list
    OPTIONMASK mask;    // the default position's beyond the list
    LONG mmWidth, mmLength;
    LONG portraitWidth, landscapeWidth;
  };
  const Row rows[] = {
      {0, 256, 1, 0x100, 2100, 2970, 2380, 3408},   // 2480 x 3508 dots converted
      {1, 9, 0, 0x100, 2100, 2970, 2380, 3408},     // the exact size
      {2, 1, 0, 0, 2159, 2794, 2450, 3200},
      {3, 278, 16, 0x100, 2100, 9000, 2380, 10530},
      {5, 9, 0, 0, 2100, 2970, 2380, 3408},
      {6, 0, 0, 0x100, 2100, 2970, 2380, 3408},     // beyond: the default (A4)
      {-1, 0, 0, 0x100, 2100, 2970, 2380, 3408},
      {64, 0, 0, 0x100, 2100, 2970, 2380, 3408},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    EXPECT_EQ(PaperCodeAt(view, row.position), row.code) << "row " << i;
    EXPECT_EQ(PaperKindAt(view, row.position), row.kind) << "row " << i;
    EXPECT_EQ(PaperMaskAt(view, row.position), row.mask) << "row " << i;
    const SIZE metric = PaperMetricSize(view, row.position);
    EXPECT_EQ(metric.cx, row.mmWidth) << "row " << i;
    EXPECT_EQ(metric.cy, row.mmLength) << "row " << i;
    EXPECT_EQ(PaperPrintableSize(view, row.position, DMORIENT_PORTRAIT).cx, row.portraitWidth) << "row " << i;
    EXPECT_EQ(PaperPrintableSize(view, row.position, DMORIENT_LANDSCAPE).cx, row.landscapeWidth) << "row " << i;
  }
}

TEST(PaperLookupTest, EmptyListAnswersNothing) {
  auto model = MakeModel();
  model->info.paper.count = 0;
  EXPECT_EQ(FindPaperRow(model->view, 9, nullptr), -2);
  EXPECT_EQ(PaperCodeAt(model->view, 0), 0);
  EXPECT_EQ(PaperMaskAt(model->view, 0), 0u);
  EXPECT_EQ(PaperMetricSize(model->view, 0).cx, 0);
  EXPECT_EQ(DuplexPaper(model->view, 9), 0);
}

TEST(PaperLookupTest, DuplexAndPaperClasses) {
  const auto model = MakeModel();
  const Lists lists = MakeLists();
  const USERLISTS user = lists.view();
  struct Row {
    SHORT code;
    SHORT duplex;
    int userSize;
    int envelope;  // custom kind 0
  };
  const Row rows[] = {
      {9, 9, 0, 0},
      {1, 9, 0, 0},        // one-sided only: the default paper
      {11, 9, 0, 0},       // not in the list
      {256, 256, 0, 0},
      {278, 278, 1, 0},    // the row for user sizes
      {73, 9, 0, 1},
      {264, 9, 0, 1},
      {357, 256, 0, 0},    // a normal user paper stands for 256
      {359, 256, 0, 1},    // kind 1, inside the range
      {358, 256, 0, 0},
      {617, 278, 1, 0},    // long papers stand for 278
      {640, 278, 0, 0},    // not in the long list
      {0, 9, 0, 0},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(DuplexPaper(model->view, rows[i].code), rows[i].duplex) << "row " << i;
    EXPECT_EQ(IsUserSizePaper(model->view, rows[i].code, user), rows[i].userSize) << "row " << i;
    EXPECT_EQ(IsEnvelopeClass(model->view, rows[i].code, 0, user), rows[i].envelope) << "row " << i;
  }
  EXPECT_EQ(IsEnvelopeClass(model->view, 256, 1, user), 1);
}

TEST(PaperLookupTest, PaperNamesFallBackToTheFirstRow) {
  struct Row {
    SHORT code;
    SHORT nameId;
  };
  const Row rows[] = {{9, 300}, {30, 323}, {286, 363}, {6, 362}, {278, 352}, {71, 300}, {0, 300}, {-1, 300}, {999, 300}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    const PAPERNAMEROW& row = FindPaperNameRow(rows[i].code);
    EXPECT_EQ(row.nameId, rows[i].nameId) << "row " << i;
    EXPECT_EQ(row.nameId + kPaperDisplayIdOffset, rows[i].nameId + 8700) << "row " << i;
  }
  EXPECT_EQ(&FindPaperNameRow(71), &kPaperNames[0]);
}

TEST(SourceLookupTest, TablesHoldTheirSlots) {
  ASSERT_EQ(kSourceTable.size(), 32u);
  const WORD codes[] = {7, 1, 259, 260, 261, 262, 258, 4};
  for (size_t slot = 0; slot < kSourceTable.size(); ++slot) {
    EXPECT_EQ(kSourceTable[slot].code, slot < std::size(codes) ? codes[slot] : 0) << "row " << slot;
    EXPECT_EQ(kSourceTable[slot].name[0], 0) << "row " << slot;
  }
  ASSERT_EQ(kPaperTypeTable.size(), 15u);
  EXPECT_EQ(kPaperTypeTable[0].code, 512);
  EXPECT_EQ(kPaperTypeTable[11].nameId, 9811);
  EXPECT_EQ(kPaperTypeTable[12].code, 526);
  EXPECT_EQ(kPaperTypeTable[14].nameId, 9814);
}

TEST(SourceLookupTest, FindByCode) {
  const auto model = MakeModel();
  const MODELINFO& info = model->info;
  struct Row {
    WORD code;
    int source, paperType, media;
  };
  const Row rows[] = {
      {1, 0, -1, -1},    // tray 1; media row 1 is not in the list
      {259, 2, -1, -1},  // tray 2
      {7, -1, -1, -1},   // slot 0 is not in the list
      {4, 1, -1, -1},
      {512, -1, 0, -1},
      {515, -1, 1, -1},
      {528, -1, 2, -1},
      {0, -1, -1, 0},    // media index 0 is row 0
      {2, -1, -1, 1},
      {6, -1, -1, 2},    // row 11 holds index 6
      {32, -1, -1, 3},
      {0xFFFF, -1, -1, -1},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(FindSourceRow(info, rows[i].code), rows[i].source) << "row " << i;
    EXPECT_EQ(FindPaperTypeRow(info, rows[i].code), rows[i].paperType) << "row " << i;
    EXPECT_EQ(FindMediaRow(info, rows[i].code), rows[i].media) << "row " << i;
  }
}

TEST(SourceLookupTest, CodesAtPositions) {
  auto model = MakeModel();
  MODELINFO& info = model->info;
  struct Row {
    int position;
    WORD source;   // invalid: the default slot (tray 1)
    WORD paperType;
    WORD media;
    WORD mediaNameId;
    OPTIONMASK mediaMask;
  };
  const Row rows[] = {
      {0, 1, 512, 0, 1314, 0x1000},
      {1, 4, 515, 2, 1301, 0x1002},
      {2, 259, 528, 6, 1306, 0x100B},
      {3, 1, 515, 32, 1330, 0x101A},
      {4, 1, 515, 6, 1306, 0x100B},
      {-1, 1, 515, 6, 1306, 0x100B},
      {256, 512, 515, 6, 1306, 0x100B},  // positions from 256 are paper types
      {258, 528, 515, 6, 1306, 0x100B},
      {259, 1, 515, 6, 1306, 0x100B},    // beyond the paper type list
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(SourceCodeAt(info, rows[i].position), rows[i].source) << "row " << i;
    EXPECT_EQ(PaperTypeCodeAt(info, rows[i].position), rows[i].paperType) << "row " << i;
    EXPECT_EQ(MediaIndexAt(info, rows[i].position), rows[i].media) << "row " << i;
    EXPECT_EQ(MediaNameIdAt(info, rows[i].position), rows[i].mediaNameId) << "row " << i;
    EXPECT_EQ(MediaMaskAt(info, rows[i].position), rows[i].mediaMask) << "row " << i;
    EXPECT_NE(SourceNameAt(info, rows[i].position), nullptr) << "row " << i;
  }
  // Without a default source the default paper type stands in.
  info.sources.defaultIndex = -1;
  EXPECT_EQ(SourceCodeAt(info, 5), 515);
  EXPECT_EQ(SourceCodeAt(info, 1), 4);
}

}  // namespace
