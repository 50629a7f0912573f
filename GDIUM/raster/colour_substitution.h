// Toner saving: very dark colours are lightened to a replacement density before they
// reach the printer (palette entries, pen colours and image pixels).
#pragma once

#include "devmode_layout.h"
#include "windows.h"

// Whether the record prints in colour (ColorPrint 1) rather than grey.
bool IsColourMode(const DRVDEVMODE& devmode);

// The colour as toner saving sends it. With TonerSave 1 and the mode's switch of
// True_K_Save on (bit 0 in colour; bit 1 with bMonoTonerSave in grey), a colour whose
// three components are all below the threshold colour has each component below the limit
// colour replaced by the replacement colour's. Colour mode: threshold K_RGB_LimitColor,
// limit K_RGB_ThresholdColor, replacement K_RGB_DensityColor; grey mode the Mono ones.
COLORREF SubstituteColour(const DRVDEVMODE& devmode, COLORREF colour);
