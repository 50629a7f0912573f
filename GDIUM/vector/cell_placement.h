// Where each logical page goes on an N-up, booklet or super-long sheet.
#pragma once

#include "windows.h"

struct PDEV;

// Whether SetCellOrigin writes the cell anchor after placing an N-up cell.
enum class CellAnchor { Omit, Write };

// The sheet keeps the orientation of its first page: landscape, and its printable size,
// while the orientation changed inside the sheet are the turned ones of the PDEV.
bool SheetLandscape(const PDEV& pdev);
SIZEL SheetSize(const PDEV& pdev);
// The N-up grid, columns × rows, in the sheet's orientation (NupShort × NupLong on a
// portrait sheet): the PDEV's grid, turned back while the orientation changed inside the
// sheet; at least 1 × 1.
SIZEL NupGrid(const PDEV& pdev);

// The column and row of cell `index` in a grid of `columns` × `rows` for a page order code
// (1, 2, 4, 8, 16, 32, 48, 64, or the same shifted into the high word); any other code
// counts as 1.
POINT CellPosition(DWORD orderCode, LONG index, LONG columns, LONG rows);
// The order code of an N-up sheet whose orientation differs from the N-up state's: the
// grid turned with the sheet (1 → 32 or 8, 2 → 16 or 4, 4 → 64 or 2, 8 → 48 or 1 for a
// portrait or landscape sheet), in the code's own word.
DWORD TurnedOrderCode(DWORD orderCode, bool sheetLandscape);

// The origin of the logical page that starts now (the pdev's N-up or super-long counters
// already count it), kept in the document state, and the page origin offsets recomputed
// for the cell's rotation. TRUE for an N-up, booklet or super-long sheet; otherwise the
// origin is the sheet's and the result FALSE. With CellAnchor::Write an N-up cell also
// gets its anchor: the cursor at the cell (PositionCellCursor (0, 0)), ESC*c0T, and one
// plotter unit per dot (IP0,0,1016,1016; SC with the resolution).
BOOL SetCellOrigin(PDEV& pdev, CellAnchor anchor = CellAnchor::Omit);

// ESC*p<x>x<y>Y at a point of the cell: the position offsets (turned with the cell while
// the orientation changed inside the sheet) and the cell origin added, without the page
// transform; a negative coordinate is sent as 0.
BOOL PositionCellCursor(PDEV& pdev, POINTL point);
