// The raster operations of the vector pipeline: a GDI mix's R2 code (the low four bits)
// as the ROP3 of pattern and destination the printer's merge control takes.
#pragma once

#include <array>

#include "windows.h"

// The sixteen ROP3s that use only pattern and destination, in R2 order (index = mix mod 16).
inline constexpr std::array<BYTE, 16> kPatternRop3 = {0xFF, 0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A,
                                                      0x5F, 0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA};

inline BYTE Rop3OfMix(ULONG mix) { return kPatternRop3[mix & 0xF]; }
