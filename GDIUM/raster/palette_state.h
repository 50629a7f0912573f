// The PCL palettes of a page, the pattern state and the threshold matrix, as the PDEV
// remembers them: every command that sets them goes out only when its value changes.
#pragma once

#include <memory>

#include "raster/threshold_matrix.h"
#include "windows.h"

struct RBRUSH;  // raster/realized_brush.h
// Frees the PDEV's solid-colour realisation (raster/brushes.cpp).
struct SolidBrushRelease {
  void operator()(RBRUSH* brush) const;
};

inline constexpr int kPaletteCount = 7;
inline constexpr int kPaletteEntries = 256;
inline constexpr DWORD kUnknownColour = 0xFFFFFFFF;  // no 0x00BBGGRR colour has a high byte
inline constexpr LONG kUnknownState = -1;
inline constexpr LONG kFirstBrushPattern = 256;

struct PALETTESTATE {
  LONG current;                                   // the palette last selected, or unknown
  DWORD entries[kPaletteCount][kPaletteEntries];  // the colour last written to each entry
  LONG foregroundPalette;   // the palette whose entry 1 was made the foreground, or unknown
  DWORD foregroundColour;   // that entry's colour then
  LONG patternId;           // the pattern last selected with ESC*c<id>G, or unknown
  BOOL patternMasked;       // that pattern was downloaded through its brush's mask
  DWORD patternPens[2];     // entries 0 and 1 of the current palette when it was selected
  LONG greyLevel;           // the grey level whose pattern was downloaded last, or unknown
  LONG patternType;         // the last ESC*v<n>T, or unknown
  LONG sourceMode;          // 1 opaque (ESC*v1N sent), or unknown
  LONG patternMode;         // 1 opaque (ESC*v1O sent), or unknown
  BOOL indexedImagePalette; // grey mode: the current palette holds an 8-bit image's colours
  BOOL pagePalettes;        // the page set-up creates the palettes 0 to 6 (colour jobs);
                            // grey pages have only the printer's black-and-white palette.
                            // A reset of the state leaves it: the next page creates them again
  LONG nextBrushPattern;    // the id the next realised brush gets (256 and up)
  BOOL resend;              // the printer's state is in doubt: every cached command goes
                            // out again once
  THRESHOLDMATRIX threshold;
  std::unique_ptr<RBRUSH, SolidBrushRelease> solidBrush;  // the last solid colour realised
                                                          // for the PDEV's own use
};
