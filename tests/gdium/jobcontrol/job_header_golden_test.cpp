// The header and trailer of vector jobs on models with and without capability bits 25, 26
// and 27, across the kinds of job, against golden streams; each case also names the lines
// it is about.
#include <ostream>
#include <string>
#include <vector>

#include "gdium/jobcontrol/header_fixture.h"
#include "support/golden_stream.h"

namespace headertest {
namespace {

// One golden job: golden names both the stream under "jobcontrol/" and the test instance, change
// edits the working record after the model's defaults, and lines and absent are checked as exact
// whole lines.
struct GoldenCase {
  const char* golden;
  const char* model;
  RecordChange change;
  std::vector<std::string> lines;  // each must be in the job
  std::vector<std::string> absent;  // none of these may be
  bool inches = false;              // escape 11100: custom sizes in inches
};

// Each golden name must be unique, since the instantiation below turns it into the test's name.
const GoldenCase kGoldenCases[] = {
    {"normal_a4_envmode", kC3530, {},
     {"@PJL JOB NAME = \"Quarterly report\"", "@PJL SET QORXDIMENSIONMILLIMETER=210",
      "@PJL SET QORYDIMENSIONMILLIMETER=297",
      "@PJL SET QTY=1", "@PJL SET COPIES=1", "@PJL SET LPARM:PCL QORPRINTMARGIN=INCH1D6", "ESC&l0S"},
     {"@PJL SET QORCUPAPERSIZECHECK=ENABLE", "@PJL SET QORCUPAPERSIZECHECK=DISABLE"}},
    {"normal_a4_plain_model", kM4540, {},
     {"@PJL SET RENDERMODE=GRAYSCALE", "@PJL SET QORMONOPRINTSPEED=FASTMONO", "ESC&b1M"},
     {"@PJL SET RENDERMODE=COLOR"}},
    {"proof_three_copies_controller", kC2620,
     [](DRVDEVMODE& dm) {
       // Job type 1 is a proof: with 3 copies the header expects QTY=2 and the job named by the
       // secure name, "Held report".
       dm.wJobType = 1;
       dm.HoldJobPin = 7;
       dm.dm.dmCopies = 3;
     },
     {"@PJL QORPROOF PASSWORD=0007 PERMANENT=ONCE", "@PJL JOB NAME = \"Held report\"", "@PJL SET QTY=2",
      "@PJL SET COPIES=1", "@PJL COMMENT Device Name  : Valmiro ZKTM C2620"},
     {"@PJL SET QORCUPAPERSIZECHECK=ENABLE"}},
    {"secure_pin_valcode", kC5060,
     [](DRVDEVMODE& dm) {
       // Job type 2 is secure: PIN 42 goes out zero-padded as 0042, three copies still print once,
       // and the plain job name is absent.
       dm.wJobType = 2;
       dm.HoldJobPin = 42;
       dm.dm.dmCopies = 3;
     },
     {"@PJL QORSECURE PASSWORD=0042 PERMANENT=ONCE", "@PJL SET QTY=1", "@PJL SET COPIES=1",
      "@PJL QORAUXJOBINFO DATA=\"NetAddress=0012AB34CD56\"\r"},
     {"@PJL JOB NAME = \"Quarterly report\""}},
    {"custom_mm_envmode", kC3530,
     [](DRVDEVMODE& dm) {
       // Paper 256 is a custom size in tenths of a millimetre: 1500 and 2000 become 150 and 200
       // mm.
       dm.dm.dmPaperSize = 256;
       dm.dm.dmPaperWidth = 1500;
       dm.dm.dmPaperLength = 2000;
     },
     {"@PJL SET QORUNITOFMEASURE=MILLIMETER", "@PJL SET QORXDIMENSIONMILLIMETER=150",
      "@PJL SET QORYDIMENSIONMILLIMETER=200"},
     {}},
    {"custom_inch_plain_model", kM4540,
     [](DRVDEVMODE& dm) {
       // 2159 and 2794 tenths of a millimetre with inches asked for give 215.9 / 25.4 = 8.5 and
       // 279.4 / 25.4 = 11.0 inches.
       dm.dm.dmPaperSize = 256;
       dm.dm.dmFields |= DM_PAPERWIDTH;
       dm.dm.dmPaperWidth = 2159;
       dm.dm.dmPaperLength = 2794;
     },
     {"@PJL SET QORUNITOFMEASURE=INCH", "@PJL SET QORXDIMENSIONINCH=8.5", "@PJL SET QORYDIMENSIONINCH=11.0"},
     {},
     true},
    {"super_long_envmode", kC3530,
     [](DRVDEVMODE& dm) {
       // The width stays at A4's 2100 from UseModel, so the inch width line reads 210 / 25.4 ≈
       // 8.27, written as 8.3.
       dm.dm.dmPaperSize = 278;
       dm.dm.dmPaperLength = 4000;
       dm.EffSLP_PrtMode = 1;
       dm.EffSLP_AdjMode = 2;
       dm.EffSLP_Start = 2400;
       dm.EffSLP_Cut = 9449;
       dm.EffSLP_Margin = 120;
       // The absent lines check that this leftover PIN brings neither a proof line nor the secure
       // job name, and that the job keeps its plain name.
       dm.HoldJobPin = 1234;  // stale: the job is not a held one
     },
     {"@PJL SET QORSUPERLONGPRINT=RIP", "@PJL SET QORSUPERLONGMODE=ADJUSTABLE",
      "@PJL SET QORSUPERLONGPRINTSTARTPOSITION=1207", "@PJL SET QORSUPERLONGNUMCONNECTEDPAGE=1",
      "@PJL SET LPARM:PCL QORPRINTMARGIN=INCH1D8", "@PJL SET QORUNITOFMEASURE=INCH", "@PJL SET QORXDIMENSIONINCH=8.3",
      "@PJL JOB NAME = \"Quarterly report\""},
     {"@PJL QORPROOF PASSWORD=1234 PERMANENT=OFF", "@PJL JOB NAME = \"Held report\"", "@PJL SET QTY=1"}},
    {"toner_save_valcode", kC5060, [](DRVDEVMODE& dm) { dm.sTonerSaveItem = 3; },
     {"@PJL SET QORTONERSAVEMODE=ON", "@PJL SET QORTONERSAVEVALUE=35",
      "@PJL SET QORTONERSAVEBLACKPRESERVATION=OFF"},
     {}},
    {"toner_save_economode_other_family", kC2210, [](DRVDEVMODE& dm) { dm.TonerSave = 2; },
     {"@PJL SET ECONOMODE=LIGHT"},
     {"@PJL SET QORTONERSAVEMODE=ON", "@PJL SET QORTONERSAVEMODE=OFF"}},
    {"grey_envmode", kC3530,
     [](DRVDEVMODE& dm) {
       dm.dm.dmColor = DMCOLOR_MONOCHROME;
       dm.ColorPrint = 8;
     },
     {"@PJL SET RENDERMODE=GRAYSCALE", "ESC&b1M", "@PJL COMMENT PREPRINTINFO : RENDERMODE=GRAYSCALE"},
     {"@PJL SET LPARM:PCL QORGRAPHICTRUEBLACK=ON"}},
    {"finishing_envmode", kC3530,
     [](DRVDEVMODE& dm) {
       // Bin 18 is the finisher's output, and bit 16 is the punch bit also set in finishing_test's
       // kPunch words.
       dm.OutputBin = 18;
       dm.FinishFlags = 0x10 | (1u << 16);
     },
     {"@PJL SET OUTBIN=OPTIONALOUTBIN1", "@PJL SET QORPAPERINVERTER=ON", "@PJL SET QORSTAPLER=ON",
      "@PJL SET QORSTAPLERPOSITION=REARCORNER", "@PJL SET QORSADDLESTITCH=OFF", "@PJL SET QORPUNCH=ON"},
     {}},
};

// Lets gtest print a failing case by its golden name instead of the struct's raw bytes.
void PrintTo(const GoldenCase& golden, std::ostream* out) { *out << golden.golden; }

class HeaderGoldenTest : public HeaderTest, public testing::WithParamInterface<GoldenCase> {};

TEST_P(HeaderGoldenTest, MatchesGoldenAndNamesItsLines) {
  const GoldenCase& golden = GetParam();
  // UseModel frees the previous job information, so the model must be set up before the fields
  // below are stored.
  UseModel(golden.model, golden.change);
  Pdev().job.inchFlag = golden.inches;
  // What the user-interface library sends every job.
  Store(kJobName, "Quarterly report");
  Store(kJobSecureName, "Held report");
  Store(kJobAdapterAddress, "0012AB34CD56");
  Store(kJobDriverVersion, "5.0.1");
  // Stored as its raw bytes, with the record's own size in its first field.
  OSVERSIONRECORD os{sizeof(OSVERSIONRECORD), 10, 0, 19045, 2, "Service Pack 1"};
  Store(kJobOsVersion, std::string_view(reinterpret_cast<const char*>(&os), sizeof os));
  ASSERT_TRUE(PrintHeaderAndTrailer());
  // Bytes() covers only the output since UseModel's mark, so the golden holds exactly this job.
  EXPECT_TRUE(zktest::MatchesGoldenStream(Bytes(), std::string("jobcontrol/") + golden.golden));
  for (const std::string& line : golden.lines) EXPECT_TRUE(Has(line)) << line;
  for (const std::string& line : golden.absent) EXPECT_FALSE(Has(line)) << line;
}

INSTANTIATE_TEST_SUITE_P(Jobs, HeaderGoldenTest, testing::ValuesIn(kGoldenCases),
                         [](const testing::TestParamInfo<GoldenCase>& each) { return std::string(each.param.golden); });

}  // namespace
}  // namespace headertest
