// The grey-level table a device context uses, from its resolution and ScreenSelect.
#include <gtest/gtest.h>

#include <cstring>

#include "gray_slot.h"

namespace {

TEST(GraySlotTest, SlotFromResolutionAndScreenSelect) {
  struct Row {
    int dpi;
    WORD screenSelect;
    bool lineScreen;
    int slot;
  };
  const Row rows[] = {
      {300, 0x0001, false, 3},   // automatic: step 2 up to 300 dpi
      {150, 0x0000, false, 3},
      {600, 0x0001, false, 7},   // ... step 3 above
      {1200, 0x0003, true, 8},   // low byte 3: the line screens; 1200 dpi: r = 2
      {400, 0x0002, false, 7},   // any other resolution above 300: r = 1
      {300, 0xFD00, false, 0},
      {600, 0xFD01, false, 7},
      {300, 0xFE02, false, 3},
      {1200, 0xFE02, false, 11},
      {300, 0xFF03, true, 6},
      {600, 0xFF00, false, 13},
      {600, 0x0200, false, 4},   // a step of its own: the high byte
      {1200, 0x0503, true, 14},
      {300, 0x0100, false, 0},
      {600, 0xFC00, false, 754},  // far beyond any list
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const GRAYSLOT slot = ChooseGraySlot(rows[i].dpi, rows[i].screenSelect);
    EXPECT_EQ(slot.lineScreen, rows[i].lineScreen) << "row " << i;
    EXPECT_EQ(slot.slot, rows[i].slot) << "row " << i;
  }
}

TEST(GraySlotTest, SelectorsNameTablesOneToThree) {
  MODELINFO info;
  std::memset(&info, 0, sizeof info);
  const WORD mesh[] = {1, 2, 3, 0, 9};
  std::copy(std::begin(mesh), std::end(mesh), info.ditherMesh.selectors);
  info.ditherMesh.count = 5;
  info.ditherLine.selectors[0] = 3;
  info.ditherLine.count = 1;
  GRAYTABLE tables[kGrayTableCount] = {};
  struct Row {
    int dpi;
    WORD screenSelect;
    const GRAYTABLE* table;
  };
  const Row rows[] = {
      {300, 0xFD00, &tables[0]},  // mesh slot 0
      {400, 0x0100, &tables[1]},  // mesh slot 1
      {1200, 0x0100, &tables[2]}, // mesh slot 2
      {300, 0x0001, nullptr},     // mesh slot 3: selector 0
      {600, 0x0200, nullptr},     // mesh slot 4: selector 9
      {600, 0x0001, nullptr},     // mesh slot 7: beyond the list
      {300, 0xFD03, &tables[2]},  // line slot 0
      {600, 0xFD03, nullptr},     // line slot 7
      {600, 0xFC00, nullptr},
  };
  for (size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(FindGrayTable(info, tables, rows[i].dpi, rows[i].screenSelect), rows[i].table) << "row " << i;
}

}  // namespace
