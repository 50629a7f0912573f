// Where a device point of the logical page lands: on the sheet for the PCL cursor, and in
// plotter units for HP-GL/2 (one unit per dot, y pointing up).
//
// The printer puts the HP-GL/2 origin at the lower left corner of the picture frame, whose
// upper left corner is the anchor (ESC*c0T at the cell cursor). So the anchor already
// carries the cell origin and the position offsets: a plotter point is the point's place
// on the sheet less the anchor, its y counted up from the bottom of the frame. Shapes and
// PCL cursor positions then land on the same dots of the sheet, each once.
#pragma once

#include "windows.h"

struct PDEV;

// The page transform: the scaling factor when the driver scales (DetailFlags bit 0), then,
// while the orientation changed inside an N-up sheet, the turn of the page inside its
// cell by the cell's rotation (W × H the logical page: 90: (y, W - x); 180: (W - x, H - y);
// 270: (H - y, x)). The turned page has the sheet's orientation again.
POINTL TransformPoint(const PDEV& pdev, POINTL point);
// Where a device point lands on the sheet, in dots from the PCL origin: the transformed
// point plus the cell origin, the page origin offsets and the sheet's drawing offset.
POINTL SheetPoint(const PDEV& pdev, POINTL point);
// The position offsets turned by the cell's rotation while the orientation changed inside
// the sheet: 90 → (dy, -dx); 180 → (-dx, -dy); 270 → (-dy, dx).
POINTL TurnedOffsets(const PDEV& pdev);
// Recomputes the page origin offsets of the cell: the turned position offsets, less the
// start of the poster tile the sheet shows.
void UpdatePageOrigin(PDEV& pdev);

// The cell cursor: a point of the cell with the turned position offsets and the cell
// origin added, without the page transform; negative coordinates become 0.
POINTL CellCursorPoint(const PDEV& pdev, POINTL point);
// The picture frame anchor in force: the cell cursor at (0, 0). The later pages of a
// landscape super-long sheet are not anchored again and keep the first page's anchor.
POINTL FrameAnchor(const PDEV& pdev);
// The area the picture frame covers, in the sheet's orientation: the N-up cell (turned
// back while the orientation changed inside the sheet), one page of a super-long sheet,
// or the sheet's printable area. The page set-up writes it one dot wider.
SIZEL DrawingFrame(const PDEV& pdev);

// The plotter point of a device point: X = sheet x - anchor x,
// Y = frame height - (sheet y - anchor y).
POINTL PlotPoint(const PDEV& pdev, POINTL point);

// ESC*p<x>x<y>Y at a point of the sheet; a negative coordinate is sent as 0.
BOOL PositionSheetCursor(PDEV& pdev, POINTL onSheet);
// The cursor at the sheet point of a device point.
BOOL PositionCursor(PDEV& pdev, POINTL point);
