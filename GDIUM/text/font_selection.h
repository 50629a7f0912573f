// Selecting a device font on the printer: the symbol set for the text's code page, the
// font's PCL and HP-GL/2 characteristics, and the commands that select it, sent only when
// they differ from the font last selected.
#pragma once

#include "text/device_fonts.h"
#include "text/realized_font.h"

// The symbol set an entry's symbol set becomes for text in `codePage` ("19U" follows the
// code page's character set), written to `out` (8 bytes); `conversionCodePage` is the
// code page the text's characters are converted with. FALSE when the character set has
// no symbol set the printer's fonts carry.
BOOL MapSymbolSet(LPCSTR entrySymbolSet, UINT codePage, CHAR out[8], UINT& conversionCodePage);

// The PCL value of a symbol set: its number × 32 + its letter - 64 ("19U" is 629).
LONG SymbolSetValue(LPCSTR symbolSet);

// A 24.8 fixed-point number as the printer reads it: the integer part and up to three
// decimals without trailing zeros (4267 is "16.668", 2176 is "8.5"). `out` holds 16 bytes.
void FixedPointText(LONG value, CHAR out[16]);

// The characteristics that select entry `entry` (0-based) of the current list for text in
// `codePage`, with the symbol set in `symbolSet`. FALSE when the font cannot print the
// text's characters.
BOOL ComputeFontSelection(const PDEV& pdev, const REALIZEDFONT& font, DWORD entry, UINT codePage,
                          FONTSELECTION& out, CHAR symbolSet[8], UINT& conversionCodePage);

// Selects entry `index` (1-based) of the current list for text in `codePage`: HP-GL/2
// "SB1;" once per page and "SD", then, on models whose controller takes PCL font
// selection, the PCL symbol set and font escapes. Remembers the text's conversion code
// page. FALSE, sending nothing, when the font cannot print the text's symbol set.
BOOL SelectDeviceFont(PDEV& pdev, const REALIZEDFONT& font, DWORD index, UINT codePage);
