// Resolution selections through the quality table.
#include "devmode_quality.h"

#include <iterator>

#include "builtin_tables.h"

namespace {

// Dots per inch reported for a step that maps to no table row.
constexpr WORD kFallbackDpi = 600;

bool IsStep(SHORT step) { return step >= kQualityHigh && step <= kQualityDraft; }

int RowOfStep(const MODELINFO& info, SHORT step) {
  // qualityType holds one row per step, -4 at index 0 to -1 at index 3, indexed unchecked, so
  // callers test IsStep first; a row outside kQualityTable counts as not offered.
  const int row = info.qualityType[step - kQualityHigh];
  return row >= 0 && row < static_cast<int>(std::size(kQualityTable)) ? row : -1;
}

}  // namespace

SHORT NormalisePrintQuality(LONG quality) {
  if (quality >= kQualityHigh && quality <= kQualityDraft) return static_cast<SHORT>(quality);
  if (quality < kQualityHigh) return kQualityDefaultStep;
  if (quality == 300 || quality == 600 || quality == 1200) return static_cast<SHORT>(quality);
  return static_cast<SHORT>(kFallbackDpi);
}

int QualityRowOfStep(const MODELINFO& info, SHORT step) {
  if (!IsStep(step)) return -1;
  // Example: with -4 not offered and -3 offered, step -4 gives the row of -3.
  for (SHORT s = step; s <= kQualityDraft; ++s)
    if (const int row = RowOfStep(info, s); row >= 0) return row;
  return -1;
}

bool IsStepAvailable(const MODELINFO& info, SHORT step) { return IsStep(step) && RowOfStep(info, step) >= 0; }

WORD DpiOfStep(const MODELINFO& info, SHORT step) {
  const int row = QualityRowOfStep(info, step);
  return row >= 0 ? kQualityTable[row].dpi : kFallbackDpi;
}
