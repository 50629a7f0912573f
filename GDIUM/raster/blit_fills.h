// Fills without a source in HP-GL/2: the destination cut to each clip rectangle and
// painted with "RR", or a complex clip sent as one polygon and filled with "FP".
#pragma once

#include "windows.h"
#include "winddi.h"

struct PDEV;

// The halves of a ROP4: the foreground ROP3 (low byte, where the mask is 1) and the
// background ROP3 (high byte).
constexpr BYTE ForegroundRop3(ROP4 rop4) { return static_cast<BYTE>(rop4 & 0xFF); }
constexpr BYTE BackgroundRop3(ROP4 rop4) { return static_cast<BYTE>((rop4 >> 8) & 0xFF); }
// The pattern AND, copy and OR where the mask is 1, the destination kept elsewhere: the only
// ROP4s with two different halves the printer draws (in transparent pattern mode).
bool IsMaskedPatternRop4(ROP4 rop4);

// The colour blit without a source: the merge from the foreground ROP3, no input window,
// palette 5 in colour, the brush's fill, then for each clip rectangle inside the
// destination "PU" at its top-left corner and "RR". A pattern is laid with the drawing's
// rotation ("RO"), its extents scaled, between "TR" and "TR0" in transparent pattern mode
// (pdev.blit.transparentPattern); a solid colour takes the extents of the corners after the
// page transform. An extent the scaling takes to 0 stays one dot. A brush without colour
// draws nothing (TRUE). FALSE at the first instruction that fails.
BOOL FillRectangles(PDEV& pdev, CLIPOBJ* clip, const RECTL& destination, BRUSHOBJ* brush, ROP4 rop4);

// The fill of a complex clip: the input window on the clip bounds, palette 5 in colour, the
// merge and the brush's fill; a destination narrower or lower than 16 dots as "RR" per
// clip rectangle, any other as the clip's outline in one polygon ("PM0" … "PM2") filled
// even-odd ("FP0", between "TR" and "TR0" in transparent pattern mode). The ROP4's halves
// are equal or one of the masked pattern ROP4s; the merge is its foreground.
BOOL FillClipRegion(PDEV& pdev, CLIPOBJ* clip, const RECTL& destination, BRUSHOBJ* brush, ROP4 rop4);
