#include "raster/source_blit.h"

BOOL BlitSource(PDEV&, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, const RECTL&, POINTL, POINTL, BRUSHOBJ*, ROP4, LONG) {
  return FALSE;
}
