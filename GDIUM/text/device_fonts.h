// The printer's resident fonts offered to applications as device fonts.
#pragma once

#include "font_module.h"

struct PDEV;

struct DEVICEFONTS {
  FontModuleData lists;
};

// Loads the device-font lists of a PDEV being created from the font data module; FALSE
// when nothing could be loaded (the PDEV then has no device fonts).
BOOL SetupDeviceFonts(PDEV& pdev);
// The number of device fonts the engine is told of.
ULONG EngineFontCount(const PDEV& pdev);
