// The finisher's edge code and the stapler and punch lines that go with it.
#include <gtest/gtest.h>

#include "gdium/jobcontrol/header_fixture.h"
#include "jobcontrol/finishing.h"

namespace headertest {
namespace {

constexpr DWORD kPunch20 = 1u << 20 | 1u << 16;
constexpr DWORD kPunch21 = 1u << 21 | 1u << 16;
constexpr DWORD kPunch22 = 1u << 22 | 1u << 16;

TEST(FinishingEdgeCode, FollowsPositionOrientationAndNup) {
  struct Row {
    DWORD finish;
    SHORT bin;
    bool landscape;
    DWORD nup;
    DWORD edges;
  };
  const Row rows[] = {
      // Portrait one-up: the page lies along the sheet (T).
      {0x10, 18, false, 1, 0x2},  {0x400, 18, false, 1, 0x2}, {0x20, 18, false, 1, 0x0},
      {0x40, 18, false, 1, 0x3},  {0x200, 18, false, 1, 0x3}, {0x1000, 18, false, 1, 0x0},
      // Landscape one-up: across.
      {0x10, 18, true, 1, 0x1},   {0x80, 18, true, 1, 0x2},   {0x100, 18, true, 1, 0x2},
      {0x40, 18, true, 1, 0x0},
      // Two-up turns the page: portrait 2-up is across, landscape 2-up along.
      {0x10, 18, false, 2, 0x1},  {0x10, 18, true, 6, 0x2},   {0x20, 18, false, 8, 0x2},
      // Several positions or none: no edge.
      {0x10 | 0x20, 18, false, 1, 0x0}, {0, 18, false, 1, 0x0},
      // Punching, alone and with a staple.
      {kPunch20, 18, false, 1, 0x0}, {kPunch20, 18, true, 1, 0x2}, {kPunch21, 18, false, 1, 0x2},
      {kPunch21, 18, true, 1, 0x1},  {kPunch22, 18, false, 1, 0x3}, {kPunch22, 18, true, 1, 0x0},
      {0x20 | kPunch21, 18, true, 1, 0x3},
      // Only the finisher's output finishes.
      {0x10 | kPunch22, 17, false, 1, 0x0}, {0x40, 0, false, 1, 0x0},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    EXPECT_EQ(FinishingEdgeCode(row.finish, row.bin, row.landscape, row.nup), row.edges) << "row " << i;
  }
}

TEST_F(HeaderTest, FinishingLinesAndTheirEdgeCode) {
  struct Row {
    DWORD finish;
    BYTE punchUnit;
    std::vector<std::string> lines;
    const char* noLine;
    DWORD edges;
  };
  const Row rows[] = {
      {0x20, 0, {"@PJL SET QORSTAPLER=ON", "@PJL SET QORSTAPLERPOSITION=FRONTCORNER", "@PJL SET QORSADDLESTITCH=OFF",
                 "@PJL SET QORPUNCH=OFF"}, "@PJL SET QORPUNCHHOLES=2", 0x0},
      {0x1000, 0, {"@PJL SET QORSTAPLERPOSITION=MIDDLE", "@PJL SET QORSADDLESTITCH=ON"}, nullptr, 0x0},
      {0x10 | 0x20, 0, {"@PJL SET QORSTAPLER=ON", "@PJL SET QORSADDLESTITCH=OFF"},
       "@PJL SET QORSTAPLERPOSITION=REARCORNER", 0x0},
      {kPunch21, 6, {"@PJL SET QORSTAPLER=OFF", "@PJL SET QORPUNCH=ON", "@PJL SET QORPUNCHHOLES=2"}, nullptr, 0x2},
      {kPunch21 | 1u << 17, 0x26, {"@PJL SET QORPUNCHHOLES=3"}, nullptr, 0x2},
      {kPunch22, 5, {"@PJL SET QORPUNCH=ON"}, "@PJL SET QORPUNCHHOLES=2", 0x3},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    // The finishing word as the header reads it, whatever the page geometry made of it.
    UseModel(kC3530);
    DRVDEVMODE& dm = Pdev().devmode;
    dm.OutputBin = 18;
    dm.FinishFlags = row.finish;
    dm.fPunchUnit = row.punchUnit;
    dm.NupPages = 1;
    ASSERT_TRUE(PrintHeaderAndTrailer()) << "row " << i;
    for (const std::string& line : row.lines) EXPECT_TRUE(Has(line)) << "row " << i << ": " << line;
    if (row.noLine) {
      EXPECT_FALSE(Has(row.noLine)) << "row " << i;
    }
    EXPECT_EQ(Pdev().pageSetup.finishingEdges, row.edges) << "row " << i;
  }
}

}  // namespace
}  // namespace headertest
