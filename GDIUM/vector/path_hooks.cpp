#include "vector/path_hooks.h"

BOOL VectorStrokePath(PDEV&, SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, POINTL*, LINEATTRS*, MIX) {
  return FALSE;
}
BOOL VectorFillPath(PDEV&, SURFOBJ*, PATHOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX, FLONG) { return FALSE; }
BOOL VectorStrokeAndFillPath(PDEV&, SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, LINEATTRS*, BRUSHOBJ*,
                             POINTL*, MIX, FLONG) {
  return FALSE;
}
