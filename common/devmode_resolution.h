// The resolution a merged record takes from an input's print quality: steps and dots per
// inch walked through what the model offers.
#pragma once

#include "devmode_layout.h"
#include "model_types.h"

// Sets dmPrintQuality and UiQuality of `record` (whose UiQuality is the current step) for
// the input's `requested` dmPrintQuality. A model whose default print quality is a step
// keeps steps in both fields; one whose default is in dots per inch keeps dots per inch
// in dmPrintQuality. `inputStep` is the input record's own UiQuality (0 when the input is
// not this driver's): models that offer high quality only on request keep -4 only when
// the input asked for it there.
void MergeResolution(DRVDEVMODE& record, const MODELINFO& info, const UDSETTINGS& defaults, LONG requested,
                     SHORT inputStep);
