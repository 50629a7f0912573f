// Resolution selections: a quality step (-4 high .. -1 draft) or dots per inch, mapped
// through the model's four "QualityType" rows of the built-in quality table.
#pragma once

#include "model_types.h"

inline constexpr SHORT kQualityHigh = -4;
inline constexpr SHORT kQualityDraft = -1;
inline constexpr SHORT kQualityDefaultStep = -3;

// "UDPrintQuality" normalised: -4 to -1, 300, 600 and 1200 stay, values below -4 become
// -3, other positive values (and 0) 600.
SHORT NormalisePrintQuality(LONG quality);

// The row of the quality table a step maps to: a step the model does not offer moves one
// step towards draft; -1 when none from `step` to draft is offered (or `step` is no step).
int QualityRowOfStep(const MODELINFO& info, SHORT step);
// Whether the model offers the step itself.
bool IsStepAvailable(const MODELINFO& info, SHORT step);
// Dots per inch of a step (600 when it maps to no row).
WORD DpiOfStep(const MODELINFO& info, SHORT step);
