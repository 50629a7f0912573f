// The PCL palettes of colour pages: the seven palettes of each page, their entries, pens
// and foreground, with the colour substitution of toner saving.
//
// | id | encoding                          | used for                                       |
// |----|-----------------------------------|------------------------------------------------|
// | 0  | indexed, 1 bit, 1 bit per primary | two-colour reference palette                   |
// | 1  | direct by pixel, 8 bits a primary | 16- to 32-bit images in colour                 |
// | 2  | indexed, 1 bit                    | 1-bit images                                   |
// | 3  | indexed, 4 bits                   | (created; never selected)                      |
// | 4  | indexed, 8 bits                   | 4- and 8-bit images; grey ramp of deep images  |
// | 5  | indexed, 1 bit                    | fills without a source, pens of HP-GL/2 paths  |
// | 6  | indexed, 1 bit                    | text drawn as graphics                         |
#pragma once

#include "raster/palette_state.h"
#include "windows.h"

struct PDEV;

// A PCL escape wherever the stream is: HP-GL/2 is left first (output_stream.h).
BOOL WritePclEscape(PDEV& pdev, LPCSTR prefix, CHAR letter, LONG value, BOOL final);
// An escape that carries bytes: <prefix><count><letter> (letter upper case) and the bytes.
BOOL WritePclBlock(PDEV& pdev, LPCSTR prefix, CHAR letter, const BYTE* bytes, DWORD count);

// Marks every palette, entry, pen, the foreground and the pattern settings unknown, so
// that the next use of each sends its command again. The brush pattern ids and the
// threshold matrix stay.
void ResetPaletteState(PALETTESTATE& state);
// A reset of the state when its resend flag is set; every cached setter calls it first.
void ApplyResend(PALETTESTATE& state);
// The colour state of a new PDEV: everything unknown, the threshold matrix built.
void InitColourState(PDEV& pdev);

// Creates the palettes 0 to 6 at the start of a colour page (and marks the PDEV's pages as
// having them: pagePalettes).
BOOL SetupColourPage(PDEV& pdev);
// ESC&p<id>S when the palette changes; then entry 0 white and entry 1 black.
BOOL SelectPalette(PDEV& pdev, LONG id);
// ESC*v<r>a<g>b<b>c<index>I into the current palette after colour substitution (none
// into palette 2 while the merge is SRCAND); with `useCache` only when the entry holds
// another colour. FALSE for an index outside 0..255.
BOOL SetPaletteEntry(PDEV& pdev, COLORREF colour, LONG index, BOOL useCache);
// ESC*v1S (entry 1 of the current palette as the foreground) unless it already is.
BOOL SetForeground(PDEV& pdev);
// Whether toner saving may lighten a pen's colour.
enum class PenSubstitution { Apply, Suspend };
// HP-GL/2 PC<pen>,<r>,<g>,<b>; after colour substitution unless the current palette
// already holds the colour; in grey mode white for pen 0 is not sent while the palette
// holds an 8-bit image's colours. FALSE for a pen outside 0..255.
BOOL SetPenColour(PDEV& pdev, COLORREF colour, LONG pen, PenSubstitution substitution = PenSubstitution::Apply);
// Pen 0 white, pen 1 the colour; with `foreground` also the foreground.
BOOL SetSolidColour(PDEV& pdev, COLORREF colour, BOOL foreground);
