// The colour hooks the engine asks about brushes: a dither pattern for a solid colour and
// the realisation of a pattern brush.
#include "core/hooks.h"

// DrvDitherColor
ULONG APIENTRY DrvDitherColor(DHPDEV, ULONG, ULONG, ULONG*) { return DCR_SOLID; }

// DrvRealizeBrush
BOOL APIENTRY DrvRealizeBrush(BRUSHOBJ*, SURFOBJ*, SURFOBJ*, SURFOBJ*, XLATEOBJ*, ULONG) { return FALSE; }
