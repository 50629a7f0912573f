// The path hooks of the vector pipeline: strokes and fills as HP-GL/2. A call they refuse
// (FALSE, nothing written) the engine draws through simpler calls.
#pragma once

#include "windows.h"
#include "winddi.h"

struct PDEV;

BOOL VectorStrokePath(PDEV& pdev, SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                      POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix);
BOOL VectorFillPath(PDEV& pdev, SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                    FLONG flOptions);
BOOL VectorStrokeAndFillPath(PDEV& pdev, SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                             BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg,
                             MIX mixFill, FLONG flOptions);
