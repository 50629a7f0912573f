// Printing TrueType text with a device font: the substitution table the application sent
// (escape 10100), the second font list, and the bold and italic companions of a face.
#pragma once

#include "text/realized_font.h"

enum SubstitutionResult : int {
  kNoSubstitute = -1,
  kSubstituteDeviceFont = 1,  // print with the device font
  kSubstituteForGraphics = 2  // the device font's entry leaves single-byte text to graphics
};

// Weight-word bits of the substitution rules (set by no shipped entry).
constexpr DWORD kWeightNoSubstitute = 0x10000;
constexpr DWORD kWeightSingleByteAsGraphics = 0x20000;

// The device font that replaces the TrueType font `font` for a string with `stringFlags`
// (STROBJ flAccel), with its 1-based directory position in `index` (-1 without one).
SubstitutionResult FindSubstituteFont(const PDEV& pdev, const REALIZEDFONT& font, FLONG stringFlags, LONG& index);

// With the settings' TrueType option 4 only: the 1-based position of the font's face in
// the second list, which becomes the current list for this text call; otherwise -1, and
// the directory is current.
LONG FindSecondListFont(PDEV& pdev, const REALIZEDFONT& font);

// The bold and/or italic companion of the 0-based directory entry `index` that the
// font's metrics ask for, searched from `index` on within the same typeface. Without one:
// -1 when the font object asks for simulated bold or italic, else `index`.
LONG FindStyledVariant(const PDEV& pdev, LONG index, const REALIZEDFONT& font);
