// The grey-level table choice (table in gray_slot.h).
#include "gray_slot.h"

namespace {

constexpr WORD kLineScreen = 3;

struct AutomaticStep {
  BYTE highByte;
  int lowResolution;  // step at 300 dpi and below
  int highResolution;
};
constexpr AutomaticStep kAutomaticSteps[] = {{0x00, 2, 3}, {0xFD, 1, 3}, {0xFE, 2, 4}, {0xFF, 3, 5}};

}  // namespace

GRAYSLOT ChooseGraySlot(int dpi, WORD screenSelect) {
  const bool low = dpi <= 300;
  // A high byte that no table row lists is itself the step, so 0x04 gives step 4.
  int step = HIBYTE(screenSelect);
  for (const AutomaticStep& automatic : kAutomaticSteps)
    if (automatic.highByte == HIBYTE(screenSelect)) step = low ? automatic.lowResolution : automatic.highResolution;
  // Worked example: ScreenSelect 0xFE03 at 600 dpi takes step 4 from the 0xFE row and r 1, so it
  // picks slot 3*4-3+1 = 10 of the line list, since the low byte is 3.
  const int r = low ? 0 : dpi == 1200 ? 2 : 1;
  return {LOBYTE(screenSelect) == kLineScreen, 3 * step - 3 + r};
}

const GRAYTABLE* FindGrayTable(const MODELINFO& info, const GRAYTABLE (&tables)[kGrayTableCount], int dpi,
                               WORD screenSelect) {
  const GRAYSLOT choice = ChooseGraySlot(dpi, screenSelect);
  const DITHERLIST& list = choice.lineScreen ? info.ditherLine : info.ditherMesh;
  // A slot at or past the list's count, such as 14 when the model lists 13 selectors, gives no
  // table.
  if (choice.slot < 0 || choice.slot >= list.count) return nullptr;
  const WORD selector = list.selectors[choice.slot];
  // Selectors count from 1, so selector 1 names tables[0]; 0 or anything above kGrayTableCount
  // gives none.
  return selector >= 1 && selector <= kGrayTableCount ? &tables[selector - 1] : nullptr;
}
