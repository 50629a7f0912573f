/*
 * Applies the devmode's toner-saving rule to one colour. RuleOf picks the colour or grey rule and
 * reports whether its switch is on. SubstituteColour then lightens dark components.
 */
#include "raster/colour_substitution.h"

namespace {

constexpr SHORT kColourPrint = 1;
constexpr SHORT kTonerSaveOn = 1;
constexpr SHORT kSaveInColour = 0x1;  // True_K_Save
constexpr SHORT kSaveInGrey = 0x2;

struct SubstitutionRule {
  COLORREF threshold;
  COLORREF limit;
  COLORREF replacement;
};

// The rule in force, or none.
bool RuleOf(const DRVDEVMODE& dm, SubstitutionRule& rule) {
  if (dm.TonerSave != kTonerSaveOn) return false;
  if (IsColourMode(dm)) {
    rule = {dm.K_RGB_LimitColor, dm.K_RGB_ThresholdColor, dm.K_RGB_DensityColor};
    return (dm.True_K_Save & kSaveInColour) != 0;
  }
  rule = {dm.K_RGB_LimitMono, dm.K_RGB_ThresholdMono, dm.K_RGB_DensityMono};
  return (dm.True_K_Save & kSaveInGrey) != 0 && dm.bMonoTonerSave != 0;
}

BYTE Component(COLORREF colour, int shift) { return static_cast<BYTE>(colour >> shift); }

}  // namespace

bool IsColourMode(const DRVDEVMODE& devmode) { return devmode.ColorPrint == kColourPrint; }

COLORREF SubstituteColour(const DRVDEVMODE& devmode, COLORREF colour) {
  SubstitutionRule rule;
  if (!RuleOf(devmode, rule)) return colour;
  constexpr int kShifts[] = {0, 8, 16};  // red, green, blue
  // A single component at or above the threshold keeps the whole colour unchanged.
  for (int shift : kShifts)
    if (Component(colour, shift) >= Component(rule.threshold, shift)) return colour;
  COLORREF result = colour;
  for (int shift : kShifts) {
    // Example: with threshold 0x40 in each component and limit 0x18, colour R 0x10 G 0x20 B 0x30
    // passes the threshold. Only red (0x10 < 0x18) takes the replacement's red; green and blue
    // stay.
    if (Component(colour, shift) < Component(rule.limit, shift)) {
      result &= ~(COLORREF{0xFF} << shift);
      result |= static_cast<COLORREF>(Component(rule.replacement, shift)) << shift;
    }
  }
  return result;
}
