// The HP-GL/2 state the printer is in, as the PDEV remembers it: every instruction is
// compared with it before it is sent.
#pragma once

#include "windows.h"

struct HPGLSTATE {
  BOOL resend;            // send every cached instruction once more, even if unchanged
  LONG scaleX;            // the last SC values; 0 for none
  LONG scaleY;
  LONG rotation;          // the last RO angle
};
