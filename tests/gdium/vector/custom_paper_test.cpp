// A custom paper is laid out at the job's own size, not the largest one the model takes.
#include <gtest/gtest.h>

#include <iterator>

#include "core/page_layout.h"

namespace {

// The largest custom size of a model, 1/300 inch, with margins of 50 and 60.
PAPERDEF LargestCustomRecord() {
  PAPERDEF record{};
  record.code = 263;
  record.width = 2448;
  record.length = 4100;
  record.portrait.leftMargin = 50;
  record.portrait.topMargin = 60;
  record.portrait.printableWidth = 2448 - 100;
  record.portrait.printableLength = 4100 - 120;
  record.landscape = record.portrait;
  return record;
}

// 180 × 240 mm is 2125 × 2834 in 1/300 inch; printable less the margins on both sides.
TEST(CustomPaper, TheJobsSizeInBothOrientations) {
  struct Case {
    LONG width, length;  // 0.1 mm
    SIZEL portrait, landscape;  // printable, 1/300 inch
    SIZEL logicalPortrait;      // the page at 600 dots per inch
  };
  const Case cases[] = {
      {1800, 2400, {2025, 2714}, {2714, 2025}, {4050, 5428}},
      {2400, 1800, {2734, 2005}, {2005, 2734}, {5468, 4010}},  // wider than long
      {0, 2400, {2348, 3980}, {2348, 3980}, {4696, 7960}},     // no size: the record as it was
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    PAPERDEF record = LargestCustomRecord();
    SizeCustomPaper(record, cases[i].width, cases[i].length);
    EXPECT_EQ(record.portrait.printableWidth, cases[i].portrait.cx) << "row " << i;
    EXPECT_EQ(record.portrait.printableLength, cases[i].portrait.cy) << "row " << i;
    EXPECT_EQ(record.landscape.printableWidth, cases[i].landscape.cx) << "row " << i;
    EXPECT_EQ(record.landscape.printableLength, cases[i].landscape.cy) << "row " << i;

    LAYOUTREQUEST request{};
    request.resolution = 600;
    request.layout = PageLayout::Normal;
    request.sheetPrintable = SIZEL{record.portrait.printableWidth, record.portrait.printableLength};
    request.pagePrintable = request.sheetPrintable;
    const LOGICALPAGE page = ComputeLogicalPage(request);
    EXPECT_EQ(page.logical.cx, cases[i].logicalPortrait.cx) << "row " << i;
    EXPECT_EQ(page.logical.cy, cases[i].logicalPortrait.cy) << "row " << i;
  }
  PAPERDEF turned = LargestCustomRecord();
  SizeCustomPaper(turned, 1800, 2400);
  EXPECT_EQ(turned.landscape.leftMargin, 60) << "the margins turn with the page";
  EXPECT_EQ(turned.landscape.topMargin, 50);
}

}  // namespace
