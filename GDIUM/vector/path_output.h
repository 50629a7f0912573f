// GDI paths as HP-GL/2: encoded polylines, absolute Béziers, polygon mode, the one-dot
// rectangle shortcut, the edge-only polygon of clipped strokes and the ellipse shortcut.
#pragma once

#include <span>

#include "windows.h"
#include "winddi.h"

struct PDEV;

// The path as HP-GL/2 (polygon mode when the caller set kPathPolygonMode: PM0 at the
// first sub-path, PM1; between sub-paths; the caller ends it with PM2). With
// `rectangleShortcut`, a one-dot solid rectangle outline becomes four one-dot RR fills in
// the pen's own screen. FALSE, with nothing written, when the path cannot be expressed (a
// Bézier batch not a multiple of 3, a batch that starts no sub-path where one must
// begin) or memory runs out; FALSE after a failed write.
BOOL WritePath(PDEV& pdev, PATHOBJ* path, BOOL rectangleShortcut);
// The same for a path's records as PATHOBJ_bEnum hands them out, in order.
BOOL WritePathRecords(PDEV& pdev, std::span<const PATHDATA> records, BOOL rectangleShortcut);
// The path's outline as a polygon whose own closing edges have no length (an open
// sub-path goes forward and back again, a closed one forward and by its closing line),
// with PM0 and PM1; as in WritePath, for a stroke under a complex clip. FALSE, with
// nothing written, for a path with Béziers.
BOOL WriteClipPolygon(PDEV& pdev, PATHOBJ* path);
// A PO_ELLIPSE path: IP on its bounding box in plotter units, SC0,2,0,2 (through the
// scale cache), PU1,1, PM0 in polygon mode, CI1. The caller restores IP0,0,1016,1016 and
// the scale. FALSE, with nothing written, for a box without width or height.
BOOL WriteEllipse(PDEV& pdev, PATHOBJ* path);
// PU at the rectangle's first corner (left, top), then RR to the opposite corner (right,
// bottom; exclusive device coordinates) in plotter units.
BOOL FillRectCorners(PDEV& pdev, const RECTL& rectangle);
