// Resolution walk of the merge.
#include "devmode_resolution.h"

#include "devmode_quality.h"

namespace {

bool IsStep(LONG value) { return value >= kQualityHigh && value <= kQualityDraft; }

bool StepGives(const MODELINFO& info, SHORT step, LONG dpi) {
  return IsStepAvailable(info, step) && DpiOfStep(info, step) == dpi;
}

// The first step from high quality that the model offers with `dpi`; 0 when none.
SHORT FirstStepGiving(const MODELINFO& info, LONG dpi) {
  for (SHORT step = kQualityHigh; step <= kQualityDraft; ++step)
    if (StepGives(info, step, dpi)) return step;
  return 0;
}

// From `step` towards high quality down to `last`, the first step the model offers; 0
// when none.
SHORT WalkToOffered(const MODELINFO& info, LONG step, SHORT last) {
  for (LONG s = step; s >= last; --s)
    if (IsStepAvailable(info, static_cast<SHORT>(s))) return static_cast<SHORT>(s);
  return 0;
}

// For a dots-per-inch model. A step request walks towards high quality to an offered step and
// takes its dpi; a dpi request the model offers keeps the record's step if that step gives the
// same dpi; an unoffered dpi reverts to the model's. A negative non-step such as -7 writes the
// model's dpi and step.
void MergeIntoDpi(DRVDEVMODE& record, const MODELINFO& info, SHORT modelDpi, SHORT modelStep, LONG requested) {
  SHORT step = modelStep;
  LONG dpi = modelDpi;
  if (IsStep(requested)) {
    step = WalkToOffered(info, requested, kQualityHigh);
    // With nothing offered from the request up to high, -4 is used anyway and DpiOfStep supplies
    // its fallback dpi.
    if (step == 0) step = kQualityHigh;
    dpi = DpiOfStep(info, step);
  } else if (requested >= 0) {
    const bool offered = FirstStepGiving(info, requested) != 0;
    dpi = offered ? requested : modelDpi;
    // Example: model 600 dpi at step -3, request 300 offered by -2, record step -1 offered and
    // giving 300: step stays -1.
    const SHORT current = offered && IsStepAvailable(info, record.UiQuality) ? record.UiQuality : modelStep;
    if (DpiOfStep(info, current) == dpi) step = current;
    else if (dpi == modelDpi) step = modelStep;
    else step = FirstStepGiving(info, dpi);
  }
  record.dm.dmPrintQuality = static_cast<SHORT>(dpi);
  record.UiQuality = step;
}

SHORT MergeIntoStep(const DRVDEVMODE& record, const MODELINFO& info, SHORT modelQuality, SHORT modelStep,
                    LONG requested, SHORT inputStep) {
  // For a step model. A step request walks towards high only as far as -3, so -4 comes only when
  // asked for or when nothing from the request to -3 is offered, and then only if the model offers
  // it, else -3. A negative non-step keeps the model's quality.
  if (requested < 0) {
    SHORT step = modelQuality;
    if (IsStep(requested)) {
      step = WalkToOffered(info, requested, kQualityHigh + 1);
      if (step == 0) step = IsStepAvailable(info, kQualityHigh) ? kQualityHigh : kQualityDefaultStep;
    }
    // Models offering high quality only on request drop -4 to -3 unless the input record's own
    // step was -4.
    if (info.uiResHighOnly == 1 && step == kQualityHigh && inputStep != kQualityHigh) step = kQualityDefaultStep;
    return step;
  }
  // A dpi request maps to the first step giving it, else the model's quality; the current step
  // stays if its dpi matches that choice, otherwise the model's quality wins when its dpi equals
  // the request.
  const SHORT first = FirstStepGiving(info, requested);
  const SHORT asked = first != 0 ? first : modelQuality;
  SHORT current = first != 0 ? record.UiQuality : modelQuality;
  if (!IsStepAvailable(info, current)) current = modelStep;
  if (DpiOfStep(info, current) == DpiOfStep(info, asked)) return current;
  return requested == DpiOfStep(info, modelQuality) ? modelQuality : asked;
}

}  // namespace

void MergeResolution(DRVDEVMODE& record, const MODELINFO& info, const UDSETTINGS& defaults, LONG requested,
                     SHORT inputStep) {
  const SHORT modelQuality = NormalisePrintQuality(defaults.PrintQuality);
  // An out-of-range default step is taken as -3.
  const SHORT modelStep = IsStep(defaults.UiQuality) ? defaults.UiQuality : kQualityDefaultStep;
  if (modelQuality >= 0) {
    MergeIntoDpi(record, info, modelQuality, modelStep, requested);
    return;
  }
  const SHORT step = MergeIntoStep(record, info, modelQuality, modelStep, requested, inputStep);
  record.dm.dmPrintQuality = step;
  record.UiQuality = step;
}
