// Which grey-level table a device context uses, from its resolution and the devmode's
// ScreenSelect (low byte: 3 the line screens, else the dot screens; high byte: a screen
// step, 0 automatic, 0xFD to 0xFF automatic by resolution).
//
// | high byte of ScreenSelect | step c (R <= 300 dpi / above) |
// |---------------------------|-------------------------------|
// | 0                         | 2 / 3                         |
// | 0xFD                      | 1 / 3                         |
// | 0xFE                      | 2 / 4                         |
// | 0xFF                      | 3 / 5                         |
// | any other                 | the high byte itself          |
//
// The slot is 3c - 3 + r, r being 0 up to 300 dpi, 2 at 1200 dpi, else 1.
#pragma once

#include "model_types.h"

struct GRAYSLOT {
  bool lineScreen;  // the slot is of the line list, else of the mesh (dot) list
  int slot;
};

GRAYSLOT ChooseGraySlot(int dpi, WORD screenSelect);

// The table the model's selector in that slot names, from the given tables; none when
// the slot is beyond the list or its selector is not 1 to 3.
const GRAYTABLE* FindGrayTable(const MODELINFO& info, const GRAYTABLE (&tables)[kGrayTableCount], int dpi,
                               WORD screenSelect);
