// The realised brush block: what the driver keeps of a brush between the engine's calls.
// One block per brush: this header, then the palette, the dithered solid colour, the mask
// and the pattern bits, each at the offset the header records.
#pragma once

#include "windows.h"
#include "winddi.h"

struct PDEV;

inline constexpr DWORD kRealizedBrushSignature = 0x5A425252;  // "ZBRR"

struct RBRUSH {
  DWORD signature;
  ULONG hatch;           // hatch index (below HS_DDI_MAX), HS_DDI_MAX for the application's
                         // pattern, or RB_DITHERCOLOR with the solid colour
  LONG patternId;        // 256 and up for a pattern; -1 for a solid colour
  ULONG format;          // BMF_1BPP, BMF_4BPP, BMF_8BPP, or BMF_24BPP for every deeper pattern
                         // (three bytes R, G, B a pixel); 0 without a pattern
  LONG magnification;    // each pattern pixel repeated this often across and down
  LONG width;            // the stored (magnified) pattern
  LONG height;
  LONG stride;           // bytes a pattern row
  LONG maskWidth;        // the stored (magnified) mask; 0 without one
  LONG maskHeight;
  LONG maskStride;
  ULONG paletteEntries;  // colours of the indexed formats
  LONG ditherWidth;      // the dithered solid colour, one bit a pixel; 0 for a pattern
  LONG ditherHeight;
  LONG ditherStride;
  ULONG colourCount;     // 1 or 2: the pattern's first two different colours
  COLORREF colours[2];   // the larger first; both the same for a one-colour pattern
  ULONG paletteOffset;   // from the start of the block
  ULONG ditherOffset;
  ULONG maskOffset;
  ULONG bitsOffset;
  ULONG blockBytes;
};

// What a brush is realised from.
struct BRUSHSOURCE {
  SURFOBJ* pattern;  // nullptr for a solid colour
  SURFOBJ* mask;     // one bit a pixel, 1 where the pattern is drawn; may be nullptr
  XLATEOBJ* xlate;   // the pattern's colours to the device's; may be nullptr
  ULONG hatch;       // DrvRealizeBrush's iHatch
};

// The bytes the block of `source` takes, 0 for an unsupported format or a size beyond
// what one block may hold.
ULONG RealizedBrushBytes(const PDEV& pdev, const BRUSHSOURCE& source);
// Builds the block into `block` (RealizedBrushBytes, zeroed) with its pattern id.
void BuildRealizedBrush(const PDEV& pdev, const BRUSHSOURCE& source, LONG patternId, RBRUSH* block);

// The colour of a stored pattern pixel; x and y wrap.
COLORREF BrushPixelColour(const RBRUSH& brush, LONG x, LONG y);
// The stored mask bit; x and y wrap. TRUE everywhere without a mask.
bool BrushMaskBit(const RBRUSH& brush, LONG x, LONG y);
// The dithered solid colour's bits, rows of ditherStride bytes.
const BYTE* BrushDitherBits(const RBRUSH& brush);
const COLORREF* BrushPalette(const RBRUSH& brush);

// The colour of a pixel of the device's format: the PDEV's palette holds blue in the low
// byte (0x00RRGGBB); a COLORREF has red there.
COLORREF RgbOfDeviceColour(ULONG deviceColour);

// The solid colour realised for the PDEV's own use (the grey-level patterns): the block of
// the last colour is kept; another colour replaces it. nullptr when out of memory.
const RBRUSH* RealizeSolidColour(PDEV& pdev, COLORREF colour);
