// The paper record the rendering library builds for the paper being printed, and the
// offset of a model's margins from the standard ones.
#pragma once

#include "model_view.h"

// The printable size of a paper in 0.01 mm.
struct PAPERPRINTABLE {
  SHORT code;
  LONG width;
  LONG length;
};

// The row of the paper code (263 and 264 looked up as 256) without its name. The custom
// size gets the largest user size in force, printable less twice the portrait margins in
// both orientations, and becomes 263 of kind 1 (asked as 263) or 264 of kind 7. The
// printable record comes from the row as stored. An empty paper list answers TRUE with
// nothing filled; a code the list lacks answers FALSE.
BOOL GetPaperRecord(const MODELVIEW& view, SHORT paperCode, PAPERDEF* record, PAPERPRINTABLE* printable);

// The model's left and top margin of the paper less the standard ones, in 1/300 inch, by
// orientation (1 portrait); the last matching list row wins, none gives (0, 0).
POINT GetMarginOffset(const MODELVIEW& view, int orientation, SHORT paperCode);
