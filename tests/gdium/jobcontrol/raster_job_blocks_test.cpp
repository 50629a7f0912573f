// The raster pipeline's job blocks: the PJL header and trailer against golden streams,
// the PIN and job-name rules, the job set-up's escapes, the palette the band rows are read
// with, and the page set-up of duplex jobs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode/item_lookup.h"
#include "decode/job_decoder.h"
#include "job_block_fixture.h"
#include "jobcontrol/raster_job.h"
#include "support/golden_stream.h"

namespace {

using namespace std::string_literals;

// Reinterprets the string's bytes as unsigned bytes for the decoder; the span covers exactly
// size() bytes, so zero bytes inside the text are decoded too and do not end it.
std::vector<zkdecode::Item> DecodeText(const std::string& bytes) {
  return zkdecode::Decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// The values of every escape with this prefix and letter, in order ("1", "0", ...).
std::vector<std::string> Values(const std::vector<zkdecode::Item>& items, std::string_view prefix, char letter) {
  // Keeps only each matching escape's value text, in the order FindEscapes returns them, so a test
  // compares the whole sequence at once: two palette entries give {"0", "7"}, and an escape that
  // never appears gives an empty vector.
  std::vector<std::string> values;
  for (const zkdecode::Item* item : zkdecode::FindEscapes(items, prefix, letter)) values.push_back(item->value);
  return values;
}

// Runs on the raster pipeline with a baseline devmode; each test changes only the fields it is
// about and then calls one or more of the Write* blocks.
class RasterJobBlocks : public jobtest::JobBlockTest {
 protected:
  void SetUp() override {
    // The base SetUp runs before any Pdev() access below, and the devmode values are set only
    // after UseRasterPipeline.
    JobBlockTest::SetUp();
    UseRasterPipeline();
    DRVDEVMODE& dm = Pdev().devmode;
    // DM_COPIES is set here, but the job set-up rows replace dmFields with DM_DEFAULTSOURCE or 0,
    // which is why those rows expect one copy whatever dmCopies holds.
    dm.dm.dmFields = DM_COPIES | DM_DEFAULTSOURCE | DM_PRINTQUALITY;
    dm.dm.dmDefaultSource = 1;
    dm.dm.dmOrientation = DMORIENT_PORTRAIT;
    dm.dm.dmDuplex = DMDUP_SIMPLEX;
    // With these values the grey job's header carries SET DENSITY=3 for a PrintDensity of 2 and
    // SET LPARM:PCL QORTRUEBLACK=ON for BlackFinishOn.
    dm.PrintDensity = 2;
    dm.MediaType = 3;
    dm.AutoTray = 1;
    dm.BlackFinishOn = 1;
    Pdev().resolution = 600;
    Pdev().resolutionMode = -1;
  }

  // The header and the trailer of a job, as the port receives them.
  std::string HeaderAndTrailer() {
    // The blocks write into Pdev().output, so the buffers must exist before the first Write call.
    AllocateBuffers();
    // EXPECT rather than ASSERT: a failed header still lets the trailer run, and the returned text
    // shows whatever did get out.
    EXPECT_TRUE(WriteRasterJobHeader(Pdev()));
    EXPECT_TRUE(WriteRasterJobTrailer(Pdev()));
    return Written();
  }
  // What the blocks left in the output buffer.
  std::string Buffered() { return std::string(reinterpret_cast<char*>(Pdev().output.buffer), Pdev().output.filled); }
};

// The baseline job is checked twice: byte for byte against the golden stream, and line by line
// after decoding, so a failure also names the part that changed.
TEST_F(RasterJobBlocks, NormalGreyJob) {
  const std::string job = HeaderAndTrailer();
  EXPECT_TRUE(zktest::MatchesGoldenStream(std::span(reinterpret_cast<const std::uint8_t*>(job.data()), job.size()),
                                          "jobcontrol/raster_job/normal_grey"));
  const auto items = DecodeText(job);
  // A null first error means the decoder read every escape and PJL line of header and trailer
  // without a fault.
  EXPECT_EQ(zkdecode::FirstError(items), nullptr);
  // With no job name stored, the header still carries JOB NAME with an empty quoted name, straight
  // after the UEL and before GOOD.
  EXPECT_TRUE(job.starts_with("\x1B%-12345X@PJL JOB NAME = \"\"\nGOOD\n"));
  // The trailer's EOJ line is in this list too, since FindPjl searches the decoded items of both
  // blocks.
  for (const char* line : {"SET MANUALFEED=OFF", "SET DENSITY=3", "SET QORMEDIAINTRAY5=MEDIUM", "SET RESOLUTION=600",
                           "SET COPIES=1", "SET LPARM:PCL QORTRUEBLACK=ON", "EOJ NAME = \"End \""})
    EXPECT_NE(zkdecode::FindPjl(items, line), nullptr) << line;
  // A grey job declares one plane with ESC*r1U; the colour job below expects -3.
  EXPECT_EQ(Values(items, "*r", 'U'), std::vector<std::string>{"1"}) << "one black plane";
  // The trailer resets the printer with ESC E before the EOJ line, and the job ends on a bare UEL;
  // the EOJ name is "End " whatever the JOB NAME was.
  EXPECT_TRUE(job.ends_with("\x1B" "E\x1B%-12345X@PJL EOJ NAME = \"End \"\n\x1B%-12345X"));
}

TEST_F(RasterJobBlocks, SecureColourJob) {
  DRVDEVMODE& dm = Pdev().devmode;
  dm.ColorPrint = 1;
  dm.wJobType = 2;
  dm.HoldJobPin = 42;
  dm.dm.dmPaperSize = DMPAPER_A3;
  dm.dm.dmOrientation = DMORIENT_LANDSCAPE;
  dm.dm.dmDuplex = DMDUP_VERTICAL;
  dm.dm.dmDefaultSource = 4;
  dm.dm.dmCopies = 3;
  dm.LandDirect = 1;
  // Both copy counts are 3 here, and the header is expected to carry SET COPIES=3.
  Pdev().document.copies = 3;
  // The stored name holds a double quote and a newline followed by PJL text; the quote is expected
  // to come out as an apostrophe, and the text after the newline must never decode as a PJL line
  // of its own.
  Store(kJobSecureName, "Pay\"roll\n@PJL SET COPIES=99");
  const std::string job = HeaderAndTrailer();
  EXPECT_TRUE(zktest::MatchesGoldenStream(std::span(reinterpret_cast<const std::uint8_t*>(job.data()), job.size()),
                                          "jobcontrol/raster_job/secure_colour"));
  const auto items = DecodeText(job);
  EXPECT_EQ(zkdecode::FirstError(items), nullptr);
  // The PIN 42 goes out zero-padded to four digits, and source 4 turns manual feed on where the
  // baseline source 1 leaves it off.
  for (const char* line : {"QORSECURE PASSWORD=0042", "JOB NAME = \"Pay'roll\"", "SET MANUALFEED=ON", "SET COPIES=3"})
    EXPECT_NE(zkdecode::FindPjl(items, line), nullptr) << line;
  EXPECT_EQ(zkdecode::FindPjl(items, "SET COPIES=99"), nullptr) << "a job name never starts a line";
  // Each of these escapes is expected exactly once in header and trailer together; the landscape
  // value 1 matches the job set-up row with landscape, LandDirect 1 and paper kind 0.
  EXPECT_EQ(Values(items, "&l", 'O'), std::vector<std::string>{"1"});
  EXPECT_EQ(Values(items, "&l", 'H'), std::vector<std::string>{"2"});
  EXPECT_EQ(Values(items, "&l", 'A'), std::vector<std::string>{"27"});
  EXPECT_EQ(Values(items, "&l", 'S'), std::vector<std::string>{"1"});
  // Colour declares its planes with a negative count.
  EXPECT_EQ(Values(items, "*r", 'U'), std::vector<std::string>{"-3"}) << "three planes, cyan first";
  EXPECT_EQ(Values(items, "*v", 'I'), (std::vector<std::string>{"0", "7"})) << "white and black of the CMY palette";
}

// PINs 0 to 9999 go out as four digits, PASSWORD=0007 for 7; 10000 and 0xFFFFFFFF make the header
// fail and leave the buffer empty; job type 0 writes its header whatever the PIN and never sends
// one.
TEST_F(RasterJobBlocks, PinOutsideItsRangeWritesNoHeader) {
  struct Case {
    SHORT type;
    DWORD pin;
    bool written;
    const char* line;
  };
  const Case cases[] = {
      {2, 9999, true, "QORSECURE PASSWORD=9999"},
      {1, 0, true, "QORPROOF PASSWORD=0000"},
      {1, 7, true, "QORPROOF PASSWORD=0007"},
      {2, 10000, false, nullptr},
      {1, 0xFFFFFFFF, false, nullptr},
      {0, 10000, true, nullptr},  // a normal job has no PIN to send
  };
  // The buffers are allocated once; each row clears filled so that Buffered() holds only that
  // row's header.
  AllocateBuffers();
  for (size_t i = 0; i < std::size(cases); ++i) {
    Pdev().output.filled = 0;
    Pdev().devmode.wJobType = cases[i].type;
    Pdev().devmode.HoldJobPin = cases[i].pin;
    // Compares against FALSE because the block returns a BOOL, which must become a bool to match
    // the row's expectation.
    EXPECT_EQ(WriteRasterJobHeader(Pdev()) != FALSE, cases[i].written) << "row " << i;
    const std::string written = Buffered();
    // A rejected PIN must leave no bytes at all, not a header cut off before the password line.
    EXPECT_EQ(!written.empty(), cases[i].written) << "row " << i;
    if (cases[i].line) EXPECT_NE(zkdecode::FindPjl(DecodeText(written), cases[i].line), nullptr) << "row " << i;
    else EXPECT_EQ(written.find("PASSWORD"), std::string::npos) << "row " << i;
  }
}

// A 40000-byte secure name is expected in JOB NAME as its first 511 bytes and nothing more.
TEST_F(RasterJobBlocks, LongSecureNameIsBounded) {
  Pdev().devmode.wJobType = 2;
  Store(kJobSecureName, std::string(40000, 'n'));
  AllocateBuffers();
  // ASSERT stops the test before a failed header's output is decoded.
  ASSERT_TRUE(WriteRasterJobHeader(Pdev()));
  EXPECT_NE(zkdecode::FindPjl(DecodeText(Written()), "JOB NAME = \"" + std::string(511, 'n') + "\""), nullptr);
}

TEST_F(RasterJobBlocks, BlocksThatCannotBeWrittenFail) {
  AllocateBuffers();
  const DWORD size = Pdev().output.commandSize;
  // With only 64 bytes for commands the header fails, and filled staying 0 shows that nothing of
  // it was written; the size is restored afterwards so the next failures come from the flag alone.
  Pdev().output.commandSize = 64;  // the PJL lines need more
  EXPECT_FALSE(WriteRasterJobHeader(Pdev()));
  EXPECT_EQ(Pdev().output.filled, 0u) << "nothing of a header that does not fit";
  Pdev().output.commandSize = size;
  // Once kDocOutputFailed is set, all three blocks return FALSE even though the buffer is large
  // enough.
  Pdev().flags |= kDocOutputFailed;
  EXPECT_FALSE(WriteRasterJobHeader(Pdev()));
  EXPECT_FALSE(WriteRasterPageSetup(Pdev()));
  EXPECT_FALSE(WriteRasterJobTrailer(Pdev()));
}

// Two rows differ only in paper kind 2 and source: A4 portrait gives O "0", H "5" for kind 0 and
// source 259, and O "2", H "9" for kind 2 and source 260; with dmFields 0 the source 4 is ignored
// and H is "1"; source 999 also gives "1".
TEST_F(RasterJobBlocks, JobSetupOrientationSourceAndEnvelopeTurn) {
  struct Case {
    SHORT paper;
    SHORT orientation;
    SHORT landDirect;
    WORD kind;            // paper record: bit 1 fed rotated
    CAPFLAGS caps;
    DWORD fields;
    SHORT source;
    std::string o, h, z;  // ESC&l<o>O, <h>H, <z>Z ("" for none)
  };
  // Paper 274 with CAP_ENVMODE turns: O "3" unrotated, O "1" with ESC&l-226Z when the kind is
  // rotated, O "2" with the same Z in landscape; without CAP_ENVMODE the rotated row gets O "2"
  // and no Z.
  const Case cases[] = {
      {DMPAPER_A4, DMORIENT_PORTRAIT, 0, 0, 0, DM_DEFAULTSOURCE, 259, "0", "5", ""},
      {DMPAPER_A4, DMORIENT_PORTRAIT, 0, 2, 0, DM_DEFAULTSOURCE, 260, "2", "9", ""},
      {DMPAPER_A4, DMORIENT_LANDSCAPE, 1, 0, 0, DM_DEFAULTSOURCE, 258, "1", "6", ""},
      {DMPAPER_A4, DMORIENT_LANDSCAPE, 1, 2, 0, DM_DEFAULTSOURCE, 257, "3", "4", ""},
      {DMPAPER_A4, DMORIENT_LANDSCAPE, 0, 0, 0, 0, 4, "3", "1", ""},  // no source field: tray 1
      {DMPAPER_A4, DMORIENT_PORTRAIT, 0, 0, 0, DM_DEFAULTSOURCE, 999, "0", "1", ""},
      {274, DMORIENT_PORTRAIT, 0, 0, CAP_ENVMODE, DM_DEFAULTSOURCE, 1, "3", "4", ""},
      {274, DMORIENT_PORTRAIT, 0, 2, CAP_ENVMODE, DM_DEFAULTSOURCE, 1, "1", "4", "-226"},
      {274, DMORIENT_LANDSCAPE, 0, 0, CAP_ENVMODE, DM_DEFAULTSOURCE, 1, "2", "4", "-226"},
      {272, DMORIENT_PORTRAIT, 0, 0, CAP_ENVMODE, DM_DEFAULTSOURCE, 1, "2", "4", ""},
      {273, DMORIENT_LANDSCAPE, 1, 0, CAP_ENVMODE, DM_DEFAULTSOURCE, 1, "3", "4", ""},
      {274, DMORIENT_PORTRAIT, 0, 2, 0, DM_DEFAULTSOURCE, 1, "2", "1", ""},  // no envelope turn
  };
  AllocateBuffers();
  for (size_t i = 0; i < std::size(cases); ++i) {
    Pdev().output.filled = 0;
    DRVDEVMODE& dm = Pdev().devmode;
    dm.dm.dmPaperSize = cases[i].paper;
    dm.dm.dmOrientation = cases[i].orientation;
    dm.LandDirect = cases[i].landDirect;
    dm.dm.dmFields = cases[i].fields;
    dm.dm.dmDefaultSource = cases[i].source;
    Pdev().paper.kind = cases[i].kind;
    // Capabilities are set on every row so that the envelope turn applies only to the rows that
    // give CAP_ENVMODE.
    SetCapabilities(cases[i].caps);
    ASSERT_TRUE(WriteRasterJobSetup(Pdev())) << "row " << i;
    const auto items = DecodeText(Buffered());
    EXPECT_EQ(Values(items, "&l", 'O'), std::vector<std::string>{cases[i].o}) << "row " << i;
    EXPECT_EQ(Values(items, "&l", 'H'), std::vector<std::string>{cases[i].h}) << "row " << i;
    // An empty z means the row expects no ESC&l#Z at all, not one with an empty value.
    EXPECT_EQ(Values(items, "&l", 'Z'), cases[i].z.empty() ? std::vector<std::string>{} : std::vector{cases[i].z})
        << "row " << i;
    EXPECT_EQ(Values(items, "&l", 'X'), std::vector<std::string>{"1"}) << "row " << i << ": copies without DM_COPIES";
  }
}

// The rows the printer reads after the job set-up: in colour the three planes the band
// writer sends make one row, in grey every plane is a row of its own.
TEST_F(RasterJobBlocks, BandRowsAreReadWithThePlanesOfTheColourMode) {
  using RowAndPlane = std::pair<size_t, size_t>;
  struct Case {
    SHORT colour;
    std::string rows;  // one raster image of 8-pixel rows, method 0
    std::vector<RowAndPlane> read;
  };
  // ESC*b#V sends one plane of the current row and ESC*b#W sends the last plane and ends the row;
  // colour's V, V, W is read as row 0, planes 0 to 2, and grey's W, W as rows 0 and 1, plane 0
  // each.
  const Case cases[] = {
      {1, "\x1B*r8s1A\x1B*b0m1V\x11\x1B*b1V\x22\x1B*b1W\x33\x1B*rC"s, {{0, 0}, {0, 1}, {0, 2}}},
      {8, "\x1B*r8s1A\x1B*b0m1W\x11\x1B*b1W\x22\x1B*rC"s, {{0, 0}, {1, 0}}},
  };
  AllocateBuffers();
  for (size_t i = 0; i < std::size(cases); ++i) {
    Pdev().output.filled = 0;
    Pdev().devmode.ColorPrint = cases[i].colour;
    ASSERT_TRUE(WriteRasterJobSetup(Pdev())) << "row " << i;
    // The set-up is decoded in front of the rows, so the collector reads them with the plane count
    // that the set-up declared.
    const zkdecode::RasterImage image = zkdecode::CollectRaster(DecodeText(Buffered() + cases[i].rows));
    EXPECT_TRUE(image.error.empty()) << "row " << i << ": " << image.error;
    std::vector<RowAndPlane> read;
    // Only row and plane indexes are compared, not pixel bytes.
    for (const zkdecode::RasterRow& row : image.rows) read.emplace_back(row.row, row.plane);
    EXPECT_EQ(read, cases[i].read) << "row " << i;
  }
}

TEST_F(RasterJobBlocks, PageSetupResolutionAndDuplexSides) {
  struct Case {
    SHORT duplex;
    SHORT backFirst;  // bit 0 of the private field at 884
    DWORD pagesSent;
    WORD resolution;
    std::string side;  // ESC&a<k>G, "" for none
    std::string dpi;
  };
  // The side escape appears only for duplex jobs: with no page sent yet it is "1" for vertical
  // duplex with bit 0 clear and "2" for horizontal duplex with bit 0 set; after 1 or 5 pages it is
  // "0".
  const Case cases[] = {
      {DMDUP_VERTICAL, 0, 0, 600, "1", "600"},   {DMDUP_VERTICAL, 0, 1, 600, "0", "600"},
      {DMDUP_HORIZONTAL, 1, 0, 300, "2", "300"}, {DMDUP_HORIZONTAL, 1, 5, 1200, "0", "1200"},
      {DMDUP_SIMPLEX, 1, 0, 600, "", "600"},     {0, 0, 0, 600, "", "600"},
  };
  AllocateBuffers();
  for (size_t i = 0; i < std::size(cases); ++i) {
    Pdev().output.filled = 0;
    Pdev().devmode.dm.dmDuplex = cases[i].duplex;
    Pdev().devmode.reserved884 = cases[i].backFirst;
    Pdev().document.pagesSent = cases[i].pagesSent;
    Pdev().resolution = cases[i].resolution;
    ASSERT_TRUE(WriteRasterPageSetup(Pdev())) << "row " << i;
    const auto items = DecodeText(Buffered());
    EXPECT_EQ(Values(items, "&a", 'G'), cases[i].side.empty() ? std::vector<std::string>{} : std::vector{cases[i].side})
        << "row " << i;
    // The unit escape and the raster resolution both carry the page's resolution, for example
    // "1200" for 1200.
    EXPECT_EQ(Values(items, "&u", 'D'), std::vector{cases[i].dpi}) << "row " << i;
    EXPECT_EQ(Values(items, "*t", 'R'), std::vector{cases[i].dpi}) << "row " << i;
  }
}

}  // namespace
