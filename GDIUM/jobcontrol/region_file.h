// The region list of a security pattern: the bytes of the region file the user interface
// sends, lines of seven comma-separated decimal numbers "a,b,u,x,y,w,h" each ending in an
// optional CR and an optional LF. u is the unit of x, y, w and h: 1 tenths of a
// millimetre, 2 hundredths of an inch, anything else 1/600 inch.
//
// The bytes come from outside: the reader never looks past the span, stops at a zero
// byte, reads every number as 16 bits (larger numbers wrap) and ends the list at the first
// line that is cut short or holds anything but seven numbers between commas and its end.
#pragma once

#include <cstddef>
#include <span>

#include "windows.h"

// One region, its position and size converted to 1/600 inch.
struct VALREGION {
  WORD a;  // passed through to the printer
  WORD b;
  LONG x;
  LONG y;
  LONG width;
  LONG height;
};

// Reads the regions of a region list one at a time.
class RegionReader {
 public:
  explicit RegionReader(std::span<const BYTE> list) : list_(list) {}

  // The next whole line as a region; FALSE at the end of the list.
  BOOL Next(VALREGION& region);

 private:
  std::span<const BYTE> list_;
  size_t at_ = 0;
  size_t lines_ = 0;
};

// The regions in a list.
DWORD CountRegions(std::span<const BYTE> list);

// A value in `unit` (1 tenths of a millimetre, 2 hundredths of an inch, else 1/600 inch)
// in 1/600 inch, rounded as the printer expects.
LONG RegionUnitsTo600(WORD value, WORD unit);
