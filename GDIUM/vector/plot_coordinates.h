// Where a device point of the logical page lands: on the sheet for the PCL cursor, and in
// plotter units for HP-GL/2 (one unit per dot, y pointing up).
#pragma once

#include "windows.h"

struct PDEV;

// The page transform: the scaling factor when the driver scales (DetailFlags bit 0), then,
// while the orientation changed inside an N-up sheet, the turn by the cell's rotation
// inside the logical page (90: (y, W - x); 180: (W - x, H - y); 270: (H - y, x)).
POINTL TransformPoint(const PDEV& pdev, POINTL point);
// The plotter point of a device point: X = T(x + cell x) + page origin x + sheet offset x,
// Y = sheet offset y + H - page origin y - T(y + cell y), H the logical page height (its
// width while the orientation changed inside the sheet).
POINTL PlotPoint(const PDEV& pdev, POINTL point);
// The position offsets turned by the cell's rotation while the orientation changed inside
// the sheet: 90 → (dy, -dx); 180 → (-dx, -dy); 270 → (-dy, dx).
POINTL TurnedOffsets(const PDEV& pdev);
// Recomputes the page origin offsets of the cell: the turned position offsets, less the
// start of the poster tile the sheet shows.
void UpdatePageOrigin(PDEV& pdev);

// ESC*p<x>x<y>Y at a device point: cell origin, page origin and sheet offset added, the
// page transform applied; a negative coordinate is sent as 0.
BOOL PositionCursor(PDEV& pdev, POINTL point);
