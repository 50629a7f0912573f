// The page set-up of the vector pipeline as a job sends it: source, size and media only
// when they change, the cell block of N-up sheets, duplex sides, super-long paper, the
// picture frame, poster tiles and the sections of a manual-duplex job.
#include <algorithm>
#include <string>
#include <vector>

#include "decode/item_lookup.h"
#include "gdium/core/document_fixture.h"
#include "jobcontrol/page_state.h"
#include "support/golden_stream.h"

namespace {

using doctest::DocumentTest;

constexpr SHORT kTrayTwo = 1;    // PCL source 1
constexpr SHORT kTrayThree = 259;  // PCL source 5
constexpr SHORT kMultiPurpose = 4;
constexpr CAPFLAGS kTrayOneEnvelopes = 0x2000000;  // capability bit 25
constexpr CAPFLAGS kController = 0x4000000;        // capability bit 26
constexpr SHORT kFinisherBin = 18;

// Declared ahead because PrintSheets calls it before its definition further down.
std::string HpglNumbers(const zkdecode::Item& item);

// Prints whole documents through the driver's entry points and splits the decoded port output into
// sheets, so each test can compare the escapes a sheet carried.
class PageSetup : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // Every test starts simplex from tray two on media 1; the rows' expectations for the first
    // sheet, such as "ESC&l1H" and "ESC&n6W dPlain", rest on this base.
    DRVDEVMODE& dm = Pdev().devmode;
    dm.dm.dmDuplex = DMDUP_SIMPLEX;
    dm.dm.dmDefaultSource = kTrayTwo;
    dm.MediaType = 1;
  }

  // Points the PDEV at the fixture's own MODELINFO, so each call replaces all capability bits and
  // the model id of the previous one; the record lives as long as the fixture, past each document
  // printed with it.
  void UseModel(CAPFLAGS caps, WORD machineType = 0) {
    model_.capFlags = caps;
    model_.modelId = machineType;
    Pdev().model.info = &model_;
  }

  // One document of `pages` pages; `beforePage` changes the settings before each page
  // (counted from 0). The decoded texts of each sheet it sent, the job header with the
  // first and the trailer with the last.
  template <typename Change>
  std::vector<std::vector<std::string>> PrintSheets(int pages, Change beforePage) {
    // The port keeps every byte of the test, and the row loops print several documents, so only
    // bytes after this offset belong to this document.
    const size_t start = Port().bytes.size();
    EXPECT_TRUE(StartDoc());
    for (int page = 0; page < pages; ++page) {
      beforePage(page);
      EXPECT_TRUE(PrintPage()) << "page " << page;
    }
    EXPECT_TRUE(DrvEndDoc(Surface(), 0));
    const std::string bytes = Port().bytes.substr(start);
    // Starts with one sheet so items before the first form feed land in sheet 0; each form feed
    // opens another, so n form feeds give n + 1 entries and the last holds the trailer.
    std::vector<std::vector<std::string>> sheets(1);
    for (const zkdecode::Item& item :
         zkdecode::Decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))) {
      if (item.kind == zkdecode::ItemKind::FormFeed) {
        sheets.emplace_back();
        continue;
      }
      std::string text = item.text;
      // A data item's payload follows its escape after a space, giving texts such as "ESC&n6W
      // dPlain".
      if (item.kind == zkdecode::ItemKind::Data) text += " " + std::string(item.payload.begin(), item.payload.end());
      // HP-GL/2 numbers follow the mnemonic with no space, as in "RO270".
      if (item.kind == zkdecode::ItemKind::Hpgl) text += HpglNumbers(item);
      sheets.back().push_back(text);
    }
    return sheets;
  }
  std::vector<std::vector<std::string>> PrintSheets(int pages) {
    // The overload for documents whose settings stay the same on every page.
    return PrintSheets(pages, [](int) {});
  }

 private:
  MODELINFO model_{};
};

