// The threshold (dither) matrix of grey fills and dithered colours: one threshold 1 to 255
// per cell, row by row; a pixel of luminance Y is ink where Y < threshold. It is built
// from the model's grey-level table, shaped by the settings record's darkness, contrast
// and invert switch, doubled across at true 1200 dpi and turned with a landscape page.
#pragma once

#include "devmode_layout.h"
#include "model_types.h"
#include "windows.h"

struct PDEV;

// The widest matrix: a full grey-level table doubled across.
inline constexpr int kThresholdCells = 2 * kGrayCells;

struct THRESHOLDMATRIX {
  WORD width;   // 0 when there is no matrix
  WORD height;
  BYTE cells[kThresholdCells];  // width x height used, row by row
};

// The tone parameters of the matrix. `a` moves the middle of the tone curve (0 leaves it,
// negative darkens, positive lightens; 256 and above leave every threshold 0), `b` sets
// its steepness (255 leaves it, 0 flattens it to mid-grey, 510 makes it a step). The
// identity a = 0, b = 255 maps the table's thresholds through its tone curve only.
struct TONEPARAMETERS {
  LONG a;
  LONG b;
  bool invert;  // the tone curve reflected through its middle
};

// How the table's cells are laid out in the matrix.
struct MATRIXLAYOUT {
  bool doubleWidth;  // every source threshold written twice across
  bool landscape;    // a square table is turned with the page
  bool turnLeft;     // which way it turns (the record's rotation field is negative)
};

// The record's grey tone settings as the printer and the matrix take them: darkness and
// contrast clamped to -50..50, both 0 when the record asks for the table's own curve.
struct GREYTONE {
  LONG darkness;
  LONG contrast;
};
GREYTONE GreyToneOf(const DRVDEVMODE& devmode);

// The matrix parameters of a grey tone: darkness 50 gives a = -200, contrast 50 gives
// b = 455; the defaults give the identity.
TONEPARAMETERS ToneParametersOf(const DRVDEVMODE& devmode);

// Builds the matrix of `table`. FALSE, with an empty matrix, when the table's size is
// not 1 to kGrayCells cells.
BOOL BuildThresholdMatrix(const GRAYTABLE& table, const TONEPARAMETERS& tone, const MATRIXLAYOUT& layout,
                          THRESHOLDMATRIX& matrix);

// The PDEV's matrix from the model's grey-level table for its resolution and screen, and
// its halftone cell size with it; no matrix (cell size 0) when the model names no table.
void InitThresholdMatrix(PDEV& pdev);
