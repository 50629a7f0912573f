// Super-long paper: unit conversions and the effective settings.
#include "super_long.h"

#include "devmode_fields.h"

namespace {

// Ranges of the entered values by unit and adjustment mode (SLP_AdjMode 1 is the wide one).
struct ENTEREDRANGE {
  // These are the bounds of SLP_Start_UI when SLP_AdjMode is not 1 and when it is 1. cutMax is the
  // upper bound of SLP_Cut_UI, whose lower bound is 0.
  LONG startMin, startMax;
  LONG startMinAdjusted, startMaxAdjusted;
  LONG cutMax;
};
constexpr ENTEREDRANGE kMetricRange{-133667, 143764, -138717, 138714, 138714};
constexpr ENTEREDRANGE kInchRange{-52625, 56600, -54613, 54612, 54612};

constexpr LONG kEffectiveStartLimit = 33960;
constexpr LONG kEffectiveStartLimitAdjusted = 32767;
constexpr SHORT kAdjustWide = 1;

// An out-of-range value becomes 0 rather than being clamped: 150000 against a maximum of 143764
// gives 0.
LONG InRange(LONG value, LONG min, LONG max) { return value < min || value > max ? 0 : value; }

// A value given as SLP_Start or SLP_Cut, or, for 50000, the entered value converted.
LONG Effective(LONG value, LONG entered, bool inch) { return value == kSlpStartFromUi ? SlpToDots(entered, inch) : value; }

}  // namespace

LONG SlpToDots(LONG value, bool inch) {
  const LONG magnitude = value < 0 ? -value : value;
  // The magnitude is rounded half up. Inch 1000 gives 600, and metric 2540 gives 600. The sign is
  // put back afterwards, so -2540 gives -600 and rounding is the same on both sides of zero.
  const LONG dots = inch ? (magnitude * 6000 + 5000) / 10000 : (magnitude * 6000 + 12700) / 25400;
  return value < 0 ? -dots : dots;
}

// Adding 127, half of 254, rounds to the nearest value: 2100 gives 8268.
WORD TenthMmToThousandthInch(LONG value) { return static_cast<WORD>((value * 1000 + 127) / 254); }

void SetSuperLongDefaults(DRVDEVMODE& record, SIZE paper278) {
  record.SLPWidth = static_cast<SHORT>(paper278.cx);
  record.SLPLength = static_cast<SHORT>(paper278.cy);
  record.SLPWidthInch = record.EffSLPWidthInch = TenthMmToThousandthInch(paper278.cx);
  record.SLPLengthInch = record.EffSLPLengthInch = TenthMmToThousandthInch(paper278.cy);
  const bool inch = record.DispTypeSLP != 0;
  record.EffSLP_Start = SlpToDots(record.SLP_Start_UI, inch);
  record.EffSLP_Cut = SlpToDots(record.SLP_Cut_UI, inch);
  // This is the inverse of SlpToDots's inch scale, rounded: a margin of 600 gives 1000.
  record.SLP_MarginUI = static_cast<SHORT>((record.SLP_Margin * 10000 + 3000) / 6000);
}

void RecomputeEffectiveSuperLong(DRVDEVMODE& record, const LONGPAPER* entry, const UDSETTINGS& defaults,
                                 bool collated) {
  if (entry) {
    const bool inch = entry->unit != 0;
    // A non-zero PaperCut of any value becomes 1.
    record.EffPaperCut = entry->PaperCut != 0 ? 1 : 0;
    record.EffSLP_PrtMode = static_cast<SHORT>(entry->SLP_PrtMode);
    record.EffSLP_AdjMode = static_cast<SHORT>(entry->SLP_AdjMode);
    record.EffSLP_Start = Effective(entry->SLP_Start, entry->SLP_Start_UI, inch);
    record.EffSLP_Cut = Effective(entry->SLP_Cut, entry->SLP_Cut_UI, inch);
    record.EffSLP_Margin = static_cast<SHORT>(entry->SLP_Margin);
    record.EffSLPWidthInch = entry->widthInch;
    record.EffSLPLengthInch = entry->lengthInch;
    record.EffSLP_CutFly = static_cast<SHORT>(entry->SLP_CutFly);
    record.EffSLP_CutMode = static_cast<SHORT>(entry->SLP_CutMode);
  } else {
    const bool inch = record.DispTypeSLP != 0;
    record.EffPaperCut = record.PaperCut != 0 ? 1 : 0;
    record.EffSLP_PrtMode = record.SLP_PrtMode;
    record.EffSLP_AdjMode = record.SLP_AdjMode;
    record.EffSLP_Start = Effective(record.SLP_Start, record.SLP_Start_UI, inch);
    record.EffSLP_Cut = Effective(record.SLP_Cut, record.SLP_Cut_UI, inch);
    record.EffSLP_Margin = record.SLP_Margin;
    record.EffSLPWidthInch = record.SLPWidthInch;
    record.EffSLPLengthInch = record.SLPLengthInch;
    record.EffSLP_CutFly = record.SLP_CutFly;
    record.EffSLP_CutMode = record.SLP_CutMode;
  }
  // This runs after both branches, so it overrides the cut setting taken from either source.
  if (defaults.SLP_Cut_Disabled == 1 && !collated) record.EffPaperCut = 1;
}

void CheckSuperLongRanges(DRVDEVMODE& record) {
  const bool adjusted = record.SLP_AdjMode == kAdjustWide;
  // The entered values are checked only while SLP_Start holds the marker that says they apply.
  if (record.SLP_Start == kSlpStartFromUi) {
    const ENTEREDRANGE& range = record.DispTypeSLP != 0 ? kInchRange : kMetricRange;
    record.SLP_Start_UI = adjusted ? InRange(record.SLP_Start_UI, range.startMinAdjusted, range.startMaxAdjusted)
                                   : InRange(record.SLP_Start_UI, range.startMin, range.startMax);
    record.SLP_Cut_UI = InRange(record.SLP_Cut_UI, 0, range.cutMax);
  }
  // The narrower limit applies only with the marker and wide adjustment: an effective start of
  // 33000 survives otherwise, but becomes 0 under both.
  const LONG limit = record.SLP_Start == kSlpStartFromUi && adjusted ? kEffectiveStartLimitAdjusted
                                                                     : kEffectiveStartLimit;
  // An effective start outside ±limit becomes 0.
  record.EffSLP_Start = InRange(record.EffSLP_Start, -limit, limit);
}
