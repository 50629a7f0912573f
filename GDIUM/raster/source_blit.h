// Bitmaps of the vector pipeline: a source rectangle through the clip as PCL raster
// images, with the image palette and the pattern the merge combines them with.
#pragma once

#include "windows.h"
#include "winddi.h"

struct PDEV;

// The colour blit with a source: SetMergeControl with the ROP4's foreground ROP3, the
// image palette of the source format with its entries, the brush as pattern or
// foreground, then SendImage for every clip rectangle (start mode 1 at the cursor, 3
// scaled). FALSE at the first rectangle that fails; an unsupported source format: FALSE.
BOOL BlitSource(PDEV& pdev, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* translation,
                const RECTL& destination, POINTL sourcePoint, POINTL maskPoint, BRUSHOBJ* brush, ROP4 rop4,
                LONG startMode);
