#include "raster/blit_hooks.h"

BOOL VectorBitBlt(PDEV&, SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*, BRUSHOBJ*,
                  POINTL*, ROP4) {
  return FALSE;
}
BOOL VectorPaint(PDEV&, SURFOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX) { return FALSE; }
