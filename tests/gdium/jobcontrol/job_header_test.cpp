// The rules of the job header and trailer line by line: copies, the PIN and its wiping,
// texts from applications, the colour appearance blocks, the statistics, the block of a
// continued document and a failing printer.
#include <string>
#include <vector>

#include "core/sheets.h"
#include "gdium/jobcontrol/header_fixture.h"
#include "jobcontrol/job_secrets.h"
#include "jobcontrol/pjl_text.h"

namespace headertest {
namespace {

using doctest::kSentinel;

// Rows pair job type, copies and collation with the QTY and COPIES lines and with whether the PCL
// copies escape appears.
TEST_F(HeaderTest, CopiesFollowTheJobTypeAndCollation) {
  struct Row {
    SHORT jobType;
    short copies;
    short collate;
    const char* qty;
    const char* each;
    const char* escape;  // the copies escape of the PCL set-up, "" for none
  };
  const Row rows[] = {
      {1, 3, 0, "QTY=2", "COPIES=1", ""},       // a proof prints one now and keeps the rest
      {1, 1, 0, "QTY=1", "COPIES=1", ""},
      {2, 3, 0, "QTY=1", "COPIES=1", ""},       // a secure job prints once
      {0, 3, 1, "QTY=3", "COPIES=1", ""},       // collated: the printer repeats the job
      {0, 3, 0, "QTY=1", "COPIES=3", "ESC&l3X"},  // uncollated: the printer repeats each page
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    UseModel(kM4540, [&](DRVDEVMODE& dm) {
      dm.wJobType = row.jobType;
      // PIN 1 keeps the held rows' header valid; the normal rows ignore it.
      dm.HoldJobPin = 1;
      dm.dm.dmCopies = row.copies;
      dm.DetailFlags = 0;
      dm.fCollate = row.collate;
    });
    ASSERT_TRUE(PrintHeaderAndTrailer()) << "row " << i;
    EXPECT_TRUE(Has(std::string("@PJL SET ") + row.qty)) << "row " << i;
    EXPECT_TRUE(Has(std::string("@PJL SET ") + row.each)) << "row " << i;
    // "ESC&l3X" must appear exactly once for the uncollated row, whose escape field is non-empty,
    // and never for the others.
    EXPECT_EQ(CountOf("ESC&l3X"), row.escape[0] ? 1u : 0u) << "row " << i;
  }
}

TEST_F(HeaderTest, PinIsZeroPaddedAndOnlyInRange) {
  struct Row {
    DWORD pin;
    const char* line;  // nullptr: the header fails
  };
  // PINs 0 to 9999 go out as four digits; 10000, the high-bit value and kWipedPin all fail the
  // header.
  const Row rows[] = {
      {0, "@PJL QORSECURE PASSWORD=0000 PERMANENT=ONCE"},
      {42, "@PJL QORSECURE PASSWORD=0042 PERMANENT=ONCE"},
      {9999, "@PJL QORSECURE PASSWORD=9999 PERMANENT=ONCE"},
      {10000, nullptr},
      {0x80000000, nullptr},
      {kWipedPin, nullptr},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    UseModel(kM4540, [&](DRVDEVMODE& dm) {
      dm.wJobType = 2;
      dm.HoldJobPin = rows[i].pin;
    });
    ASSERT_TRUE(StartDoc()) << "row " << i;
    // The sentinel proves that ERROR_INVALID_PARAMETER comes from this header and is not left over
    // from earlier calls.
    SetLastError(kSentinel);
    const BOOL written = WriteJobHeader(Pdev());
    // Flushing first means Written() also shows anything still buffered, so an empty result proves
    // nothing of the held job reached the port.
    ASSERT_TRUE(FlushOutput(Pdev()));
    if (rows[i].line != nullptr) {
      EXPECT_TRUE(written) << "row " << i;
      EXPECT_TRUE(Has(rows[i].line)) << "row " << i;
    } else {
      EXPECT_FALSE(written) << "row " << i;
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << "row " << i;
      EXPECT_TRUE(Written().empty()) << "row " << i << ": nothing of a held job goes out with a wrong PIN";
    }
    // The document still ends successfully after a refused header, which leaves the PDEV ready for
    // the next row.
    EXPECT_TRUE(DrvEndDoc(Surface(), 0)) << "row " << i;
  }
}

TEST_F(HeaderTest, PinIsWipedWhenTheDocumentEnds) {
  UseModel(kM4540, [](DRVDEVMODE& dm) {
    dm.wJobType = 1;
    dm.HoldJobPin = 4711;
  });
  ASSERT_TRUE(PrintHeaderAndTrailer());
  EXPECT_TRUE(Has("@PJL QORPROOF PASSWORD=4711 PERMANENT=ONCE"));
  // Ending the document wipes the PIN held in the working record.
  EXPECT_NE(Pdev().devmode.HoldJobPin, 4711u);
  // A held job started again on the same device context has no PIN left to send.
  ASSERT_TRUE(StartDoc());
  // Without a fresh UseModel the record keeps the wiped PIN, so the header fails as the
  // out-of-range rows above do.
  EXPECT_FALSE(WriteJobHeader(Pdev()));
}

TEST_F(HeaderTest, ANormalJobSendsNoPinOnAnyPaper) {
  // A4 and paper 278, the super-long paper of the golden cases, with a stale PIN and a stored
  // secure name on a normal job.
  for (SHORT paper : {SHORT{DMPAPER_A4}, SHORT{278}}) {
    UseModel(kC3530, [&](DRVDEVMODE& dm) {
      dm.dm.dmPaperSize = paper;
      dm.HoldJobPin = 1234;
    });
    Store(kJobSecureName, "Held");
    ASSERT_TRUE(PrintHeaderAndTrailer()) << paper;
    EXPECT_EQ(Written().find("PASSWORD"), std::string::npos) << paper;
    // "Held" being absent also shows the normal job is not named by the secure name.
    EXPECT_EQ(Written().find("Held"), std::string::npos) << paper;
  }
}

TEST(PjlText, CutsAtControlCharactersAndReplacesQuotes) {
  struct Row {
    std::string_view in;
    size_t limit;
    const char* out;
  };
  // PjlText cuts at the first control character (tab, CR, LF, DEL), turns double quotes into
  // single quotes, keeps bytes above 0x7F and stops at the limit, so an injected "@PJL" after a
  // newline never survives.
  const Row rows[] = {
      {"Quarterly report", 511, "Quarterly report"},
      {"Say \"hi\"", 511, "Say 'hi'"},
      {"Report\"\n@PJL SET COPIES=99", 511, "Report'"},
      {"tab\there", 511, "tab"},
      {"del\x7Fhere", 511, "del"},
      {"\r\nall gone", 511, ""},
      {"K\xC3\xB6ln", 511, "K\xC3\xB6ln"},  // bytes above 0x7F are text
      {"abcdef", 4, "abcd"},
  };
  for (size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(PjlText(rows[i].in, rows[i].limit), rows[i].out) << "row " << i;
  EXPECT_EQ(PjlText(u"Dept \"7\"\nX", 128), "Dept '7'");
  // The UTF-16 form follows the same rules: a limit of 5 gives "unter".
  EXPECT_EQ(PjlText(u"unterminated", 5), "unter");
}

TEST_F(HeaderTest, TextsFromApplicationsStayInsideTheirLine) {
  UseModel(kC2620, [](DRVDEVMODE& dm) {
    // 17 characters copy the 16 of the text plus its terminator.
    std::char_traits<WCHAR>::copy(dm.JobInfoText3, u"12\"\n@PJL SET X=1", 17);
  });
  Store(kJobName, "Q4 \"final\"\r\n@PJL SET COPIES=99");
  Store(kJobDriverVersion, "5.0\n@PJL SET COPIES=98");
  ASSERT_TRUE(PrintHeaderAndTrailer());
  EXPECT_TRUE(Has("@PJL JOB NAME = \"Q4 'final'\""));
  EXPECT_TRUE(Has("@PJL COMMENT Version      : 5.0"));
  // The department text is cut at its newline and its quote replaced, leaving "12'" inside the
  // quoted value.
  EXPECT_TRUE(Has("@PJL COMMENT EFIPJL SET DEPTPASSWORD=\"12'\""));
  for (const char* injected : {"COPIES=99", "COPIES=98", "SET X=1"})
    EXPECT_EQ(Written().find(injected), std::string::npos) << injected;
}

TEST_F(HeaderTest, EmptyJobNameStillNamesTheJob) {
  UseModel(kM4540);
  ASSERT_TRUE(PrintHeaderAndTrailer());
  // With no name stored, the job still gets a JOB NAME line, and it is the job's second item.
  EXPECT_EQ(IndexOf("@PJL JOB NAME = \"\""), 1);
}

TEST_F(HeaderTest, ColourAppearanceBlockNeedsItsCheckByte) {
  const BYTE data[] = {10, 20, 30};
  // The check byte makes the data plus check sum to 85: 85 - 60 = 25.
  const BYTE check = static_cast<BYTE>(85 - (10 + 20 + 30));
  auto header = [&](BYTE checkByte, SHORT length) {
    UseModel(kC3530, [&](DRVDEVMODE& dm) {
      dm.ColorMode = 1;
      dm.ColorTab = 1;
      std::copy(std::begin(data), std::end(data), dm.ColorBlock1);
      dm.ColorBlock1[3] = checkByte;
      dm.ColorBlock1Length = length;
    });
    EXPECT_TRUE(PrintHeaderAndTrailer());
    return Written();
  };
  const std::string none = header(check, 0);
  const std::string valid = header(check, 3);
  // Only length 3 with the right check byte writes the block; a wrong check or a length of 255 is
  // meant to leave the job byte for byte as with no block.
  const std::string wrongCheck = header(static_cast<BYTE>(check + 1), 3);
  const std::string tooLong = header(check, 255);
  const std::string block = std::string("@PJL QORWRITE LOCATE:COLORAPPEARANCENT DATA=H000000E4\n") + "\x0A\x14\x1E" +
                            "\x1B%-12345X";
  ASSERT_NE(valid.find(block), std::string::npos);
  // The valid job differs from the empty one by exactly the block, so no other line changes.
  EXPECT_EQ(valid.size(), none.size() + block.size());
  EXPECT_EQ(wrongCheck, none) << "a block that fails its check changes nothing";
  EXPECT_EQ(tooLong, none);
}

TEST_F(HeaderTest, PosterPageTotalSurvivesNoSheets) {
  struct Row {
    LONG tiles;
    LONG columns;
    LONG rows;
    const char* pages;
    const char* spread;
  };
  // Tiles 4: 12 pages / 4 = 3 printed, 4 spread; tiles -1 uses columns × rows, 2 × 3 = 6, so 12 /
  // 6 = 2; a zero, negative or overflowing product (0x10000 × 0x10000 = 2^32) falls back to 12
  // pages spread 1.
  const Row rows[] = {
      {4, 0, 0, "PRINTPAGES=3", "SPREADPAGE=4"},
      {-1, 2, 3, "PRINTPAGES=2", "SPREADPAGE=6"},
      {0, 0, 0, "PRINTPAGES=12", "SPREADPAGE=1"},
      {-1, 0, 3, "PRINTPAGES=12", "SPREADPAGE=1"},
      {-1, -2, 3, "PRINTPAGES=12", "SPREADPAGE=1"},
      {-1, 0x10000, 0x10000, "PRINTPAGES=12", "SPREADPAGE=1"},  // the product overflows a LONG
      {-5, 0, 0, "PRINTPAGES=12", "SPREADPAGE=1"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    UseModel(kM4540);
    Pdev().devmode.dwFinishingMode = 2;
    Pdev().devmode.EnlargeTiles = rows[i].tiles;
    Pdev().devmode.CstmX = rows[i].columns;
    Pdev().devmode.CstmY = rows[i].rows;
    ASSERT_TRUE(StartDoc());
    // Set after StartDoc so the pre-print info reads 12 logical pages.
    Pdev().document.logicalPages = 12;
    ASSERT_TRUE(WritePrePrintInfo(Pdev()));
    ASSERT_TRUE(FlushOutput(Pdev()));
    EXPECT_TRUE(Has(std::string("@PJL COMMENT PREPRINTINFO : ") + rows[i].pages)) << "row " << i;
    EXPECT_TRUE(Has(std::string("@PJL COMMENT PREPRINTINFO : ") + rows[i].spread)) << "row " << i;
    EXPECT_TRUE(Has("@PJL COMMENT PREPRINTINFO : PRINTLAYOUT=POSTER")) << "row " << i;
    EXPECT_TRUE(DrvEndDoc(Surface(), 0)) << "row " << i;
  }
}

TEST_F(HeaderTest, PreJobBlockOpensTheJobAndClosesIt) {
  UseModel(kM4540);
  Store(kJobPreJobBlock, "\x1B%-12345X@PJL SET USERNAME=\"x\"\n");
  ASSERT_TRUE(PrintHeaderAndTrailer());
  // rfind at position 0 is a prefix check: the stored block comes first, followed at once by a UEL
  // escape.
  EXPECT_EQ(Written().rfind("\x1B%-12345X@PJL SET USERNAME=\"x\"\n\x1B%-12345X", 0), 0u);
  const long eoj = IndexOf("@PJL EOJ\r");
  ASSERT_GE(eoj, 0);
  // The closing "@PJL EOJ\r" comes right after the EOJ NAME line.
  EXPECT_EQ(eoj, IndexOf("@PJL EOJ NAME = \"End \"") + 1);
}

TEST_F(HeaderTest, ContinuedDocumentAtAnotherResolutionSaysSo) {
  UseModel(kM4540, [](DRVDEVMODE& dm) {
    dm.dm.dmYResolution = 600;
    dm.dm.dmDefaultSource = 259;
  });
  Pdev().resolutionMode = 0x1;
  Pdev().flags |= kDocContinued | kDocHeaderWritten | kDocResolutionChanged;
  ASSERT_TRUE(StartDoc());
  ASSERT_TRUE(FlushOutput(Pdev()));
  // The continued document opens with a UEL escape, the new resolution and a fresh PCL set-up, in
  // this order.
  const std::vector<std::string> expected = {"ESC%-12345X", "@PJL SET QORRESOLUTION=X600Y1200",
                                             "@PJL ENTER LANGUAGE=PCL", "ESC&b1M", "ESC E", "ESC*r0F"};
  const auto texts = Lines();
  ASSERT_GE(texts.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + expected.size()), expected);
  EXPECT_TRUE(Has("ESC&l5H"));
  EXPECT_TRUE(Has("ESC&u600D"));
  EXPECT_EQ(texts.back(), "ESC&l0S");
  // The resolution-changed flag is cleared by StartDoc, so a later page does not repeat the
  // resolution line.
  EXPECT_EQ(Pdev().flags & kDocResolutionChanged, 0u) << "said once";
  Pdev().flags &= ~kDocHeaderWritten;
  EXPECT_TRUE(DrvEndDoc(Surface(), 0));
}

TEST_F(HeaderTest, FailingPrinterFailsTheHeader) {
  UseModel(kC3530);
  // The port refuses every write from the first one on.
  FailWritesAfter(0);
  ASSERT_TRUE(StartDoc());
  // The header fills the buffer that the printer then refuses.
  const std::string filler(kOutputBufferSize - 100, ' ');
  ASSERT_TRUE(WriteOutput(Pdev(), filler));
  EXPECT_FALSE(WriteJobHeader(Pdev()));
  EXPECT_TRUE(OutputHasFailed(Pdev()));
  // Nothing reaches the port, neither the filler nor any part of the header.
  EXPECT_TRUE(Written().empty());
}

}  // namespace
}  // namespace headertest
