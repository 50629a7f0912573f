// One source rectangle of a bitmap sent as PCL raster images: processed, toner-saved,
// turned grey in grey jobs, thinned out when it is far denser than its destination, and
// cut into strips the printer takes as separate images.
#pragma once

#include "windows.h"
#include "winddi.h"

struct PDEV;

// The widest image the printer gets; wider sources go out in strips.
inline constexpr LONG kMaxStripPixels = 10000;
// Sources of at most this many pixels are never thinned out.
inline constexpr LONGLONG kThinningMinPixels = 10000;

// Thinning: after every `keep` rows (pixels) sent, `skip` are left out; skip 0 sends all.
struct THINNING {
  LONG keep;
  LONG skip;
};

// The thinning of a source of `sourcePixels` pixels whose copied rectangle is
// `copiedWidth` wide, drawn `destinationWidth` dots wide with the reduction setting
// `percent` (ImageThinOut): none unless the copy is wider than percent of the
// destination. k = (D × p / 100) × 100 / w kept, u = 100 - k left out; keep k / u, skip 1
// when k > u, else keep 1, skip u / k, each rounded up from a first decimal of 5.
THINNING ImageThinning(LONGLONG sourcePixels, LONG percent, LONG copiedWidth, LONG destinationWidth);
// Whether item `index` (from 0) is sent.
inline bool IsKept(LONG index, const THINNING& thinning) {
  return thinning.skip == 0 || index % (thinning.keep + thinning.skip) < thinning.keep;
}
// How many of `count` items are sent.
LONG KeptCount(LONG count, const THINNING& thinning);

// Sends `sourceRect` of `source` into `destination`: start mode 1 copies it unscaled at
// the destination's corner (the printer still scales it to the driver's scaling factor),
// start mode 3 scales it to the destination (the caller has set the destination size).
// The image palette is the caller's. FALSE for a format images do not take or when a row
// cannot be written.
BOOL SendImage(PDEV& pdev, SURFOBJ& source, XLATEOBJ* translation, const RECTL& destination, const RECTL& sourceRect,
               LONG startMode);