// An HP-GL/2 instruction's numbers as they went out: "0,0,1016,1016".
std::string HpglNumbers(const zkdecode::Item& item) {
  std::string out;
  for (double number : item.numbers) {
    if (!out.empty()) out += ",";
    // The cast truncates toward zero, so 482.9 would read 482; the texts compare whole numbers
    // only.
    out += std::to_string(static_cast<long>(number));
  }
  return out;
}

// The texts of a sheet that start with one of `heads`, in order.
std::vector<std::string> Only(const std::vector<std::string>& sheet, std::initializer_list<std::string> heads) {
  // Matches by prefix, since rfind from position 0 finds a head only at the start; the break adds
  // a text once even when two heads match, and the sheet's order is kept, not the order of
  // `heads`.
  std::vector<std::string> out;
  for (const std::string& text : sheet)
    for (const std::string& head : heads)
      if (text.rfind(head, 0) == 0) {
        out.push_back(text);
        break;
      }
  return out;
}

size_t CountOf(const std::vector<std::string>& sheet, const std::string& text) {
  // Counts exact whole-text matches, not prefixes.
  return static_cast<size_t>(std::count(sheet.begin(), sheet.end(), text));
}

TEST_F(PageSetup, SourceSizeAndMediaGoOutWhenTheyChange) {
  struct Row {
    std::vector<SHORT> sources;  // per page
    std::vector<SHORT> media;
    std::vector<std::vector<std::string>> sent;  // per sheet: source, size and media escapes
  };
  // Only the first sheet sends all three; later sheets send what changed. Row 2: the source
  // changes, so "ESC&l5H" goes out and the size "ESC&l26A" follows it again, but the media stays
  // and is not resent. Row 3: only the media changes, so only "ESC&n13W dTransparency".
  const Row rows[] = {
      {{kTrayTwo, kTrayTwo}, {1, 1}, {{"ESC&l1H", "ESC&n6W dPlain", "ESC&l26A"}, {}}},
      {{kTrayTwo, kTrayThree}, {1, 1}, {{"ESC&l1H", "ESC&n6W dPlain", "ESC&l26A"}, {"ESC&l5H", "ESC&l26A"}}},
      {{kTrayTwo, kTrayTwo, kTrayTwo},
       {1, 6, 6},
       {{"ESC&l1H", "ESC&n6W dPlain", "ESC&l26A"}, {"ESC&n13W dTransparency"}, {}}},
      {{512, 512}, {1, 1}, {{"ESC&l7H", "ESC&n6W dPlain", "ESC&l26A"}, {}}},  // a media-named source
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    // The lambda sets each page's source and media before that page prints, indexing the row's
    // vectors by page.
    const auto sheets = PrintSheets(static_cast<int>(row.sources.size()), [&](int page) {
      Pdev().devmode.dm.dmDefaultSource = row.sources[static_cast<size_t>(page)];
      Pdev().devmode.MediaType = row.media[static_cast<size_t>(page)];
    });
    // Only the sheets listed in row.sent are checked; the trailer sheet is left out.
    for (size_t sheet = 0; sheet < row.sent.size(); ++sheet)
      EXPECT_EQ(Only(sheets[sheet], {"ESC&l1H", "ESC&l5H", "ESC&l7H", "ESC&n", "ESC&l26A"}), row.sent[sheet])
          << "row " << i << " sheet " << sheet;
  }
}

