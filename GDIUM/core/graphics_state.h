// The printer's graphics state as the PDEV remembers it: what the vector and raster
// output last sent, so that a command goes out only when its value changes.
#pragma once

#include "windows.h"

inline constexpr int kPatternSlots = 8;
inline constexpr int kPatternSlotBytes = 1024;
inline constexpr int kPatternBytesUsed = 1020;
inline constexpr WORD kNoPatternCached = 4095;
inline constexpr DWORD kWhite = 0xFFFFFF;

struct GRAPHICSSTATE {
  DWORD knownCaches;      // one bit per cached instruction kind; clear: send it next time
  DWORD currentColour;    // 0x00BBGGRR
  WORD patternIndex;      // the pattern last defined, kNoPatternCached for none
  BYTE patterns[kPatternSlots][kPatternSlotBytes];
};

struct PDEV;

// The state of a printer just reset: every cache of the PDEV unknown, so that the next
// use of each sends its command again — the HP-GL/2 caches, the palettes, the pattern
// slots (blank: 0xFF over the bytes a pattern uses; the colour white) and the font
// selection.
void ResetGraphicsState(PDEV& pdev);

// The graphics set-up of the job's PCL initialisation and of each page: the reset above,
// HP-GL/2 initialised and, in colour, the page's palettes.
BOOL WriteGraphicsSetup(PDEV& pdev);
