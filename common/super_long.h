// The super-long paper settings of the record: the values as selected and the effective
// ones the rendering library prints with (from the selection for paper 278, from the
// entry of the long list for its papers).
#pragma once

#include "devmode_layout.h"
#include "model_types.h"
#include "user_papers.h"

// Display units (0.01 mm, or 0.001 inch when `inch`) to 1/600 inch, rounding the magnitude.
LONG SlpToDots(LONG value, bool inch);
// 0.1 mm to 0.001 inch, rounded to the nearest.
WORD TenthMmToThousandthInch(LONG value);

// The sizes of paper 278 (0.1 mm) in both units, the effective ones too, and the values
// the default record derives from the entered ones.
void SetSuperLongDefaults(DRVDEVMODE& record, SIZE paper278);

// The effective fields from the selected ones (`entry` none) or from a long-list entry;
// a model whose "UDSLP_Cut_Disabled" is 1 always cuts unless the job is collated.
void RecomputeEffectiveSuperLong(DRVDEVMODE& record, const LONGPAPER* entry, const UDSETTINGS& defaults,
                                 bool collated);

// The range checks of the entered values (only while SLP_Start says they apply) and of
// the effective start position.
void CheckSuperLongRanges(DRVDEVMODE& record);
