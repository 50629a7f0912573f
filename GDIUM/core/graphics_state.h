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

// The state of a printer just reset: every cache unknown, the colour white, the pattern
// slots blank (0xFF over the bytes a pattern uses).
void ResetGraphicsState(GRAPHICSSTATE& state);

struct PDEV;
// The graphics set-up of the job's PCL initialisation and of each page: every cache of the
// printer's state marked unknown, HP-GL/2 initialised and, in colour, the page's palettes.
BOOL WriteGraphicsSetup(PDEV& pdev);
