// The end of a sheet of the vector pipeline: the N-up cell borders or the poster's
// registration marks, then the form feed.
#pragma once

#include "windows.h"

struct PDEV;

// Borders between the N-up cells when dwPageBorder asks for them (line type by its value),
// else, on a poster sheet with registration marks, a 3 mm cross at each inner corner of
// the sheet's tile; then back to PCL and the form feed that ejects the sheet. The
// temporary changes (scaling, the turned orientation, the page size, the page origin
// offsets, the cell origin) are undone before it returns. The sheet is ejected even when
// the drawing failed; FALSE then.
BOOL FinishSheetDrawing(PDEV& pdev);
