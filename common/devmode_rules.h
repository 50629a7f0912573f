// Rules between settings that default building, merging and validation all run.
#pragma once

#include "devmode_layout.h"
#include "model_types.h"

// BlackFinishOn, BlackFinishMode, ScreenFlag and AutoBlack from the colour settings and
// GraphicsFlags; `info` none gives the plain black finish.
void ApplyBlackFinishRule(DRVDEVMODE& record, const MODELINFO* info);
// DM_COLLATE and dmCollate: a model that collates itself ("UDCollateStyle") with the
// driver not collating and the application collate flag in DetailFlags drops them.
void ApplyCollateRule(DRVDEVMODE& record, const UDSETTINGS& defaults);
// DM_ICMMETHOD, DM_ICMINTENT and their fields, only for a colour record whose colour
// adjustment is the platform's colour matching.
void ApplyIcmRule(DRVDEVMODE& record, const UDSETTINGS& defaults);

// NupPages, NupShort and NupLong from the N-up index `multipage` (an invalid index is
// taken as 0, one page per sheet).
void DeriveNupLayout(DRVDEVMODE& record);
// The raster-output switch follows the model alone: 1 for a model without resident fonts
// (it can only print rasters), 0 otherwise. No caller's record can change it.
void DeriveRasterOutput(DRVDEVMODE& record, const MODELINFO& info);
// Poster printing: with automatic direction (EnlargeFlags bit 0), bit 1 says the tiles
// print on turned sheets, set when that enlarges the page more than upright sheets do.
void ApplyPosterOrientationRule(DRVDEVMODE& record);
