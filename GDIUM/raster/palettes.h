// The PCL palettes of colour pages: the seven palettes of each page, their entries, pens
// and foreground, with the colour substitution of toner saving.
#pragma once

#include "windows.h"

struct PDEV;

// Creates the palettes 0 to 6 at the start of a colour page.
BOOL SetupColourPage(PDEV& pdev);
// ESC&p<id>S when the palette changes; then entry 0 white and entry 1 black.
BOOL SelectPalette(PDEV& pdev, LONG id);
// Pen 0 white, pen 1 the colour; with `foreground` also the foreground.
BOOL SetSolidColour(PDEV& pdev, COLORREF colour, BOOL foreground);
