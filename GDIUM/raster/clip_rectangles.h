// The rectangles a drawing call paints: the destination itself, the destination cut to a
// rectangle clip, or the destination cut to each rectangle of a complex clip.
#pragma once

#include <functional>

#include "windows.h"
#include "winddi.h"

// The overlap of two rectangles (right and bottom exclusive); empty when they miss.
RECTL Intersection(const RECTL& a, const RECTL& b);
bool IsEmptyRect(const RECTL& rectangle);

// Calls `visit` with every non-empty part of `destination` the clip lets through, in the
// clip's order (complex clips enumerated 50 rectangles at a time); stops at the first
// visit that returns FALSE and returns FALSE then, else TRUE.
BOOL ForEachClipRectangle(CLIPOBJ* clip, const RECTL& destination, const std::function<BOOL(const RECTL&)>& visit);
