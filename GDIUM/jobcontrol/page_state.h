// What the page set-up remembers between pages, so that the source, media, orientation and
// size escapes go out only when they change.
#pragma once

#include "windows.h"

// lastOrientation: the code in the low bits, this bit set once a code has been sent.
inline constexpr BYTE kOrientationSent = 0x80;

struct PAGESETUPSTATE {
  LONG lastSource;       // the PCL source last sent; -1 for none
  LONG lastMedia;        // the media code last sent; -1 for none
  BYTE lastOrientation;  // duplex form: kOrientationSent with the code last sent
  LONG pageRotation;     // degrees: 0, 90, 180, 270, the HP-GL/2 rotation of the page
  DWORD finishingEdges;  // the 2-bit edge code of the job header's finishing lines
  POINTL drawingOffset;  // the extra origin added to every drawn point (binding margin)
  POINTL tileOffset;     // poster: where the sheet's tile starts within the poster, in dots
};

// The state of a new PDEV: nothing sent yet.
inline void ResetPageSetupState(PAGESETUPSTATE& state) {
  state = PAGESETUPSTATE{};
  state.lastSource = -1;
  state.lastMedia = -1;
}
