// The clip of a bit-block hook cut to the page: a rectangle clip made for a call that has
// none, the bounds pulled in to the logical page (or the N-up cell), and the call dropped
// when nothing of it falls on the page.
#pragma once

#include "windows.h"
#include "winddi.h"

struct PDEV;

// A clip in use for one call. `clip` is nullptr when the destination misses the page;
// `dropResult` is then what the hook returns (TRUE while N-up or poster pages are
// collected). The destructor gives the caller's clip its bounds back; a made clip lives
// inside the object and goes with it.
//
// Bounds are compared with the page in printer dots: x' = x × scaling / 1000 + page origin
// + drawing offset (and the same for y) in the vector pipeline, x + band origin in the
// raster pipeline (whose N-up sheets are collected on one bitmap, their page). An edge
// beyond the page is pulled in by the excess in device units (excess × 1000 / scaling).
class PageClip {
 public:
  PageClip(PDEV& pdev, const RECTL& destination, CLIPOBJ* callerClip);
  ~PageClip();
  PageClip(const PageClip&) = delete;
  PageClip& operator=(const PageClip&) = delete;

  CLIPOBJ* clip() const { return clip_; }
  BOOL dropResult() const { return dropResult_; }

 private:
  CLIPOBJ* clip_ = nullptr;
  CLIPOBJ* caller_ = nullptr;
  RECTL savedBounds_{};
  CLIPOBJ made_{};
  BOOL dropResult_ = FALSE;
};

// Whether the page collection of N-up cells or poster tiles is in force: a blit that
// misses the page then still succeeds.
bool CollectsPageParts(const PDEV& pdev);
