// The printer's resident fonts offered to applications as device fonts: the lists of the
// font data module, kept in the PDEV, and how many of them the engine is told of.
#pragma once

#include <vector>

#include "font_module.h"

struct PDEV;

// The font last selected on the printer, so that an unchanged font is not sent again.
struct FONTSELECTION {
  BOOL known;  // FALSE after a graphics-state reset: the next selection is always sent
  LONG symbolSet;
  LONG spacing;
  LONG pitch;   // 24.8 fixed point
  LONG height;  // 24.8 fixed point
  LONG posture;
  LONG weight;
  LONG typeface;
};

struct DEVICEFONTS {
  FontModuleData lists;
  DWORD trueTypeMetricsCount;  // directory entries withheld from the engine: substitutes only
  BOOL secondListCurrent;      // during a text call whose face was found in the second list
  // The PDEV's own copy of each directory entry's IFIMETRICS, made when the engine first
  // asks for it (it keeps the pointer for the life of the PDEV).
  std::vector<std::vector<ULONGLONG>> queriedMetrics;
  FONTSELECTION selection;
  BOOL symbolModeSent;      // HP-GL/2 "SB1;" was sent on this page
  UINT conversionCodePage;  // the code page of the last selection's text
};

// Loads the device-font lists of a PDEV being created from the font data module; FALSE
// when nothing could be loaded (the PDEV then has no device fonts).
BOOL SetupDeviceFonts(PDEV& pdev);
// The same from the font data module at `modulePath`.
BOOL LoadDeviceFonts(PDEV& pdev, LPCWSTR modulePath);
// The number of device fonts the engine is told of.
ULONG EngineFontCount(const PDEV& pdev);

// The list the current text call uses: the second list while its face was found there
// (FindSecondListFont), else the directory.
const FontList& CurrentFontList(const PDEV& pdev);

// Forgets the font last selected on the printer and the page's "SB1;": a graphics-state
// reset, or the resend flag, makes the next selection go out in full.
void ForgetFontSelection(PDEV& pdev);
