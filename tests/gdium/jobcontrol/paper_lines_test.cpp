// The paper lines of the header: size checks by tray and model generation, special sizes
// in a cassette, tray sizes by the model's trays, and the media of the trays in use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdium/jobcontrol/header_fixture.h"

namespace headertest {
namespace {

// The PDEV's model with other capability bits and trays: a copy, so the shared entry
// stays as loaded. The change goes to the record after the page geometry, so that papers
// the model lacks can be named too.
class PaperLinesTest : public HeaderTest {
 protected:
  void UseModelWith(CAPFLAGS capabilities, INTRAYTYPE trays, const RecordChange& change) {
    UseModel(kM4540);
    change(Pdev().devmode);
    model_ = *Pdev().model.info;
    model_.capFlags = (model_.capFlags & ~(CAP_ENVMODE | CAP_SHORTMENU | CAP_VALCODE)) | capabilities;
    model_.intrayType = trays;
    Pdev().model.info = &model_;
  }

 private:
  MODELINFO model_{};
};

TEST_F(PaperLinesTest, SizeCheckBySourceAndModel) {
  struct Row {
    CAPFLAGS capabilities;
    SHORT source;
    SHORT mpCheck;       // sizechk_MPT
    WORD defaultCheck;   // SizeCheck bit 0
    SHORT paper;
    std::vector<std::string> lines;
  };
  constexpr char kOn[] = "@PJL SET QORPAPERSIZECHECK=ENABLE";
  constexpr char kOff[] = "@PJL SET QORPAPERSIZECHECK=DISABLE";
  constexpr char kCuOn[] = "@PJL SET QORCUPAPERSIZECHECK=ENABLE";
  constexpr char kCuOff[] = "@PJL SET QORCUPAPERSIZECHECK=DISABLE";
  const Row rows[] = {
      {0, 1, -1, 1, DMPAPER_A4, {kOn, kCuOn}},
      {0, 1, 0, 1, DMPAPER_A4, {kOn, kCuOn}},      // the MP tray's own setting is not the cassette's
      {0, 1, 1, 0, DMPAPER_A4, {kOff, kCuOff}},
      {0, 4, -1, 1, DMPAPER_A4, {kOn, kCuOn}},      // MP tray with the default
      {0, 4, 0, 1, DMPAPER_A4, {kOff, kCuOff}},     // MP tray switched off
      {0, 257, 1, 0, DMPAPER_A4, {kOn, kCuOn}},     // MP tray switched on
      {0, 4, 1, 0, 256, {kOn, kCuOff}},             // custom sizes in the MP tray go unchecked
      {CAP_SHORTMENU, 1, -1, 1, DMPAPER_A4, {kOn}},  // no CU line for a controller
      {CAP_ENVMODE, 1, -1, 1, DMPAPER_A4, {kOn}},
      {CAP_ENVMODE, 1, -1, 1, 271, {kOff}},          // envelopes the printer measures
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    UseModelWith(row.capabilities, 0, [&](DRVDEVMODE& dm) {
      dm.dm.dmDefaultSource = row.source;
      dm.sizechk_MPT = row.mpCheck;
      dm.SizeCheck = row.defaultCheck;
      dm.dm.dmPaperSize = row.paper;
    });
    ASSERT_TRUE(PrintHeaderAndTrailer()) << "row " << i;
    std::vector<std::string> checks;
    for (const std::string& line : Lines())
      if (line.find("PAPERSIZECHECK=") != std::string::npos) checks.push_back(line);
    EXPECT_EQ(checks, row.lines) << "row " << i;
  }
}

TEST_F(PaperLinesTest, TraySizesAndSpecialCassetteSizes) {
  struct Row {
    INTRAYTYPE trays;
    SHORT source;
    SHORT paper;
    std::vector<std::string> lines;  // the INTRAY<n>SIZE and QOR...INTRAY<n> lines, in order
  };
  const Row rows[] = {
      {0x1 | 0x2 | 0x20, 1, DMPAPER_A4,
       {"@PJL SET INTRAY2SIZE=A4", "@PJL SET INTRAY3SIZE=A4", "@PJL SET INTRAY1SIZE=A4"}},
      {0x8000, 260, DMPAPER_A4, {"@PJL SET INTRAY5SIZE=A4"}},  // only the tray in use
      {0x8000, 257, DMPAPER_A4, {"@PJL SET INTRAY1SIZE=A4"}},
      {0x40, 1, DMPAPER_LETTER, {"@PJL SET INTRAY4SIZE=LETTER"}},  // the envelope feeder
      {0x1, 1, DMPAPER_LEGAL, {"@PJL SET QORLEGAL14INTRAY2=LEGAL14", "@PJL SET INTRAY2SIZE=LEGAL"}},
      {0x0, 262, 43, {"@PJL SET QORA5A6INTRAY7=POSTCARD"}},
      {0x0, 4, 43, {}},  // the MP tray takes any size
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    UseModelWith(0, row.trays, [&](DRVDEVMODE& dm) {
      dm.dm.dmDefaultSource = row.source;
      dm.dm.dmPaperSize = row.paper;
    });
    ASSERT_TRUE(PrintHeaderAndTrailer()) << "row " << i;
    std::vector<std::string> trays;
    for (const std::string& line : Lines())
      if (line.rfind("@PJL SET INTRAY", 0) == 0 || (line.find("INTRAY") != std::string::npos &&
                                                     line.rfind("@PJL SET QOR", 0) == 0 &&
                                                     line.find("MEDIA") == std::string::npos))
        trays.push_back(line);
    EXPECT_EQ(trays, row.lines) << "row " << i;
  }
}

TEST_F(PaperLinesTest, TrayMediaOfTheCoverAndTheJob) {
  UseModelWith(0, 0, [](DRVDEVMODE& dm) {
    dm.dm.dmDefaultSource = 1;
    dm.MediaType = 5;
    dm.CoverPrint = 1;
    dm.Source_Cover = 259;
    dm.CoverPrintThick = 6;
  });
  ASSERT_TRUE(PrintHeaderAndTrailer());
  std::vector<std::string> media;
  for (const std::string& line : Lines())
    if (line.find("QORMEDIA") != std::string::npos) media.push_back(line);
  const std::vector<std::string> expected = {"@PJL SET QORMEDIATYPEINTRAY3=TRANSPARENCY",
                                             "@PJL SET QORMEDIAINTRAY2=HEAVY", "@PJL SET QORMEDIATYPEINTRAY2=PLAIN"};
  EXPECT_EQ(media, expected);
}

}  // namespace
}  // namespace headertest
