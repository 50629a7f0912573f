// Toner saving's colour substitution: when it applies, and which components it replaces.
#include <gtest/gtest.h>

#include <iterator>

#include "raster/colour_substitution.h"

namespace {

constexpr SHORT kColour = 1;
constexpr SHORT kGrey = 8;

TEST(ColourSubstitution, Table) {
  // Threshold, limit and replacement with different components per colour, so that a
  // component taken from the wrong place shows.
  constexpr COLORREF kThreshold = 0x403020;    // blue 40, green 30, red 20
  constexpr COLORREF kLimit = 0x201008;
  constexpr COLORREF kReplacement = 0x332211;
  struct Row {
    SHORT tonerSave, trueKSave, colorPrint;
    DWORD monoSave;
    COLORREF colour, expected;
  };
  const Row rows[] = {
      {1, 0x1, kColour, 0, 0x1F0F05, 0x332211},  // every component below its limit
      {1, 0x1, kColour, 0, 0x1F1005, 0x331011},  // green at its limit stays
      {1, 0x1, kColour, 0, 0x000020, 0x000020},  // red at the threshold: not dark enough
      {1, 0x1, kColour, 0, 0x3F2F1F, 0x3F2F1F},  // below the threshold, above every limit
      {1, 0x1, kColour, 0, 0x000000, 0x332211},  // black
      {1, 0x1, kColour, 0, 0xFFFFFF, 0xFFFFFF},  // white
      {0, 0x1, kColour, 0, 0x000000, 0x000000},  // toner saving off
      {2, 0x1, kColour, 0, 0x000000, 0x000000},  // only the value 1 switches it on
      {1, 0x2, kColour, 1, 0x000000, 0x000000},  // the colour switch is off
      {1, 0x2, kGrey, 1, 0x000000, 0x332211},    // grey: its switch and the mono switch
      {1, 0x2, kGrey, 0, 0x000000, 0x000000},    // grey without the mono switch
      {1, 0x1, kGrey, 1, 0x000000, 0x000000},    // grey with only the colour switch
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    DRVDEVMODE dm{};
    dm.TonerSave = rows[i].tonerSave;
    dm.True_K_Save = rows[i].trueKSave;
    dm.ColorPrint = rows[i].colorPrint;
    dm.bMonoTonerSave = rows[i].monoSave;
    // The colour rule gets the values, the mono rule the same: each mode reads its own.
    COLORREF& threshold = rows[i].colorPrint == kColour ? dm.K_RGB_LimitColor : dm.K_RGB_LimitMono;
    COLORREF& limit = rows[i].colorPrint == kColour ? dm.K_RGB_ThresholdColor : dm.K_RGB_ThresholdMono;
    COLORREF& replacement = rows[i].colorPrint == kColour ? dm.K_RGB_DensityColor : dm.K_RGB_DensityMono;
    threshold = kThreshold;
    limit = kLimit;
    replacement = kReplacement;
    EXPECT_EQ(SubstituteColour(dm, rows[i].colour), rows[i].expected) << "row " << i;
  }
}

}  // namespace
