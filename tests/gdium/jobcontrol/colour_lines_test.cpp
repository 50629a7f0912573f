// The toner-save lines and the colour route with its black generation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdium/jobcontrol/header_fixture.h"

namespace headertest {
namespace {

// The job's lines that contain any of `words`, in order.
std::vector<std::string> LinesWith(const std::vector<std::string>& lines, std::initializer_list<const char*> words) {
  std::vector<std::string> picked;
  for (const std::string& line : lines)
    for (const char* word : words)
      if (line.find(word) != std::string::npos) {
        picked.push_back(line);
        // The break keeps a line that holds two of the words from being picked twice, so each job
        // line appears at most once and in its place in the job.
        break;
      }
  return picked;
}

TEST_F(HeaderTest, TonerSaveByItemAndColourMode) {
  struct Row {
    SHORT item;
    SHORT tonerSave;
    bool grey;
    DWORD monoSave;
    SHORT colourValue;
    std::vector<std::string> lines;
  };
  // Each row's lines are the whole ordered list of toner-save and economode lines the job may
  // hold, so the last row (item -2) expects the header to send none of them.
  const Row rows[] = {
      {1, 0, false, 0, 30,
       {"@PJL SET QORTONERSAVEMODE=OFF", "@PJL SET QORTONERSAVEVALUE=0", "@PJL SET QORTONERSAVEBLACKPRESERVATION=OFF"}},
      {4, 0, false, 0, 30,
       {"@PJL SET QORTONERSAVEMODE=ON", "@PJL SET QORTONERSAVEVALUE=50", "@PJL SET QORTONERSAVEBLACKPRESERVATION=ON"}},
      {0, 1, false, 0, 30, {"@PJL SET QORTONERSAVEBLACKPRESERVATION=ON"}},
      {-1, 1, false, 0, 40, {"@PJL SET QORTONERSAVEMODE=ON", "@PJL SET QORTONERSAVEVALUE=40"}},
      {-1, 1, false, 0, 30, {"@PJL SET QORTONERSAVEMODE=ON"}},  // the printer's own value is never sent
      {-1, 1, true, 0, 40, {"@PJL SET QORTONERSAVEMODE=OFF"}},  // grey saves only when asked to
      {-1, 1, true, 1, 40, {"@PJL SET QORTONERSAVEMODE=ON"}},   // the grey value is 30
      {-1, 2, false, 0, 40, {"@PJL SET QORTONERSAVEMODE=OFF"}},
      {-2, 1, false, 0, 40, {}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    UseModel(kC3530, [&](DRVDEVMODE& dm) {
      dm.sTonerSaveItem = row.item;
      dm.TonerSave = row.tonerSave;
      // True only for items 4 and 0, which are the two rows whose expected lines include black
      // preservation ON.
      dm.bTonerSave_100 = row.item == 4 || row.item == 0;
      // The grey rows use ColorPrint 8, the others 1; the grey rows expect save mode OFF unless
      // bMonoTonerSave is set.
      dm.ColorPrint = row.grey ? 8 : 1;
      dm.bMonoTonerSave = row.monoSave;
      dm.TonerSaveValueColor = row.colourValue;
      // With the mono value held at 30, the grey row that saves expects no value line, just as the
      // colour row with value 30 does, while the colour row with value 40 gets
      // "QORTONERSAVEVALUE=40".
      dm.TonerSaveValueMono = 30;
    });
    // ASSERT stops at the first row whose job fails; UseModel starts each row from a fresh PDEV,
    // so no setting leaks from the row before.
    ASSERT_TRUE(PrintHeaderAndTrailer()) << "row " << i;
    // Compared as a whole ordered list, so an extra, missing or reordered toner-save line fails
    // the row.
    EXPECT_EQ(LinesWith(Lines(), {"QORTONERSAVE", "ECONOMODE"}), row.lines) << "row " << i;
  }
}

TEST_F(HeaderTest, ColourRouteAndBlackGeneration) {
  struct Row {
    SHORT colourTab;
    BYTE profileMode;
    SHORT selector;  // AutoColorBkMode (ColorMode 0)
    SHORT autoBlack;
    std::vector<std::string> lines;
  };
  // ColorTab 0 brings the ASIC route line; ColorTab 2 with profile mode 2 drops it and adds the
  // operation type and black preservation lines; selector 9 expects no black-generation lines at
  // all.
  const Row rows[] = {
      {0, 0, 0, 0,
       {"@PJL SET QORCOLORROUTE=ASIC", "@PJL SET QORBKGENERATEMODE=IMAGE1GRAPHIC1",
        "@PJL SET QORTEXTBKGENERATEMODE=AUTO", "@PJL SET LPARM:PCL QORTRUEBLACK=ON"}},
      {0, 0, 1, 1,
       {"@PJL SET QORCOLORROUTE=ASIC", "@PJL SET QORBKGENERATEMODE=IMAGE1GRAPHIC1",
        "@PJL SET QORTEXTBKGENERATEMODE=MODE2", "@PJL SET LPARM:PCL QORTRUEBLACK=ON"}},
      {0, 0, 1, 0,
       {"@PJL SET QORCOLORROUTE=ASIC", "@PJL SET QORBKGENERATEMODE=IMAGE1GRAPHIC2",
        "@PJL SET QORTEXTBKGENERATEMODE=AUTO", "@PJL SET LPARM:PCL QORTRUEBLACK=ON"}},
      // The automatic selector's full black generation takes true black off.
      {0, 0, 3, 0,
       {"@PJL SET QORCOLORROUTE=ASIC", "@PJL SET QORBKGENERATEMODE=IMAGE2GRAPHIC2",
        "@PJL SET QORTEXTBKGENERATEMODE=AUTO", "@PJL SET LPARM:PCL QORTRUEBLACK=OFF"}},
      {0, 0, 9, 0, {"@PJL SET QORCOLORROUTE=ASIC", "@PJL SET LPARM:PCL QORTRUEBLACK=ON"}},
      {2, 2, 0, 0,
       {"@PJL SET QORBKGENERATEMODE=IMAGE1GRAPHIC1", "@PJL SET QORTEXTBKGENERATEMODE=AUTO",
        "@PJL SET QORCOLOROPERATIONTYPE=QUALITY", "@PJL SET QORBKPRESERVATIONMODE=DISABLE",
        "@PJL SET LPARM:PCL QORTRUEBLACK=ON"}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    UseModel(kC3530, [&](DRVDEVMODE& dm) {
      dm.ColorPrint = 1;
      // ColorMode 0 is the mode whose black generation follows AutoColorBkMode, per the selector
      // field's note.
      dm.ColorMode = 0;
      dm.ColorTab = row.colourTab;
      dm.GProColorMode = row.profileMode;
      dm.AutoColorBkMode = row.selector;
      dm.AutoBlack = row.autoBlack;
      // BlackFinishOn stays 1 in every row, so only the selector's value decides when true black
      // turns OFF (selector 3).
      dm.BlackFinishOn = 1;
    });
    ASSERT_TRUE(PrintHeaderAndTrailer()) << "row " << i;
    // "QORTRUEBLACK" rather than "TRUEBLACK" keeps "QORGRAPHICTRUEBLACK" out of the list, and
    // "BKGENERATE" matches both the image/graphic line and the text line.
    EXPECT_EQ(LinesWith(Lines(), {"ROUTE", "BKGENERATE", "OPERATIONTYPE", "BKPRESERVATION", "QORTRUEBLACK"}), row.lines)
        << "row " << i;
  }
}

}  // namespace
}  // namespace headertest
