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
// A 1-bit source whose two colours are one is filled with that colour instead.
BOOL BlitSource(PDEV& pdev, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* translation,
                const RECTL& destination, POINTL sourcePoint, POINTL maskPoint, BRUSHOBJ* brush, ROP4 rop4,
                LONG startMode);

// The same blit scaled: `sourceRect` drawn into `destination` (start mode 3), each clip
// rectangle with the part of the source that falls on it.
BOOL BlitScaledSource(PDEV& pdev, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* translation, const RECTL& destination,
                      const RECTL& sourceRect, BRUSHOBJ* brush, ROP4 rop4);
