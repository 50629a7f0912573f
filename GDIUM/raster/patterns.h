// Luminance, the colour or grey route of a colour, and PCL user-defined patterns: their
// selection, their download and the grey-level patterns of dithered fills.
#pragma once

#include <array>
#include <span>

#include "windows.h"

struct PDEV;
struct PALETTESTATE;

// Y = (77 R + 151 G + 28 B) >> 8, 0..255.
BYTE Luminance(COLORREF colour);

// Whether greys may take the grey route: the vector pipeline in colour mode with the
// grey-route switch (DetailFlags bit 1).
bool GreyRouteApplies(const PDEV& pdev);
// R = G = B.
bool IsGrey(COLORREF colour);

// The route of a solid colour: the colour mode (non-zero) when it is sent as a colour, 0
// when it is sent as a dithered grey pattern. Only the vector pipeline in colour mode with
// the grey-route switch (DetailFlags bit 1) sends greys other than black and white as
// patterns; grey mode answers its mode.
LONG IsColourRoute(const PDEV& pdev, COLORREF colour);

// ESC*v<type>T when the pattern type changes (0 solid foreground, 4 user-defined).
BOOL SetPatternType(PDEV& pdev, LONG type);
// ESC*v1N unless the source is already opaque.
BOOL SetSourceOpaque(PDEV& pdev);
// ESC*v1O unless the pattern is already opaque.
BOOL SetPatternOpaque(PDEV& pdev);
// ESC*c<id>G unless it is the selected pattern; remembers the pens it is drawn with.
BOOL SelectPatternId(PDEV& pdev, LONG id);
// The pattern id of the next realised brush: 256 and up, back to 256 after overflow.
LONG NextBrushPatternId(PALETTESTATE& state);

// The pattern header's formats.
inline constexpr BYTE kPatternFormatGrey = 20;
inline constexpr BYTE kPatternFormatColour = 21;
inline constexpr size_t kPatternHeaderBytes = 12;
// The most pattern bytes one ESC*c<n>W carries.
inline constexpr size_t kPatternPieceBytes = 32755;
// Brush patterns are defined at 300 dpi; grey-level patterns at the device resolution.
inline constexpr WORD kBrushPatternResolution = 300;

struct PATTERNHEADER {
  BYTE format;  // kPatternFormatGrey or kPatternFormatColour
  WORD width;   // pixels
  WORD height;
  WORD resolution;
};

// The 12-byte header of one piece of a pattern.
std::array<BYTE, kPatternHeaderBytes> PatternHeaderBytes(const PATTERNHEADER& header, bool continuation);

// Defines the selected pattern: ESC*c<n + 12>W, the header and the bits (one bit per pixel,
// rows of whole bytes), in pieces of kPatternPieceBytes, the first without continuation.
// FALSE, with nothing written, for no bits.
BOOL DownloadPattern(PDEV& pdev, const PATTERNHEADER& header, std::span<const BYTE> bits);

// A solid fill: on the colour route SetSolidColour (with the foreground); on the grey
// route the dithered pattern of the colour's grey level, downloaded once under the id of
// its level and selected (the PDEV's solid-colour realisation holds the bits). -1 stands
// for 0x7F7F7F. FALSE, with nothing sent, when the realisation cannot be had.
BOOL DownloadGreyPattern(PDEV& pdev, COLORREF colour);
