// The orientation code of ESC&l<n>O for a page: portrait, landscape and their reverses,
// from the settings, the layout and the papers a model feeds turned.
#pragma once

#include "windows.h"

struct PDEV;

enum OrientationCode : BYTE {
  kOrientPortrait = 0,
  kOrientLandscape = 1,
  kOrientReversePortrait = 2,
  kOrientReverseLandscape = 3,
};

// The same page turned by 180 degrees: 0 and 2, 1 and 3 swap.
constexpr BYTE TurnedHalfway(BYTE code) { return static_cast<BYTE>(code ^ 2); }
constexpr bool IsLandscapeCode(BYTE code) { return (code & 1) != 0; }

// The code of the page (counted from 1): landscape 3 (1 with LandDirect), portrait 0 (2
// with PortDirect), turned by 180 degrees by the layout
// - in a booklet, on every second sheet side when BookletFlags bit 1 differs from the
//   landscape state of the cells (the sides that turn over the fold);
// - in a poster, for paper 272;
// - otherwise for papers 272 and 273 on models with capability bit 3, and on other models
//   that turn envelopes (capability bit 9) for the envelopes 73, 74, 91 and 271 to 274 whose
//   paper record says they are fed turned: those always print as 3 (landscape) or 2;
// and turned once more in a manual-duplex job: from sources 1 and 259 with short-edge duplex
// the pages of the second half, from source 4 with long-edge duplex every second and the
// last page.
BYTE PageOrientation(const PDEV& pdev, DWORD page);