TEST_F(PageSetup, TheSourceIsFollowedByTheFeedDirectionThePaperNeeds) {
  struct Row {
    CAPFLAGS caps;
    WORD machine;
    SHORT outputBin;
    DWORD finishing;  // FinishFlags
    bool landscape;
    SHORT source;
    SHORT paper;
    WORD sizeCheck;
    const char* feed;  // "" for none
  };
  // A feed direction "ESC/l<n>O" depends on the model bits, the machine id, the bin with its
  // finishing flags, the orientation, the paper and SizeCheck; "" rows expect no such escape at
  // all.
  const Row rows[] = {
      {kController, 1, kFinisherBin, 0, false, kTrayTwo, 9, 0, "ESC/l2O"},
      {0, 1, kFinisherBin, 0x10, false, kTrayTwo, 9, 0, "ESC/l2O"},  // stapled along the long edge
      {0, 1, kFinisherBin, 0x10, true, kTrayTwo, 9, 0, "ESC/l1O"},
      {0, 1, kFinisherBin, 0, false, kTrayTwo, 9, 0, ""},
      {kController, 1, kFinisherBin, 0, false, kTrayTwo, 11, 0, "ESC/l1O"},  // A5
      {0, 1, kFinisherBin, 0x10, false, kTrayTwo, 11, 0, ""},
      {0, 3, 0, 0, false, kMultiPurpose, 9, 0x2, "ESC/l2O"},  // the long-edge size check
      {0, 3, 0, 0, false, kMultiPurpose, 9, 0, "ESC/l1O"},
      {0, 3, 0, 0, false, kMultiPurpose, 11, 0x2, "ESC/l1O"},
      {0, 2, 0, 0, false, kMultiPurpose, 9, 0x2, ""},  // a machine that takes no feed direction
      {kController, 1, 0, 0, false, kTrayTwo, 1, 0, "ESC/l2O"},
      {kController, 1, 0, 0, false, kTrayTwo, 261, 0, "ESC/l1O"},
      {kController, 1, 0, 0, false, kTrayTwo, 11, 0, ""},
      {0, 1, 0, 0, false, kTrayTwo, 9, 0, ""},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    UseModel(row.caps, row.machine);
    DRVDEVMODE& dm = Pdev().devmode;
    dm.dm.dmFields = DM_DEFAULTSOURCE;
    dm.OutputBin = row.outputBin;
    dm.FinishFlags = row.finishing;
    dm.dm.dmDefaultSource = row.source;
    dm.dm.dmPaperSize = row.paper;
    dm.SizeCheck = row.sizeCheck;
    Pdev().geometry.landscape = row.landscape;
    const auto sheets = PrintSheets(2);
    const std::vector<std::string> feed = Only(sheets[0], {"ESC/l"});
    // An empty `feed` string stands for no escape, so the expected list is empty.
    EXPECT_EQ(feed, *row.feed ? std::vector<std::string>{row.feed} : std::vector<std::string>{}) << "row " << i;
    EXPECT_TRUE(Only(sheets[1], {"ESC/l"}).empty()) << "row " << i << ": only with a source escape";
  }
}

TEST_F(PageSetup, SpecialPapersTurnAndRegisterTheirTopEdge) {
  struct Row {
    CAPFLAGS caps;
    SHORT paper;
    bool landscape;
    SHORT direct;      // LandDirect or PortDirect, by the orientation
    SHORT envelopeFlags;
    SIZEL record;      // the paper record's width and length, 1/300 inch
    std::vector<std::string> sent;  // orientation, size and top offset
  };
  const Row rows[] = {
      {kTrayOneEnvelopes, 73, false, 0, 0, {1200, 2000}, {"ESC&l3O", "ESC&l101A"}},
      {kTrayOneEnvelopes, 73, true, 1, 0, {1200, 2000}, {"ESC&l0O", "ESC&l101A"}},
      {kTrayOneEnvelopes, 73, true, 0, 0, {1200, 2000}, {"ESC&l2O", "ESC&l101A", "ESC&l-720Z"}},
      {kTrayOneEnvelopes, 73, true, 0, 0, {1600, 2000}, {"ESC&l2O", "ESC&l101A"}},  // five inches or more
      {kTrayOneEnvelopes, 272, false, 0, 0, {1200, 2000}, {"ESC&l2O", "ESC&l135A"}},
      {kTrayOneEnvelopes, 274, false, 1, 0, {1200, 2000}, {"ESC&l1O", "ESC&l137A", "ESC&l-226Z"}},
      {kTrayOneEnvelopes, 263, false, 1, 0x2, {1000, 2000}, {"ESC&l1O", "ESC&l101A", "ESC&l-3480Z"}},
      {kTrayOneEnvelopes, 263, false, 0, 0, {2000, 1000}, {"ESC&l1O", "ESC&l101A"}},  // wider than long
      {kTrayOneEnvelopes, 263, false, 0, 0x2, {2000, 1000}, {"ESC&l0O", "ESC&l101A"}},  // both: unturned
      {0, 73, true, 0, 0, {1200, 2000}, {"ESC&l3O", "ESC&l77A"}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    UseModel(row.caps);
    DRVDEVMODE& dm = Pdev().devmode;
    dm.dm.dmPaperSize = row.paper;
    // Only the direction that matches the orientation is set; the other is cleared so a previous
    // row's value cannot leak in.
    dm.LandDirect = row.landscape ? row.direct : 0;
    dm.PortDirect = row.landscape ? 0 : row.direct;
    dm.EnvelopeFlags = row.envelopeFlags;
    Pdev().geometry.landscape = row.landscape;
    // The paper record's size in 1/300 inch; rows with width 1600 or more take the "five inches or
    // more" case in the table.
    Pdev().paper.width = static_cast<SHORT>(row.record.cx);
    Pdev().paper.length = static_cast<SHORT>(row.record.cy);
    Pdev().paper.landscape.leftMargin = 50;  // 50 dots at 300 dpi: 1450 short of five inches
    const auto sheets = PrintSheets(1);
    std::vector<std::string> sent = Only(sheets[0], {"ESC&l"});
    // Keeps orientation (O), size (A) and top offset (Z) escapes, dropping the other ESC&l escapes
    // a sheet carries, such as source and margin.
    std::erase_if(sent, [](const std::string& text) {
      const char letter = text.back();
      return letter != 'O' && letter != 'A' && letter != 'Z';
    });
    EXPECT_EQ(sent, row.sent) << "row " << i;
  }
}

TEST_F(PageSetup, FinishingOnTheOtherEdgeTurnsThePage) {
  Pdev().devmode.OutputBin = kFinisherBin;
  // A portrait page with this staple position on the finisher bin goes out with one "ESC&l2O".
  Pdev().devmode.FinishFlags = 0x40;  // a staple position that binds along both edges of a portrait page
  const auto sheets = PrintSheets(1);
  EXPECT_EQ(CountOf(sheets[0], "ESC&l2O"), 1u);
}

TEST_F(PageSetup, TheInterleafSheetMakesTheNextPageSelectItsTrayAndMediaAgain) {
  Pdev().devmode.MediaType = 6;  // transparency
  Pdev().devmode.TransparencyInterleaf = 1;
  Pdev().devmode.InterleafSource = kTrayThree;
  const auto sheets = PrintSheets(2);
  // Each transparency is followed by an interleaf sheet, so two pages give four form feeds and
  // five sheets.
  ASSERT_EQ(sheets.size(), 5u) << "page, interleaf, page, interleaf, trailer";
  // The second page selects tray two and transparency again even though its settings did not
  // change, because the interleaf sheet between them came from tray three.
  EXPECT_EQ(Only(sheets[2], {"ESC&l1H", "ESC&l5H", "ESC&n", "ESC&l26A"}),
            (std::vector<std::string>{"ESC&l1H", "ESC&n13W dTransparency", "ESC&l26A"}));
  EXPECT_EQ(Only(sheets[3], {"ESC&l"}), (std::vector<std::string>{"ESC&l5H"})) << "the interleaf tray";
}

TEST_F(PageSetup, NupPagesAfterTheFirstOfASheetGetOnlyTheCellBlock) {
  PAGEGEOMETRY& geometry = Pdev().geometry;
  geometry.nupColumns = 2;
  geometry.nupRows = 2;
  // A 2 x 2 grid of 200 x 300 cells on a 400 x 600 sheet: five pages fill one sheet and put one
  // cell on a second, with the trailer as the third.
  Pdev().devmode.NupShort = Pdev().devmode.NupLong = 2;
  Pdev().devmode.NupOrder = 1;  // row by row
  geometry.sheet = SIZEL{400, 600};
  geometry.cell = SIZEL{200, 300};
  const auto sheets = PrintSheets(5);
  ASSERT_EQ(sheets.size(), 3u);
  const std::vector<std::string>& first = sheets[0];
  // The frame of each cell: (200 + 1) x 24 and 300 x 24 tenths of a decipoint at 300 dpi.
  EXPECT_EQ(CountOf(first, "ESC*c482.4X"), 4u);
  EXPECT_EQ(CountOf(first, "ESC*c720.0Y"), 4u);
  // Each cell's block runs from its frame to the next one.
  std::vector<size_t> frames;
  // The index of each frame width marks where a cell's block starts; the sheet's size is appended
  // so the last block runs to the sheet's end.
  for (size_t at = 0; at < first.size(); ++at)
    if (first[at] == "ESC*c482.4X") frames.push_back(at);
  frames.push_back(first.size());
  // Row by row order puts the cells at (0,0), (200,0), (0,300) and (200,300), one cell step of 200
  // across and 300 down.
  const char* const cursors[][2] = {{"ESC*p0X", "ESC*p0Y"}, {"ESC*p200X", "ESC*p0Y"}, {"ESC*p0X", "ESC*p300Y"},
                                    {"ESC*p200X", "ESC*p300Y"}};
  for (size_t cell = 0; cell < 4; ++cell) {
    const std::vector<std::string> block(first.begin() + static_cast<long>(frames[cell]),
                                         first.begin() + static_cast<long>(frames[cell + 1]));
    EXPECT_GE(CountOf(block, cursors[cell][0]), 1u) << "cell " << cell;
    EXPECT_GE(CountOf(block, cursors[cell][1]), 1u) << "cell " << cell;
    EXPECT_GE(CountOf(block, "ESC*c0T"), 1u) << "cell " << cell << ": the frame is anchored at the cell";
    // Only the first cell's block carries the sheet set-up; later cells must send no page, media
    // or side escape.
    if (cell > 0) {
      EXPECT_TRUE(Only(block, {"ESC&l", "ESC&n", "ESC&a"}).empty()) << "cell " << cell;
    }
  }
  // A new sheet sends its orientation again but not its source, which has not changed.
  EXPECT_EQ(CountOf(sheets[1], "ESC&l0O"), 1u) << "the second sheet has its own set-up";
  EXPECT_EQ(CountOf(sheets[1], "ESC&l1H"), 0u) << "from the same tray";
}

TEST_F(PageSetup, DuplexJobsNameTheSideOfTheFirstPageOnly) {
  struct Row {
    SHORT duplex;
    SHORT backFirst;  // the private word at 884
    std::vector<std::string> sides;  // per sheet
  };
  // The side escape goes out on the first sheet only, with a value taken from the duplex mode and
  // the word at 884; later sheets send "ESC&a0G", and a simplex job sends none.
  const Row rows[] = {
      {DMDUP_VERTICAL, 0, {"ESC&a1G", "ESC&a0G", "ESC&a0G"}},
      {DMDUP_HORIZONTAL, 1, {"ESC&a2G", "ESC&a0G", "ESC&a0G"}},
      {DMDUP_SIMPLEX, 1, {}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    Pdev().devmode.dm.dmDuplex = rows[i].duplex;
    Pdev().devmode.reserved884 = rows[i].backFirst;
    const auto sheets = PrintSheets(3);
    std::vector<std::string> sides;
    for (const auto& sheet : sheets)
      for (const std::string& side : Only(sheet, {"ESC&a"})) sides.push_back(side);
    EXPECT_EQ(sides, rows[i].sides) << "row " << i;
    // The first sheet always names its orientation; later sheets repeat it only in simplex, once
    // each, giving 2.
    EXPECT_EQ(CountOf(sheets[0], "ESC&l0O"), 1u) << "row " << i;
    const size_t later = CountOf(sheets[1], "ESC&l0O") + CountOf(sheets[2], "ESC&l0O");
    EXPECT_EQ(later, rows[i].duplex == DMDUP_SIMPLEX ? 2u : 0u) << "row " << i << ": the duplex form sends it once";
  }
}

TEST_F(PageSetup, TheBackOfADuplexSheetKeepsItsFrontsOrientation) {
  Pdev().devmode.dm.dmDuplex = DMDUP_VERTICAL;
  Pdev().devmode.LandDirect = 1;
  std::vector<LONG> rotations;
  std::vector<POINTL> origins;
  ASSERT_TRUE(StartDoc());
  // Portrait, landscape, landscape: page 2 is the back of the first sheet, page 3 the front of the
  // second.
  for (bool landscape : {false, true, true}) {
    Pdev().geometry.landscape = landscape;
    ASSERT_TRUE(DrvStartPage(Surface()));
    // pageRotation and sheetOrigin are read between DrvStartPage and DrvSendPage, while the page's
    // set-up is in force.
    rotations.push_back(Pdev().pageSetup.pageRotation);
    origins.push_back(Pdev().geometry.sheetOrigin);
    ASSERT_TRUE(DrvSendPage(Surface()));
  }
  ASSERT_TRUE(DrvEndDoc(Surface(), 0));
  EXPECT_EQ(rotations, (std::vector<LONG>{0, 90, 0})) << "the landscape back is drawn turned on a portrait sheet";
  EXPECT_EQ(origins[1].x, 300 / 6) << "the turned page starts where the turned printable area does";
  EXPECT_EQ(origins[1].y, 300 / 60);
  EXPECT_EQ(origins[2].x, 0);
  EXPECT_EQ(Count("ESC&l0O"), 1u);
  EXPECT_EQ(Count("ESC&l1O"), 1u) << "the next front turns the sheet";
}

TEST_F(PageSetup, SuperLongLandscapeIsSentAsPortraitAndDrawnTurned) {
  struct Row {
    SHORT landDirect;
    const char* orientation;
  };
  const Row rows[] = {{1, "ESC&l0O"}, {0, "ESC&l2O"}};
  // The super-long flag and the 278 paper size together make the landscape page go out as a
  // portrait sheet.
  Pdev().geometry.superLong = TRUE;
  Pdev().geometry.landscape = TRUE;
  Pdev().devmode.dm.dmPaperSize = 278;
  Pdev().devmode.dm.dmPaperWidth = 30000;  // one page a sheet
  for (size_t i = 0; i < std::size(rows); ++i) {
    Pdev().devmode.LandDirect = rows[i].landDirect;
    const auto sheets = PrintSheets(1);
    EXPECT_EQ(CountOf(sheets[0], rows[i].orientation), 1u) << "row " << i;
    EXPECT_EQ(CountOf(sheets[0], "ESC&l0E"), 1u) << "row " << i << ": no top margin on super-long paper";
    // The drawing turns by 270 for both directions; only the orientation escape differs between
    // the rows.
    EXPECT_EQ(Pdev().pageSetup.pageRotation, 270) << "row " << i;
    EXPECT_EQ(CountOf(sheets[0], "RO270"), 1u) << "row " << i;
    // The 240 x 320 page lies across the sheet: the frame is 320 + 1 wide, 240 high.
    EXPECT_EQ(CountOf(sheets[0], "ESC*c770.4X"), 1u) << "row " << i;
    EXPECT_EQ(CountOf(sheets[0], "ESC*c576.0Y"), 1u) << "row " << i;
  }
}

TEST_F(PageSetup, ThePictureFrameIsInDecipointsWithOneDecimal) {
  struct Row {
    WORD resolution;
    SIZEL sheet;
    const char* width;
    const char* height;
  };
  // Width is (sheet width + 1) x 720 / resolution and height is the sheet length x 720 /
  // resolution. At 600 dpi: 4961 x 1.2 = 5953.2 and 7016 x 1.2 = 8419.2; at 300: 2481 x 2.4 =
  // 5954.4; the {0, 1} row gives 1 x 1.2 = 1.2 for both.
  const Row rows[] = {
      {600, {4960, 7016}, "ESC*c5953.2X", "ESC*c8419.2Y"},
      {300, {2480, 3508}, "ESC*c5954.4X", "ESC*c8419.2Y"},
      {1200, {9920, 14032}, "ESC*c5952.6X", "ESC*c8419.2Y"},
      {600, {0, 1}, "ESC*c1.2X", "ESC*c1.2Y"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    Pdev().resolution = rows[i].resolution;
    Pdev().geometry.sheet = rows[i].sheet;
    const auto sheets = PrintSheets(1);
    EXPECT_EQ(CountOf(sheets[0], rows[i].width), 1u) << "row " << i;
    EXPECT_EQ(CountOf(sheets[0], rows[i].height), 1u) << "row " << i;
  }
}

TEST_F(PageSetup, PosterSheetsPrintTheirTile) {
  struct Row {
    LONG columns, rows;
    std::vector<POINTL> tiles;  // per page
  };
  // Sheets of 240 x 320 overlapping by 10 dots.
  const Row rows[] = {
      {2, 2, {{0, 0}, {230, 0}, {0, 310}, {230, 310}, {0, 0}}},
      {0, 0, {{0, 0}, {0, 0}}},    // no tile count: one tile
      {-3, 2, {{0, 0}, {0, 310}}},  // a negative custom count: one column
  };
  // Layout mode 2 is the poster layout; the overlap of 10 makes each tile step 240 - 10 = 230
  // across and 320 - 10 = 310 down.
  Pdev().devmode.dwFinishingMode = 2;
  Pdev().geometry.posterOverlap = 10;
  for (size_t i = 0; i < std::size(rows); ++i) {
    // A 2 x 2 poster takes tiles (0,0), (230,0), (0,310), (230,310) and starts over at (0,0) with
    // the fifth page; a zero count keeps every page on one tile, and a negative count leaves a
    // single column, so only the row advances.
    Pdev().geometry.posterColumns = rows[i].columns;
    Pdev().geometry.posterRows = rows[i].rows;
    std::vector<POINTL> tiles;
    // Each row is its own document, driven page by page so tileOffset can be read while each page
    // is set up.
    ASSERT_TRUE(StartDoc());
    for (size_t page = 0; page < rows[i].tiles.size(); ++page) {
      ASSERT_TRUE(DrvStartPage(Surface())) << "row " << i;
      tiles.push_back(Pdev().pageSetup.tileOffset);
      ASSERT_TRUE(DrvSendPage(Surface())) << "row " << i;
    }
    ASSERT_TRUE(DrvEndDoc(Surface(), 0));
    for (size_t page = 0; page < tiles.size(); ++page) {
      EXPECT_EQ(tiles[page].x, rows[i].tiles[page].x) << "row " << i << " page " << page;
      EXPECT_EQ(tiles[page].y, rows[i].tiles[page].y) << "row " << i << " page " << page;
    }
  }
}

TEST_F(PageSetup, ManualDuplexSectionsTellThePrinterWhichSideComes) {
  struct Row {
    SHORT source;
    const char* sourceEscape;
    DWORD pages;
    std::vector<std::string> breaks;  // per sheet: the side its section starts, "" for none
  };
  const std::string kHeader = "OFF";  // the job header starts a manual-duplex job on the front
  const Row rows[] = {
      {kTrayTwo, "ESC&l1H", 4, {kHeader, "", "ON", ""}},
      {kTrayTwo, "ESC&l1H", 5, {kHeader, "", "", "ON", ""}},
      {kMultiPurpose, "ESC&l4H", 4, {kHeader, "ON", "OFF", "ON"}},
      {513, "ESC&l7H", 4, {kHeader, "", "", ""}},  // other sources: no sections
  };
  // An application duplex flag with a page count above one makes this a manual-duplex job.
  Pdev().devmode.DuplexFromApp = 1;
  Pdev().devmode.dm.dmDuplex = DMDUP_VERTICAL;
  for (size_t i = 0; i < std::size(rows); ++i) {
    Pdev().devmode.dm.dmDefaultSource = rows[i].source;
    Pdev().devmode.reserved408 = rows[i].pages;
    const auto sheets = PrintSheets(static_cast<int>(rows[i].pages));
    const std::string notify = "@PJL SET QORNOTIFYPAPERSIDE=";
    // Tray two sends its second side once, at the sheet that starts the second half (sheet 2 of 4,
    // sheet 3 of 5); the multi-purpose tray alternates sides on every sheet.
    for (size_t sheet = 0; sheet < rows[i].pages; ++sheet) {
      const std::vector<std::string> lines = Only(sheets[sheet], {notify});
      // Only a sheet's last notification line counts; a sheet with none gives "".
      const std::string side = lines.empty() ? "" : lines.back().substr(notify.size());
      EXPECT_EQ(side, rows[i].breaks[sheet]) << "row " << i << " sheet " << sheet;
      EXPECT_GE(CountOf(sheets[sheet], "ESC&b1M"), 1u) << "row " << i << " sheet " << sheet << ": the restart";
      // Each section restarts with "ESC&b1M" and selects its source again, and no sheet of a
      // manual-duplex job sends a side escape.
      EXPECT_EQ(CountOf(sheets[sheet], rows[i].sourceEscape), 1u)
          << "row " << i << " sheet " << sheet << ": every section selects its source again";
      EXPECT_TRUE(Only(sheets[sheet], {"ESC&a"}).empty()) << "row " << i << " sheet " << sheet;
    }
  }
}

TEST_F(PageSetup, ADuplexJobFromTwoTraysMatchesItsGolden) {
  Pdev().resolution = 600;
  // A 600 dpi sheet of 4960 x 7016 dots, the size whose frame width is "ESC*c5953.2X".
  Pdev().geometry.sheet = Pdev().geometry.logicalPage = SIZEL{4960, 7016};
  Pdev().devmode.dm.dmDuplex = DMDUP_VERTICAL;
  const SHORT sources[] = {kTrayTwo, kTrayTwo, kTrayThree};
  const auto sheets = PrintSheets(3, [&](int page) { Pdev().devmode.dm.dmDefaultSource = sources[page]; });
  // On the first sheet the source and size come before the frame, and the side escape follows them
  // all.
  EXPECT_EQ(Only(sheets[0], {"ESC&l1H", "ESC&l26A", "ESC&a", "ESC*c5953.2X"}),
            (std::vector<std::string>{"ESC&l1H", "ESC&l26A", "ESC*c5953.2X", "ESC&a1G"}));
  // The second sheet uses the same tray, so it sends no ESC&l escape at all, only its side.
  EXPECT_EQ(Only(sheets[1], {"ESC&l", "ESC&a"}), (std::vector<std::string>{"ESC&a0G"}));
  EXPECT_EQ(Only(sheets[2], {"ESC&l5H", "ESC&l26A", "ESC&a"}),
            (std::vector<std::string>{"ESC&l5H", "ESC&l26A", "ESC&a0G"}));

  // The pages only: from the first source escape to the last sheet's form feed.
  const std::span<const std::uint8_t> stream(reinterpret_cast<const std::uint8_t*>(Port().bytes.data()),
                                             Port().bytes.size());
  const std::vector<zkdecode::Item> items = zkdecode::Decode(stream);
  const std::vector<const zkdecode::Item*> sourcesSent = zkdecode::FindEscapes(items, "&l", 'H');
  const std::vector<const zkdecode::Item*> feeds = zkdecode::FindKind(items, zkdecode::ItemKind::FormFeed);
  ASSERT_FALSE(sourcesSent.empty());
  // One form feed per page: three pages, three feeds.
  ASSERT_EQ(feeds.size(), 3u);
  // The slice runs from the first source escape to the end of the last page's form feed, leaving
  // out the job header and the trailer, so the golden holds only the pages.
  const size_t begin = sourcesSent.front()->offset;
  const size_t end = feeds.back()->offset + feeds.back()->length;
  EXPECT_TRUE(
      zktest::MatchesGoldenStream(stream.subspan(begin, end - begin), "jobcontrol/page_setup_duplex_two_trays"));
}

}  // namespace
